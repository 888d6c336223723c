#include "app/main_window_dde.h"

#include "app/main_window.h"
#include "app/modal_dialogs.h"
#include "app/startup/dde_commands.h"
#include "app/tracks/main_window_mixer.h"
#include "app/window_messages.h"
#include "banks/sf2_pool.h"
#include "core/arrangement_writer.h"
#include "platform/file_util.h"
#include "platform/log.h"
#include "platform/ui_host.h"
#include "player/ui/track_list.h"
#include "vst/registry/vst_record.h"

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tv {
namespace {

// The DDE commands bound to the main window.
class FormCommands : public DdeCommandHost {
public:
    explicit FormCommands(TMainForm& form) : f_(form) {}
    bool StartupDone() override { return f_.StartupDone && !f_.Ws.Program.Terminating; }
    bool Playing() override { return f_.RenderRunning() && f_.Ws.Play.Playing; }
    std::string MidiFileName() override { return f_.Doc.MidiFileName; }
    bool LoadMidiFile(const std::string& path) override {
        // Changed data are offered for saving first, as every command that replaces the song.
        if (!f_.SaveMidiFileIfChanged() ||
            !SaveArr(SaveSender::None, f_.Doc, f_.Settings, f_.DocHost))
            return false;
        f_.PlayStop();
        f_.Doc.MidiFileName = path;
        f_.Send(WM_START_WITH_FILE, 0, 0);
        return true;
    }
    void PlayRequest(unsigned wParam, const std::string& outputFileName) override {
        f_.Ws.Output.AudioFileName = outputFileName;
        if (wParam == 0) {
            f_.Post(WM_PLAY_REQUEST, wParam, 0);
            return;
        }
        // A render to a file is followed while the answer can wait, so that one that fails
        // (its error box) is answered as not processed rather than acknowledged.
        f_.Send(WM_PLAY_REQUEST, wParam, 0);
        while (f_.RenderRunning() && !f_.Ws.Program.Terminating &&
               std::chrono::steady_clock::now() < AnswerBy) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // When the execute being run must be answered (a render to a file is followed until then).
    std::chrono::steady_clock::time_point AnswerBy;
    // The mixer shows and marks a remote value as its own edits do.
    void TrackVolume1Click() override { MixerOf(f_).ChooseKind(MixerKind::Volume, false); }
    void TrackPosition1Click() override { MixerOf(f_).ChooseKind(MixerKind::Pan, false); }
    void SetTracksInfoGridRow(int track) override {
        f_.TrackInfoGrid->SetCurrentGridRow(f_.GetRowForTrack(track));
    }
    bool HasMixerStrip(int track) override { return MixerOf(f_).HasStrip(track); }
    void ShowMixEditVol(int track) override { MixerOf(f_).ShowSetValue(MixerKind::Volume, track); }
    void ShowMixEditPan(int track) override { MixerOf(f_).ShowSetValue(MixerKind::Pan, track); }
    bool AssignPreset(int track, const std::string& soundFile, int bank, int preset) override {
        // A bank that is not there or cannot be read changes no track (the menu's assignment
        // would fall back to another bank); only regular files are opened, never a pipe or
        // device that would block or never end.
        if (!soundFile.empty() && soundFile != "*") {
            const std::string path = PoolPath(soundFile);
            if (!FileExists(path) ||
                (!IsPluginLibrary(path) && !Sf2Pool().GetSF(path, false, true))) {
                ods("SetPreset: cannot open the sound file " + soundFile);
                return false;
            }
        }
        f_.Assignment.Assign_Preset(track, -1, soundFile, false, TTryThese{}, preset, bank);
        f_.Assignment.Show_Preset(track, -1);
        return true;
    }

private:
    TMainForm& f_;
};

} // namespace

// What the server's thread and the window thread share: the commands and whether the server
// has stopped. Queued work holds it, so a late transaction finds it still there.
struct MainWindowDde::Shared {
    explicit Shared(TMainForm& f) : form(f), commands(f) {}
    TMainForm& form;
    FormCommands commands;
    std::mutex lock;
    std::condition_variable answered;
    bool stopped = false;
};

namespace {

// One transaction on the window thread; its fields are guarded by the shared lock.
struct Call {
    bool started = false;
    bool done = false;
    bool abandoned = false; // its waiter gave up: not run when it has not started
    std::optional<std::string> reply;
    bool acknowledged = false;
};

using Work = std::function<void(MainWindowDde::Shared&, Call&)>;

// Runs work on the window thread and waits up to kDdeExecuteDeadline for it; false when the
// server stopped first or the time ran out (work not yet started is then never run).
bool RunOnWindowThread(const std::shared_ptr<MainWindowDde::Shared>& shared,
                       const std::shared_ptr<Call>& call, Work work, bool outsideModal) {
    {
        std::lock_guard guard(shared->lock);
        if (shared->stopped) return false;
    }
    std::function<void()> run = [shared, call, work = std::move(work)] {
        {
            std::lock_guard check(shared->lock);
            if (shared->stopped || call->abandoned) return;
            call->started = true;
        }
        work(*shared, *call);
        std::lock_guard finish(shared->lock);
        call->done = true;
        shared->answered.notify_all();
    };
    TMainForm& form = shared->form;
    if (outsideModal) run = [&form, run = std::move(run)] { RunOutsideModalDialogs(form, run); };
    QMetaObject::invokeMethod(&form, run, Qt::QueuedConnection);
    std::unique_lock guard(shared->lock);
    shared->answered.wait_for(guard, kDdeExecuteDeadline,
                              [&] { return shared->stopped || call->done; });
    if (!call->done) call->abandoned = true;
    return call->done;
}

// While an execute runs, its error and warning boxes are not shown: the text goes to the log
// and the execute is answered "NACK" on the socket. Other boxes (questions) and other threads'
// boxes go to the window as before.
class SocketErrorUi final : public UiHost {
public:
    SocketErrorUi() : inner_(Ui()), thread_(std::this_thread::get_id()) { SetUiHost(this); }
    ~SocketErrorUi() override { SetUiHost(&inner_); }
    SocketErrorUi(const SocketErrorUi&) = delete;
    SocketErrorUi& operator=(const SocketErrorUi&) = delete;
    bool Failed() const { return failed_; }

    int ShowMessage(const MessageRequest& request) override {
        const bool error = request.type == DlgType::Error || request.type == DlgType::Warning;
        if (!error || std::this_thread::get_id() != thread_) return inner_.ShowMessage(request);
        ods("DDE execute: " + request.text);
        failed_ = true;
        return DefaultAnswer(request);
    }
    void SetStatusText(int panel, const std::string& text) override {
        inner_.SetStatusText(panel, text);
    }
    void ProcessMessages() override { inner_.ProcessMessages(); }
    void SetBusy(bool busy) override { inner_.SetBusy(busy); }
    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override {
        return inner_.InputQuery(caption, prompt, value);
    }
    std::string OpenFileDialog(const std::string& title, const std::string& filter,
                               const std::string& initialDir) override {
        return inner_.OpenFileDialog(title, filter, initialDir);
    }

private:
    UiHost& inner_;
    std::thread::id thread_;
    bool failed_ = false;
};

} // namespace

MainWindowDde::MainWindowDde(TMainForm& form)
    : shared_(std::make_shared<Shared>(form)), server_(*this) {}

MainWindowDde::~MainWindowDde() {
    Stop();
}

bool MainWindowDde::Start() {
    return server_.Start();
}

void MainWindowDde::Stop() {
    {
        std::lock_guard guard(shared_->lock);
        shared_->stopped = true;
        shared_->answered.notify_all();
    }
    server_.Stop();
}

std::optional<std::string> MainWindowDde::Request(const std::string& item) {
    auto call = std::make_shared<Call>();
    Work work = [item](Shared& s, Call& c) {
        std::optional<std::string> reply = DdeRequest(item, s.commands);
        std::lock_guard guard(s.lock);
        c.reply = std::move(reply);
    };
    if (!RunOnWindowThread(shared_, call, std::move(work), false)) return std::nullopt;
    std::lock_guard guard(shared_->lock);
    return call->reply;
}

bool MainWindowDde::Execute(const std::string& topic, const std::string& text) {
    auto call = std::make_shared<Call>();
    // A second is left for the answer to go out before the server's deadline.
    const auto answerBy =
        std::chrono::steady_clock::now() + kDdeExecuteDeadline - std::chrono::seconds(1);
    Work work = [topic, text, answerBy](Shared& s, Call& c) {
        s.commands.AnswerBy = answerBy;
        SocketErrorUi errors;
        const bool acknowledged = DdeExecute(topic, text, s.commands) && !errors.Failed();
        std::lock_guard guard(s.lock);
        c.acknowledged = acknowledged;
    };
    if (!RunOnWindowThread(shared_, call, std::move(work), true)) return false;
    std::lock_guard guard(shared_->lock);
    return call->acknowledged;
}

void StartDdeServer(TMainForm& form) {
    auto server = std::make_unique<MainWindowDde>(form);
    if (!server->Start()) {
        ods("DDE server: the socket \"" + DdeSocketPath() + "\" cannot be had");
        ShowMessage("DdeInitialize failed");
        return;
    }
    form.Dde = std::move(server);
}

} // namespace tv
