/*
 * Shifts a whole song in time when its initial silence changes, or turns the present shift into
 * plain song data. The beats live in the global options and the ticks in the song's MidiIO object,
 * and both functions keep the two in step.
 */
#include "options/initial_silence.h"

#include "core/core_options.h"
#include "core/song.h"

#include <algorithm>
#include <cstdint>

namespace tv {
namespace {

bool Fits(int64_t tick) {
    return tick >= INT32_MIN && tick <= INT32_MAX;
}

// False when any event, or a mark above 0, would leave 32 bits.
bool ShiftFits(const SongGlobals& song, int64_t delta) {
    for (int t = 1; t <= std::clamp(song.NumTracks, 0, 255); ++t)
        for (const TrackDataRec& ev : song.TrackInfo[size_t(t)].Data)
            if (!Fits(ev.When + delta)) return false;
    for (int32_t mark : {song.PlayRangeStart, song.PlayRangeStop})
        if (mark > 0 && !Fits(mark + delta)) return false;
    return true;
}

} // namespace

SilenceMove SetInitialSilence(SongGlobals& song, double beats) {
    if (!song.MidiIO) return {};
    TMidiIO& io = *song.MidiIO;
    const double before = Options().InitialSilence;
    Options().InitialSilence = beats;
    // The option must already hold the new beats when GetInitialSilence is asked. Going from 480
    // to 960 ticks gives a delta of 480; a shorter silence gives a negative one.
    const int64_t delta = int64_t{io.GetInitialSilence()} - io.initialSilence;
    if (delta == 0) return {};
    // Everything is checked before the first event moves, so a refusal has only the option to put
    // back.
    if (!ShiftFits(song, delta) || !Fits(io.initialSilence + delta)) {
        Options().InitialSilence = before;
        return {SilenceChange::Refused, 0};
    }
    const auto d = int32_t(delta);
    io.initialSilence += d;
    for (int t = 1; t <= std::clamp(song.NumTracks, 0, 255); ++t)
        for (TrackDataRec& ev : song.TrackInfo[size_t(t)].Data)
            ev.When += d;
    if (song.PlayRangeStart > 0) song.PlayRangeStart += d;
    if (song.PlayRangeStop > 0) song.PlayRangeStop += d;
    io.AnalyzeTracks(0, false);
    return {SilenceChange::Moved, d};
}

void ApplyInitialSilence(SongGlobals& song) {
    if (song.MidiIO) song.MidiIO->initialSilence = 0;
    Options().InitialSilence = 0;
}

} // namespace tv
