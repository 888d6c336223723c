// The render thread's life: creation in the window thread, the thread body, its end, and the
// steering calls of the window thread (stop, seek, pause, preset change).
#include "engine/render/render.h"

#include "core/song.h"
#include "engine/engine_host.h"
#include "engine/run_state.h"
#include "platform/format.h"
#include "platform/log.h"

#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tv::engine {
namespace {

// Render threads still running (a finished render's thread may still be handing over).
std::atomic<int> liveThreads{0};
TRender::Observer observer;

// One step above normal where the system allows it (an unprivileged process may not).
void RaisePriority() {
    const int now = getpriority(PRIO_PROCESS, 0);
    (void)setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), now - 1);
}

} // namespace

const TRender::Observer& TRender::CurrentObserver() {
    return observer;
}

void TRender::SetObserver(Observer o) {
    observer = std::move(o);
}

TRender* TRender::Create(bool PlayingFromList, bool waveOutFile, bool waveOutLine) {
    if (RunState().RenderThread) return nullptr; // one render at a time
    auto* render = new TRender(PlayingFromList, waveOutFile, waveOutLine);
    const bool started = RunState().RenderActive.load();
    liveThreads.fetch_add(1);
    // The thread frees the render and hands over to DonePlaying by itself.
    std::thread([render] {
        RaisePriority();
        render->Execute();
        liveThreads.fetch_sub(1);
        liveThreads.notify_all();
    }).detach();
    return started ? render : nullptr;
}

void TRender::WaitForEnd() {
    for (int n = liveThreads.load(); n != 0; n = liveThreads.load())
        liveThreads.wait(n);
}

TRender::TRender(bool playingFromList, bool toFile, bool toSpeakers)
    : PlayingFromList(playingFromList), waveOutFile(toFile), waveOutLine(toSpeakers),
      testMode(!toFile && !toSpeakers) {
    RenderRunState& run = RunState();
    settings_ = RenderSettings{};
    Host().FillRenderSettings(settings_);
    CanPlay = true;
    AddNewVolLevels = 0;
    run.RenderThread = this;
    ctx_.TrackNotesOff.fill(false);
    run.RenderActive = true;
    StopRequested() = false;
    run.PlayEnding = false;
    run.PlayPaused = false;
    currMidiProg.fill(0);
    Presets.fill(nullptr);
    ctx_.PlayNotesTerminate = false;
    int threads = 1;
    if (settings_.UseMultiCores)
        threads = settings_.NumCpuThreads > 0 ? settings_.NumCpuThreads : settings_.NumCpuCores;
    threads = std::clamp(threads, 1, 64);
    run.NumPlayThreads = threads;
    ods("NumCPUcores=%d", threads);
    CreateStart();
}

TRender::~TRender() = default;

void TRender::Execute() {
    RenderRunState& run = RunState();
    try {
        if (testMode) {
            started_ = Clock::now();
            Host().SetBusy(true);
        }
        if (run.RenderActive) RenderStart();
    } catch (const std::exception& e) {
        run.RenderActive = false;
        const std::string text = std::string("Could not start the rendering engine! ") + e.what();
        if (PlayingFromList)
            Info(text);
        else
            Host().Synchronize([&] { Host().ShowError(text); });
    }
    if (run.RenderActive) {
        try {
            RenderExec();
        } catch (const std::exception& e) {
            // Stopped in order: the end-of-render steps still release everything.
            ErrorMsg = std::string("Render stopped: ") + e.what();
            Info(ErrorMsg);
            StopRequested() = true;
            EndOfLoop();
        }
    }
    if (CanPlay)
        Host().Synchronize([this] { FinishRender(); });
    else
        ReleaseAfterFailedStart();
    Host().Synchronize([] { RunState().RenderThread = nullptr; });
    Host().SetBusy(false);
    delete this;
    Host().DonePlaying();
}

void TRender::Stop() {
    if (!RunState().PlayEnding && RunState().RenderThread) StopRequested() = true;
}

void TRender::Pause(bool paused) {
    RunState().PlayPaused = paused;
    if (paused) {
        waitHere_.Reset();
        WaveOutPause();
    } else {
        WaveOutRestart();
        waitHere_.Set();
    }
}

SeekAnswer DecideSeek(const SeekInputs& in, int32_t StartNext) {
    if (in.NumEvents == 0 || in.WritingFile || !in.RenderActive || in.StopRequested)
        return SeekAnswer::Refused;
    if (in.PlayRangeStop > 0 && in.PlayRangeStop < StartNext) return SeekAnswer::Refused;
    if (in.LastEvent >= in.NumEvents) return SeekAnswer::Refused;
    if (in.LastEventTick < StartNext) return SeekAnswer::ToEnd;
    return SeekAnswer::Seek;
}

void TRender::GoToWhen(int32_t StartNext) {
    SeekInputs in;
    in.NumEvents = int(MergedEvents.size());
    in.WritingFile = waveOutFile;
    in.RenderActive = RunState().RenderActive;
    in.StopRequested = StopRequested();
    in.PlayRangeStop = Song().PlayRangeStop;
    in.LastEvent = LastEvent;
    if (LastEvent >= 0 && LastEvent < in.NumEvents)
        in.LastEventTick = MergedEvents[size_t(LastEvent)]->When;
    switch (DecideSeek(in, StartNext)) {
    case SeekAnswer::Refused:
        return;
    case SeekAnswer::ToEnd:
        jumpToEnd_ = true;
        return;
    case SeekAnswer::Seek:
        break;
    }
    const bool paused = RunState().PlayPaused;
    WaveOutPause();
    WaveOutReset();
    if (!paused) waitHere_.Reset();
    // The render thread releases the sounding notes when it takes up the seek.
    seekRelease_ = true;
    const int next = std::clamp(NextEvent.load(), 0, LastEvent);
    GoToStart = StartNext < MergedEvents[size_t(next)]->When;
    GoToWhenPos = StartNext;
    GoToWhenNow = true;
    WaveOutRestart();
    if (!paused) waitHere_.Set();
}

void TRender::NewPreset(int Track) {
    if (Track < 1 || Track > 255) return;
    TrackInfoRec& track = Song().TrackInfo[size_t(Track)];
    const size_t ix = currMidiProg[size_t(Track)];
    if (ix >= track.Progs.size() || track.MidiChnl < 0) return;
    RPresetData* preset = track.Progs[ix].PPreset;
    RPresetData*& current = Presets[size_t(track.MidiChnl) & 63];
    if (current == preset) return;
    WaitForPreset.Reset();
    current = preset;
    WaitForPreset.Set();
}

} // namespace tv::engine
