/*
 * Follows playback from a frame count and reports to a sink what is being heard. Start derives the
 * rates, the end tick and the loop's restart point, and must succeed before Cycle runs. Each Cycle
 * adds the elapsed time in ticks to fScrollToPos, publishes it rounded as followTick_, jumps back
 * at a loop's end and then walks the event list up to that tick. Tempo events met on the walk
 * change mTempo_, which the next cycle's step uses. Apart from the atomic followTick_, the state
 * is plain and belongs to the calling thread.
 */
#include "engine/render/follow_core.h"

#include "core/round_even.h"
#include "core/song_records.h"
#include "engine/render/merged_list.h"

#include <algorithm>

namespace tv::engine {
namespace {

constexpr uint8_t kTempoMeta = 0x51;
constexpr uint8_t kChordMeta = 127;

bool IsTempo(const TrackDataRec& ev) {
    // A tempo of 0 is refused because mTempo_ is a divisor in Cycle.
    return ev.Ctrl == kMeta && ev.Note == kTempoMeta && ev.Tempo > 0;
}

} // namespace

FollowCore::FollowCore(FollowSong song, FollowSink& sink) : song_(std::move(song)), sink_(sink) {}

int32_t FollowCore::PartsPerBeat(int32_t tick) const {
    const int32_t size = song_.BeatSize ? song_.BeatSize(tick) : 4;
    // Ticks per beat for a beat of the given note value: at 480 PPQN a size of 8 gives 4 x 480 / 8
    // = 240. A size below 1 counts as 1, which avoids a division by zero.
    return 4 * song_.PPQN / std::max(1, size);
}

bool FollowCore::Start(uint64_t frames) {
    if (song_.PPQN <= 0 || song_.SampleRate == 0 || song_.Events.empty()) return false;
    followTick_ = 0;
    fScrollToPos = 0;
    NextBeatPos = PartsPerBeat(0);
    mTempo_ = loopTempo_ = song_.Tempo > 0 ? song_.Tempo : 500000;
    fBPMt = double(song_.TempoFactor) * song_.PPQN * 1000;
    // Without an explicit end, following stops after the last note; if both are 0, there is no end
    // by this test.
    fullStopWhen_ = song_.FullStopWhen != 0 ? song_.FullStopWhen : song_.LastNoteEnd;
    // The loop's end is PlayStopTick, so without a stop mark the song is followed as a plain one.
    looping_ = song_.Looping && song_.PlayStopTick > 0;
    bpmIndex_ = 0;
    samplesPerMs_ = song_.SampleRate / 1000.0;
    LastPos = frames;
    // The subtraction cannot wrap, as an empty list was refused above.
    eventNumr_ = std::min(song_.FirstEvent, song_.Events.size() - 1);
    if (looping_) {
        // The loop starts at its first entry, with the tempo in force there.
        loopPartsPerBeat_ = PartsPerBeat(song_.LoopStart);
        size_t i = eventNumr_;
        // Stops at the first event at or after LoopStart and keeps the last tempo before it. A
        // tempo event exactly on LoopStart is left to the walk that follows each jump.
        for (; i + 1 < song_.Events.size() && song_.Events[i]->When < song_.LoopStart; ++i)
            if (IsTempo(*song_.Events[i])) loopTempo_ = song_.Events[i]->Tempo;
        loopIndex_ = i;
    }
    return true;
}

bool FollowCore::Cycle(uint64_t frames) {
    if (frames < LastPos) LastPos = frames; // the output restarted
    const double elapsedMs = double(frames - LastPos) / samplesPerMs_;
    LastPos = frames;

    // Speed automation: at most one entry per cycle.
    if (song_.Factors)
        if (const std::optional<TBPMFactor> f = song_.Factors->At(bpmIndex_);
            f && f->When <= FollowTick()) {
            fBPMt = double(song_.PPQN) * 1000 * f->F;
            ++bpmIndex_;
        }
    // fBPMt / mTempo_ is ticks per millisecond: 480 x 1000 / 500000 = 0.96, so 15 ms add 14.4
    // ticks. The fraction stays in fScrollToPos and only the published tick is rounded, so
    // rounding does not build up.
    fScrollToPos += fBPMt * elapsedMs / mTempo_;
    followTick_ = RoundEven(fScrollToPos);

    if (looping_ && FollowTick() >= song_.PlayStopTick) LoopJump();

    // The walk; the last entry (the end mark) is never handled.
    const std::span<TrackDataRec* const> events = song_.Events;
    // Strictly before the tick: an event at tick 480 is handled once the audible tick is 481 or
    // later.
    while (eventNumr_ + 1 < events.size() && events[eventNumr_]->When < FollowTick()) {
        const TrackDataRec& ev = *events[eventNumr_];
        Handle(ev);
        if (ev.Ctrl != kBeat && ev.Ctrl != kEndMark && ev.Ctrl != kNoteOff) sink_.EventWalked(ev);
        ++eventNumr_;
    }

    const FollowViewState views = sink_.Views();
    if (views.RollShown) ScrollStep(views);
    sink_.Position(FollowTick());

    if (looping_) return true;
    // Also strict: a tick equal to the stop mark still continues, so events on the mark are walked
    // before following ends.
    if (song_.PlayStopTick > 0 && song_.PlayStopTick < FollowTick()) return false;
    return !(fullStopWhen_ > 0 && fullStopWhen_ < FollowTick());
}

void FollowCore::ScrollStep(const FollowViewState& views) {
    if (views.ScrollTo != FollowScrollTo::Beat) {
        sink_.Scroll(FollowTick());
        return;
    }
    // In beat mode the roll moves only when the next beat is reached. NextBeatPos advances one
    // beat per call, so a step over several beats is caught up over the following cycles.
    if (NextBeatPos > FollowTick()) return;
    NextBeatPos += PartsPerBeat(FollowTick());
    sink_.Scroll(FollowTick());
}

void FollowCore::LoopJump() {
    NextBeatPos = loopPartsPerBeat_;
    // What the last cycle ran past the stop mark is dropped here; the position goes to exactly
    // LoopStart.
    fScrollToPos = song_.LoopStart;
    followTick_ = song_.LoopStart;
    mTempo_ = loopTempo_;
    eventNumr_ = loopIndex_;
    sink_.LoopJump(song_.LoopStart);
    // With no loops left this pass is the last: looping_ goes off, so Cycle's end tests apply
    // again from here.
    if (!song_.LoopForever && (!song_.LoopsLeft || song_.LoopsLeft() == 0)) looping_ = false;
}

void FollowCore::Reposition(int32_t atPos, int32_t tempo, uint64_t frames) {
    // Still 0 before a successful Start, or when the song gives no end; the request is then
    // ignored.
    if (fullStopWhen_ == 0) return;
    followTick_ = atPos;
    NextBeatPos = PartsPerBeat(atPos);
    if (tempo > 0) mTempo_ = tempo;
    fScrollToPos = atPos;
    // Frames played before the seek must not count as time after it.
    LastPos = frames;
    if (eventNumr_ < song_.Events.size() && atPos < song_.Events[eventNumr_]->When)
        eventNumr_ = 0; // the walk starts again and catches up
}

void FollowCore::Handle(const TrackDataRec& ev) {
    const int track = ev.Trck;
    switch (ev.Ctrl) {
    case kNoteOn:
    case kNoteOff:
        // With a stop mark set, notes on or after it are not shown, even if the walk reaches them.
        if (track >= 1 && track <= song_.NumTracks && sink_.TrackPlays(track) &&
            (song_.PlayStopTick == 0 || ev.When < song_.PlayStopTick))
            sink_.KeyNote(track, ev.Note, ev.Ctrl == kNoteOn);
        break;
    case kController:
        if ((ev.Note == 0 || ev.Note == 7 || ev.Note == 8 || ev.Note == 10 || ev.Note == 32) &&
            sink_.TrackPlays(track))
            sink_.ControllerChanged(track, ev.Note, ev.Vel);
        break;
    case kProgramChange:
        if (sink_.TrackPlays(track)) sink_.ProgramChanged(track, ev.Pointr);
        break;
    case kBeat:
        sink_.BeatPassed(ev.Pointr - 1, ev.When, ev.BeatTime);
        break;
    case kMeta:
        if (ev.Note == kTempoMeta) {
            if (ev.Tempo > 0) mTempo_ = ev.Tempo;
        } else if (ev.Note == kChordMeta && ev.Vel == 1) {
            if (song_.Chords && ev.Pointr < song_.Chords->size()) {
                const TChord& chord = (*song_.Chords)[ev.Pointr];
                if (!chord.skip) sink_.Sung(chord.num);
            }
        } else if (ev.Note == song_.LyricsNote && !ev.Silent) {
            sink_.Sung(ev.NLength);
        }
        break;
    default:
        break;
    }
}

} // namespace tv::engine
