// The render's follow thread: while the song plays to the speakers it follows what is heard,
// reports it to the windows and sets the render's beat position.
#include "core/song.h"
#include "engine/engine_host.h"
#include "engine/output/wave_out.h"
#include "engine/render/follow_reports.h"
#include "engine/render/follow_thread.h"
#include "engine/render/render.h"
#include "engine/run_state.h"

namespace tv::engine {

// Gathers the song's values, a clock based on frames played and the beat callback, then starts the
// thread. Without speaker output, or in test mode, follow_ stays null and PositionTick answers
// from beatTick_.
void TRender::StartFollow() {
    TWaveOut* speakers = waveOut_.load();
    if (!waveOutLine || testMode || !speakers) return;
    const SongGlobals& song = Song();
    FollowSong s;
    s.Events = MergedEvents;
    s.PPQN = song.MidiIO->PPQN;
    s.Tempo = song.CurrentTempo;
    s.TempoFactor = LiveValues().TempoFactor;
    s.SampleRate = uint32_t(settings_.SamplesPerSec);
    s.FullStopWhen = song.MidiIO->FullStopWhen;
    s.LastNoteEnd = song.MidiIO->lastNoteEnd;
    s.PlayStopTick = song.PlayRangeStop;
    s.LoopStart = PlayRangeStart0;
    s.Looping = ExecLoop;
    s.LoopForever = LoopForever;
    // Read through a call because LoopAtEndOfPass lowers the count during playback.
    s.LoopsLeft = [this] { return NumLoops.load(); };
    s.Factors = &tempoFactors_;
    // Holds a plain pointer, so song.MidiIO must outlive the thread.
    s.BeatSize = [io = song.MidiIO.get()](int32_t tick) { return io->GetBeatSize(tick); };
    s.LyricsNote = song.MidiIO->LyricsNote;
    s.Chords = &song.MidiIO->Chords;
    s.NumTracks = song.NumTracks;
    // Starts one event before the next one, but not below 0: 5 gives 4, and 0 gives 0.
    s.FirstEvent = size_t(std::max(0, NextEvent.load() - 1));
    FollowClock clock;
    clock.FramesPlayed = [speakers] { return speakers->FramesPlayed(); };
    clock.Playing = [] { return RunState().RenderActive && !StopRequested(); };
    followReports_.OnBeat = [this](uint32_t beatIndex, int32_t tick, float seconds) {
        EventTime = {seconds, beatIndex, uint32_t(tick)};
        beatSeconds_ = seconds;
        beatTick_ = tick;
    };
    Host().FollowRunning(true);
    follow_ = std::make_unique<TScrollThread>(std::move(s), followReports_, std::move(clock));
    followRef_ = follow_.get();
}

// Stops and joins the thread: the merged list it reads is cleared after this.
void TRender::EndFollow() {
    if (!follow_) return;
    {
        // PauseFollow and PositionTick use the pointer under this mutex, so they are done with it
        // before the thread object is destroyed. The lock is dropped before the join, as a report
        // waiting for it would otherwise block the join forever.
        std::lock_guard lock(followMutex_);
        followRef_ = nullptr;
    }
    follow_.reset();
    Host().FollowRunning(false);
}

void TRender::RepositionFollow(int32_t tick) {
    // The tempo goes along with the tick because StartFollow handed it over only once.
    if (TScrollThread* follow = followRef_.load()) follow->Reposition(tick, Song().CurrentTempo);
}

void TRender::PauseFollow(bool paused) {
    std::lock_guard lock(followMutex_);
    TScrollThread* follow = followRef_.load();
    if (!follow) return;
    if (paused)
        follow->Pause();
    else
        follow->Continue();
}

// While the thread runs its own tick is the answer; otherwise it is the tick of the last beat
// reported.
int32_t TRender::PositionTick() const {
    std::lock_guard lock(followMutex_);
    if (TScrollThread* follow = followRef_.load()) return follow->FollowTick();
    return beatTick_;
}

} // namespace tv::engine
