// The render thread's life: creation in the window thread, the thread body, its end, and the
// steering calls of the window thread (stop, seek, pause, preset change).
#include "engine/render/render.h"

#include "core/song.h"
#include "engine/engine_host.h"
#include "engine/midi_out/external_ports.h"
#include "engine/midi_out/send_out_thread.h"
#include "engine/render/follow_thread.h"
#include "engine/run_state.h"
#include "platform/format.h"
#include "platform/log.h"

#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tv::engine {
namespace {

// Renders that exist: one at a time.
std::atomic<int> liveRenders{0};
// Shared by all renders and not locked, so it has to be set before a render starts.
TRender::Observer observer;

// One step above normal where the system allows it (an unprivileged process may not).
void RaisePriority() {
    // On Linux these calls act on a single thread when given 0 or a thread id, so only the render
    // thread is raised. A lower nice value means higher priority: 0 becomes -1.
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

// The exchange claims the only render slot, which the destructor gives back. The thread is created
// last, so the constructor and the observer's OnStart have finished before Execute can run.
std::unique_ptr<TRender> TRender::Start(bool PlayingFromList, bool waveOutFile, bool waveOutLine) {
    int none = 0;
    if (!liveRenders.compare_exchange_strong(none, 1)) return nullptr; // one render at a time
    std::unique_ptr<TRender> render(new TRender(PlayingFromList, waveOutFile, waveOutLine));
    // The constructor sets RenderActive before CreateStart; if it is no longer set here, Execute
    // reports NotStarted.
    render->began_ = RunState().RenderActive.load();
    if (observer.OnStart) observer.OnStart(*render);
    render->thread_ = std::thread([r = render.get()] {
        RaisePriority();
        r->Execute();
        {
            std::lock_guard lock(r->endMutex_);
            r->ended_ = true;
        }
        r->endSignal_.notify_all();
    });
    return render;
}

TRender::TRender(bool playingFromList, bool toFile, bool toSpeakers)
    : PlayingFromList(playingFromList), waveOutFile(toFile), waveOutLine(toSpeakers),
      testMode(!toFile && !toSpeakers) {
    RenderRunState& run = RunState();
    settings_ = RenderSettings{};
    Host().FillRenderSettings(settings_);
    CanPlay = true;
    AddNewVolLevels = 0;
    // Relaxed stores suffice because this render's thread does not exist yet.
    for (std::atomic<bool>& off : ctx_.TrackNotesOff)
        off.store(false, std::memory_order_relaxed);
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
    // One thread without UseMultiCores; otherwise NumCpuThreads, or NumCpuCores when that is not
    // positive. A setting of 0 with 8 cores gives 8, and a setting of 100 is cut to 64.
    threads = std::clamp(threads, 1, 64);
    run.NumPlayThreads = threads;
    ods("NumCPUcores=%d", threads);
    CreateStart();
}

TRender::~TRender() {
    if (thread_.joinable()) {
        // The owner leaves: the render stops at once, also while it ends or is paused.
        StopRequested() = true;
        // The thread may be blocked on either event, so both are set after the stop request; it
        // then wakes with the request already visible.
        waitHere_.Set();
        WaitForPreset.Set();
        Wait();
    }
    // Given back only after the thread is joined, so a new render cannot overlap this one.
    liveRenders.fetch_sub(1);
}

bool TRender::Ended() const {
    std::lock_guard lock(endMutex_);
    return ended_;
}

void TRender::Wait() {
    if (!thread_.joinable()) return;
    // The render may wait for a call in the window thread: serve them while waiting.
    for (;;) {
        // Messages are served without holding endMutex_, which the render thread needs to report
        // its end. The 5 ms limit on each wait bounds how long a call from that thread stays
        // unserved.
        Host().ProcessMessages();
        std::unique_lock lock(endMutex_);
        if (endSignal_.wait_for(lock, std::chrono::milliseconds(5), [this] { return ended_; }))
            break;
    }
    thread_.join();
}

// Runs the start, the play loop and the clean-up in turn, then reports the reason for the end.
// Exceptions from the first two are caught here, because one that left the thread's function would
// terminate the program.
void TRender::Execute() {
    RenderRunState& run = RunState();
    try {
        if (testMode) {
            started_ = Clock::now();
            Host().SetBusy(true);
        }
        if (run.RenderActive) RenderStart();
    } catch (const std::exception& e) {
        StartFailed(e.what());
    } catch (...) { // a plug-in may throw anything while it is set up
        StartFailed("unknown error");
    }
    if (run.RenderActive) {
        try {
            RenderExec();
        } catch (const std::exception& e) {
            StopAfterError(e.what());
        } catch (...) { // a plug-in may throw anything
            StopAfterError("unknown error");
        }
    }
    // Both values are read before the clean-up, so that nothing it changes can alter the reported
    // reason.
    const bool stopped = StopRequested();
    const bool played = CanPlay;
    if (CanPlay)
        Host().Synchronize([this] { FinishRender(); });
    else
        ReleaseAfterFailedStart();
    Host().SetBusy(false);
    // The order of the tests matters: StopAfterError sets ErrorMsg and also requests a stop, so
    // Failed has to be tested before Stopped.
    const PlayEndReason reason = !played || !began_  ? PlayEndReason::NotStarted
                                 : !ErrorMsg.empty() ? PlayEndReason::Failed
                                 : stopped           ? PlayEndReason::Stopped
                                                     : PlayEndReason::SongEnd;
    Host().PlayEnded(reason);
}

void TRender::StartFailed(const std::string& what) {
    // Cleared so that Execute skips RenderExec.
    RunState().RenderActive = false;
    const std::string text = "Could not start the rendering engine! " + what;
    if (PlayingFromList)
        Info(text);
    else
        Host().Synchronize([&] { Host().ShowError(text); });
}

// Stopped in order: the end-of-render steps still release everything, and the output files
// are dropped rather than committed.
void TRender::StopAfterError(const std::string& what) {
    ErrorMsg = "Render stopped: " + what;
    endedByError_ = true;
    Info(ErrorMsg);
    StopRequested() = true;
    try {
        EndOfLoop();
    } catch (...) { // the plug-in that failed may fail again while its notes are released
    }
}

void TRender::Stop() {
    // A render already ending is left as it is, so its natural end is not marked as a stop by the
    // user.
    if (RunState().PlayEnding || finished_) return;
    stoppedByUser_ = true;
    StopRequested() = true;
}

void TRender::Pause(bool paused) {
    RunState().PlayPaused = paused;
    // Loaded once, so the null test and the later uses see the same pointer.
    TSendOutThread* sendOut = sendOutRef_.load();
    if (sendOut) sendOut->Pause(paused);
    PauseFollow(paused);
    if (paused) {
        // The render thread's gate closes before the output pauses; on resuming, the output
        // restarts before the gate opens.
        waitHere_.Reset();
        WaveOutPause();
        if (TExternalPorts* ports = portsRef_.load(); ports && sendOut) ports->NotesOffMidiOut(0);
    } else {
        WaveOutRestart();
        waitHere_.Set();
    }
}

void TRender::TrackNotesOff(int Track) {
    // Only raises a flag; the render thread silences the track and clears it. Track 0 and numbers
    // above 255 are ignored.
    if (Track >= 1 && Track <= 255)
        ctx_.TrackNotesOff[size_t(Track)].store(true, std::memory_order_relaxed);
}

void TRender::ChangePan(int MidiChnl, int NewPan) {
    if (PlayNotesWorkers* workers = workersRef_.load()) workers->ChangePan(MidiChnl, NewPan);
}

// Returns -1 while no event is next and -2 once the list is used up: with 10 events, index 9 still
// gives a tick and 10 gives -2.
int32_t TRender::NextEventTick() const {
    const int next = NextEvent.load();
    if (next < 0) return -1;
    if (next >= int(MergedEvents.size())) return -2;
    return MergedEvents[size_t(next)]->When;
}

// Refusals come before the end test. With PlayRangeStop at 960, tick 1920 is refused even if the
// last event lies earlier; a PlayRangeStop of 0 sets no limit. With the last event at tick 1000, a
// target of 1000 is a seek and 1001 goes to the end.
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
    // Remembered so that a seek during a pause leaves waitHere_ closed and the render thread still
    // held.
    const bool paused = RunState().PlayPaused;
    WaveOutPause();
    WaveOutReset();
    if (!paused) waitHere_.Reset();
    // The render thread releases the sounding notes when it takes up the seek.
    seekRelease_ = true;
    const int next = std::clamp(NextEvent.load(), 0, LastEvent);
    // True for a target before the next event: with that event at tick 960, 480 gives true and
    // 1440 gives false.
    GoToStart = StartNext < MergedEvents[size_t(next)]->When;
    GoToWhenPos = StartNext;
    // Raised after GoToStart and GoToWhenPos, the values that the seek needs.
    GoToWhenNow = true;
    if (TSendOutThread* sendOut = sendOutRef_.load()) sendOut->Go_to(StartNext);
    WaveOutRestart();
    if (!paused) waitHere_.Set();
}

void TRender::NewPreset(int Track) {
    if (Track < 1 || Track > 255) return;
    TrackInfoRec& track = Song().TrackInfo[size_t(Track)];
    const size_t ix = currMidiProg[size_t(Track)];
    if (ix >= track.Progs.size() || track.MidiChnl < 0) return;
    RPresetData* preset = track.Progs[ix].PPreset;
    // The mask keeps the index within the 64 channels: 70 becomes 6.
    RPresetData*& current = Presets[size_t(track.MidiChnl) & 63];
    if (current == preset) return;
    // Closed while the preset pointer is exchanged and opened again at the end, whether or not an
    // external port was told.
    WaitForPreset.Reset();
    current = preset;
    // A track on an external port hears the program change of its current program.
    if (TExternalPorts* ports = portsRef_.load(); ports && ports->PlaysOut(Track)) {
        // Entry 0 stands in for a currProg out of range; it exists because ix was found inside the
        // list. The status byte holds the channel modulo 16, so channel 18 sends 0xC2.
        const TProgsRec& prog =
            track.Progs[track.currProg < track.Progs.size() ? track.currProg : 0];
        ports->Send(Track, uint8_t(0xC0 + (track.MidiChnl & 15)), prog.DefPreset, prog.DefBank);
    }
    WaitForPreset.Set();
}

} // namespace tv::engine
