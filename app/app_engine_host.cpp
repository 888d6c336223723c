#include "app/app_engine_host.h"

#include "app/app_globals.h"
#include "app/main_window.h"
#include "app/startup/startup_state.h"
#include "engine/render/render.h"
#include "engine/run_state.h"
#include "platform/ui_host.h"

#include <QCoreApplication>
#include <QThread>

namespace tv {
namespace {

// The running TRender: it frees itself after its end, so it is reached only through the run
// state, which the window thread clears before the render goes.
class EngineRender : public SongRender {
public:
    void Stop() override {
        if (engine::TRender* render = engine::RunState().RenderThread.load()) render->Stop();
    }
};

} // namespace

void AppEngineHost::FillRenderSettings(engine::RenderSettings& s) {
    const AppGlobals& app = App();
    s.OutputFormat = app.OutputFormat;
    s.OutputFileName = app.OutputFileName;
    s.NormalizeAudio = app.NormalizeToPeak;
    s.NoVoiceLimit = app.NoVoiceLimit;
    s.SeparateChannels = app.SeparateChannelFiles;
    s.LongFileNames = app.LongFileNames;
    s.VoiceLimit = main_.Settings.VoiceLimit;
    // The physical cores counted at start; the logical count when they could not be had.
    const int cores =
        Startup().NumCpuCores > 0 ? Startup().NumCpuCores : QThread::idealThreadCount();
    s.NumCpuCores = cores > 0 ? cores : 1;
}

void AppEngineHost::StatusText(int panel, const std::string& text) {
    main_.Synchronize([&] { Ui().SetStatusText(panel, text); });
}

void AppEngineHost::ShowError(const std::string& text) {
    main_.Synchronize([&] { MessageDlg(text, DlgType::Error, mbOK); });
}

int AppEngineHost::AskYesNo(const std::string& text) {
    int answer = mrNo;
    main_.Synchronize([&] { answer = MessageDlg(text, DlgType::Warning, mbYes | mbNo); });
    return answer;
}

void AppEngineHost::Post(engine::HostWindow to, unsigned msg, std::uintptr_t wParam,
                         std::intptr_t lParam) {
    if (to == engine::HostWindow::MainForm) PostMsg(main_.Handle(), msg, wParam, lParam);
}

std::intptr_t AppEngineHost::Send(engine::HostWindow to, unsigned msg, std::uintptr_t wParam,
                                  std::intptr_t lParam) {
    return to == engine::HostWindow::MainForm ? SendMsg(main_.Handle(), msg, wParam, lParam) : 0;
}

void AppEngineHost::Synchronize(const std::function<void()>& call) {
    main_.Synchronize(call);
}

void AppEngineHost::ProcessMessages() {
    if (QThread::currentThread() == main_.thread()) QCoreApplication::processEvents();
}

void AppEngineHost::SetBusy(bool busy) {
    main_.Synchronize([busy] { Ui().SetBusy(busy); });
}

void AppEngineHost::DonePlaying() {
    main_.Synchronize([this] { main_.DonePlaying(); });
    std::function<void()> onGone;
    {
        std::lock_guard lock(mutex_);
        onGone.swap(onGone_);
    }
    if (onGone) onGone();
}

void AppEngineHost::SetOnGone(std::function<void()> onGone) {
    std::lock_guard lock(mutex_);
    onGone_ = std::move(onGone);
}

SongRenderFactory EngineRenderFactory(AppEngineHost& host) {
    return [&host](TMainForm&, const RenderRequest& request) -> std::unique_ptr<SongRender> {
        if (engine::RunState().RenderThread) return nullptr; // one render at a time
        host.SetOnGone(request.OnGone);
        // The render's thread ends through DonePlaying also when the start failed.
        engine::TRender::Create(request.FromList, request.File, request.Line);
        return std::make_unique<EngineRender>();
    };
}

} // namespace tv
