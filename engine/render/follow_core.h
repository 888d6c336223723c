// The follow step: turns the frames the speakers have played into the audible tick (with the
// song's tempo events, the speed factor and its automation), makes a looping playback jump
// back, and walks the render's merged event list up to that tick to drive the displays
// (player-piano keys, mixer controllers and programs, the beat position, lyrics, the piano
// roll's scrolling, the event list). It owns no thread and no clock: the follow thread (or a
// test) calls Cycle with the frame count every 15 ms.
#pragma once
#include "core/track_data.h"
#include "engine/render/follow_views.h"
#include "engine/render/tempo_factors.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tv {
struct TChord;
}

namespace tv::engine {

// The song as the render plays it to the speakers.
struct FollowSong {
    std::span<TrackDataRec* const> Events; // the merged event list
    int PPQN = 480;
    int32_t Tempo = 500000;  // microseconds per quarter at the start
    float TempoFactor = 1;   // the speed factor at the start
    uint32_t SampleRate = 0; // of the speakers
    int32_t FullStopWhen = 0;
    int32_t LastNoteEnd = 0;
    int32_t PlayStopTick = 0; // the stop mark; 0 = none
    int32_t LoopStart = 0;
    bool Looping = false; // the render loops
    bool LoopForever = false;
    std::function<int()> LoopsLeft = [] { return 0; };
    const TempoFactorLog* Factors = nullptr; // speed-factor automation
    std::function<int32_t(int32_t tick)> BeatSize = [](int32_t) { return 4; };
    uint8_t LyricsNote = 255;
    const std::vector<TChord>* Chords = nullptr;
    int NumTracks = 0;
    size_t FirstEvent = 0; // the render's next event - 1 (0 at 0)
};

// Where the follow step reports; the reports must not wait for the window thread.
class FollowSink {
public:
    virtual ~FollowSink() = default;
    virtual bool TrackPlays(int track) { return track >= 1; }
    // A note of a playing track starts or ends for the player piano.
    virtual void KeyNote(int track, int key, bool on) { (void)track, (void)key, (void)on; }
    virtual void ControllerChanged(int track, int controller, int value) {
        (void)track, (void)controller, (void)value;
    }
    virtual void ProgramChanged(int track, uint32_t pointr) { (void)track, (void)pointr; }
    virtual void BeatPassed(uint32_t beatIndex, int32_t tick, float seconds) {
        (void)beatIndex, (void)tick, (void)seconds;
    }
    // A lyric syllable or chord, by its karaoke item.
    virtual void Sung(int item) { (void)item; }
    // A walked event of the song (not a note-off or the render's own records).
    virtual void EventWalked(const TrackDataRec& ev) { (void)ev; }
    virtual FollowViewState Views() { return {}; }
    virtual void Scroll(int32_t tick) { (void)tick; }
    // The view goes back to the loop start.
    virtual void LoopJump(int32_t tick) { (void)tick; }
    virtual void Position(int32_t tick) { (void)tick; }
};

class FollowCore {
public:
    FollowCore(FollowSong song, FollowSink& sink);

    // The start, with the speakers' frame count; false when there is nothing to follow.
    bool Start(uint64_t frames);
    // One cycle; false when following ends (the song's end or the stop mark).
    bool Cycle(uint64_t frames);
    // A seek or the play start moved playing to atPos, with tempo in force there.
    void Reposition(int32_t atPos, int32_t tempo, uint64_t frames);

    // The audible tick (any thread).
    int32_t FollowTick() const { return followTick_.load(std::memory_order_relaxed); }
    size_t EventNumr() const { return eventNumr_; }
    int32_t Tempo() const { return mTempo_; }

private:
    void Handle(const TrackDataRec& ev);
    void LoopJump();
    void ScrollStep(const FollowViewState& views);
    int32_t PartsPerBeat(int32_t tick) const;

    FollowSong song_;
    FollowSink& sink_;
    std::atomic<int32_t> followTick_{0};
    double fScrollToPos = 0;
    uint64_t LastPos = 0;
    double samplesPerMs_ = 0;
    int32_t mTempo_ = 500000;
    int32_t NextBeatPos = 0;
    int32_t fullStopWhen_ = 0;
    size_t eventNumr_ = 0;
    double fBPMt = 0;
    size_t bpmIndex_ = 0;
    bool looping_ = false;
    int32_t loopTempo_ = 500000;
    int32_t loopPartsPerBeat_ = 0;
    size_t loopIndex_ = 0;
};

} // namespace tv::engine
