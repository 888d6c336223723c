/*
 * Steps through a song beat by beat, carrying the tick, beat, bar and signature from one Next call
 * to the next, so lines come out in ascending order only.
 */
#include "editors/midi/bar_lines.h"

#include "core/midi_io.h"

#include <cmath>

namespace tv {

BeatWalk::BeatWalk(const TMidiIO& io, double pixelsPerQuarter)
    : io_(io), pixelsPerQuarter_(pixelsPerQuarter) {
    Use(io.BarSize, io.BeatSize);
}

void BeatWalk::Use(int beatsPerBar, int beatLen) {
    // A damaged signature (0 beats or a zero unit) falls back to a quarter-note beat.
    beatsPerBar_ = beatsPerBar > 0 ? beatsPerBar : 4;
    beatLen_ = beatLen > 0 ? beatLen : 4;
    // With 480 ticks per quarter, a beat length of 8 gives 240 ticks.
    ticksPerBeat_ = double(io_.PPQN) * 4.0 / beatLen_;
    beatPixels_ = pixelsPerQuarter_ * 4.0 / beatLen_;
}

BeatLine BeatWalk::Next() {
    tick_ += ticksPerBeat_;
    ++beat_;
    BeatLine line;
    // Looks one entry ahead, since the constructor already set the opening signature. Rounding
    // lets a fractional tick meet a whole When.
    if (io_.MultipleTimeSignatures && signature_ + 1 < io_.TimeSignature.size() &&
        io_.TimeSignature[signature_ + 1].When <= int32_t(std::nearbyint(tick_))) {
        ++signature_;
        const TBarsBeats& s = io_.TimeSignature[signature_];
        Use(s.BeatsPerBar, s.BeatLen);
        line.Change = true;
    }
    line.X = tick_ * pixelsPerQuarter_ / io_.PPQN;
    line.BarEnd = line.Change || beat_ >= beatsPerBar_;
    if (line.BarEnd) {
        beat_ = 0;
        ++bar_;
    }
    line.BeatsPerBar = beatsPerBar_;
    line.BeatLen = beatLen_;
    line.NextBar = bar_;
    return line;
}

} // namespace tv
