/*
 * Takes the song a WorkerSong has opened and drives one engine render of it from start to reply
 * text. RenderVariation fills a settings snapshot into a WorkerEngineHost, installs that host for
 * the engine, starts the render and polls it every 50 ms for stop requests and progress. The
 * render reports errors and its end reason back through the host, and these decide the result once
 * it has finished. WorkerSong::Open and ApplyVariation have to run first, because the output
 * choice and the tracks are taken as they stand.
 */
#include "tools/batch_worker/worker_render.h"

#include "app/startup/render_settings_fill.h"
#include "core/song.h"
#include "engine/engine_host.h"
#include "engine/render/render.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"
#include "tools/batch_worker/worker_song.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

namespace tv {

namespace {

// The render's host in a worker: the snapshot given, the first error kept for the reply,
// questions answered yes as the command-line renderer does.
class WorkerEngineHost : public engine::EngineHost {
public:
    engine::RenderSettings Settings;

    void FillRenderSettings(engine::RenderSettings& s) override { s = Settings; }
    void ShowError(const std::string& text) override {
        std::lock_guard lock(mutex_);
        if (error_.empty()) error_ = text;
    }
    int AskYesNo(const std::string&) override { return mrYes; }
    void ProcessMessages() override {}
    void SetBusy(bool) override {}
    void PlayEnded(engine::PlayEndReason reason) override { reason_ = reason; }

    std::string Error() {
        std::lock_guard lock(mutex_);
        return error_;
    }
    engine::PlayEndReason Reason() const { return reason_; }

private:
    // Guards error_, so ShowError and Error may be called from different threads.
    std::mutex mutex_;
    std::string error_;
    // SongEnd holds until PlayEnded is called, so a render that reports no reason is not taken for
    // a failed one.
    std::atomic<engine::PlayEndReason> reason_{engine::PlayEndReason::SongEnd};
};

// Position as a share of FullStopWhen: tick 4800 of 19200 gives 25. The product is formed in 64
// bits because ticks above 21474836 times 100 would overflow 32, and an end of 0 returns early
// instead of dividing by it.
int PercentDone(const engine::TRender& render) {
    const TMidiIO* io = Song().MidiIO.get();
    const int32_t end = io ? io->FullStopWhen : 0;
    if (end <= 0) return 0;
    return std::clamp(int(int64_t(render.BeatTick()) * 100 / end), 0, 100);
}

} // namespace

std::string RenderVariation(WorkerSong& song, const BatchWorkItem& item,
                            const WorkerRenderCalls& calls) {
    const std::string folder = WorkerTempFolder(item.OutputPath, long(getpid()));
    const std::string temp = WorkerTempName(item.OutputPath, long(getpid()));
    std::error_code ec;
    // Makes one level only, so a missing output folder is reported here; a folder that already
    // exists is no error.
    std::filesystem::create_directory(folder, ec);
    if (ec) return "Cannot write " + item.OutputPath + ": " + ec.message();
    AudioOutputChoice& out = song.Output();
    // Set before FillRenderSettings reads this choice, so the render gets the temporary name and
    // not the final one.
    out.AudioFileName = temp;
    WorkerEngineHost host;
    RenderSettingsSources src{out, song.Options(), song.SongOpts()};
    src.VoiceLimit = song.Settings().VoiceLimit;
    src.NumCpuCores = song.Setup().Cores;
    FillRenderSettings(host.Settings, src);
    host.Settings.UseMultiCores = item.NoteWorkers > 1;
    host.Settings.NumCpuThreads = item.NoteWorkers;
    // The engine now points at a local object, so the pointer has to be cleared again before this
    // function returns.
    engine::SetEngineHost(&host);

    // Started as the program's own render to a file, so the file is the one it would write.
    std::unique_ptr<engine::TRender> render = engine::TRender::Start(false, true, false);
    bool stopped = false;
    // Differs from every value PercentDone can return, so the first pass reports at once.
    int lastPercent = -1;
    auto lastReport = std::chrono::steady_clock::now();
    while (render && !render->Ended()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The caller's StopRequested may clear its flag when read, as the worker's does, so
        // stopped remembers the answer. The loop then goes on until the render has ended by
        // itself.
        if (!stopped && calls.StopRequested()) {
            render->Stop();
            stopped = true;
        }
        const int percent = PercentDone(*render);
        const auto now = std::chrono::steady_clock::now();
        // A report at least every second, so the pool sees a live worker through long blocks.
        if (percent != lastPercent || now - lastReport >= std::chrono::seconds(1)) {
            calls.Progress(percent);
            lastPercent = percent;
            lastReport = now;
        }
    }
    // Read while the render still exists; a null render counts as not started.
    const bool started = render && render->Started();
    if (render) render->Wait();
    render.reset();
    engine::SetEngineHost(nullptr);

    // The earliest cause wins: a stopped render without a file answers "Stopped", not "No output
    // was written". The rename runs only when no test before it found an error.
    std::string error = host.Error();
    if (error.empty() && !started) error = "Could not start the rendering engine!";
    if (error.empty() && stopped) error = "Stopped";
    if (error.empty() && host.Reason() == engine::PlayEndReason::Failed) error = "Render stopped";
    if (error.empty() && !FileExists(temp)) error = "No output was written";
    if (error.empty() && !RenameFile(temp, item.OutputPath))
        error = "Cannot write " + item.OutputPath;
    // Runs after success and failure alike, and takes a partly written file with it.
    std::filesystem::remove_all(folder, ec);
    return error;
}

} // namespace tv
