/*
 * Moves the From and To positions, keeping their bars within 1 to barMax_. The bar and beat
 * setters do the work and the commands build on them. When a typed edit drags the other end along,
 * it passes typed as false, so the two setters don't call each other endlessly.
 */
#include "player/practice_range.h"

#include <algorithm>
#include <utility>

namespace tv {

PracticeRange::PracticeRange(BeatsOfBar beats) : beats_(std::move(beats)) {}

void PracticeRange::Reset(BarBeat from, BarBeat to, int barMax) {
    // Set first, because ClampBar uses it for both ends; at least 1 keeps the clamp's bounds in
    // order.
    barMax_ = std::clamp(barMax, 1, kMaxBar);
    from_ = {ClampBar(from.Bar), std::max(1, from.Beat)};
    to_ = {ClampBar(to.Bar), std::max(1, to.Beat)};
}

int PracticeRange::ClampBar(int bar) const {
    return std::clamp(bar, 1, barMax_);
}

int PracticeRange::BeatsIn(int bar) const {
    const int beats = beats_ ? beats_(bar) : 4;
    // At least one beat keeps BeatMax at 2 or more, so beat 1 is never mistaken for the carry.
    return std::max(1, beats);
}

BarBeat PracticeRange::BeforeBar(int bar) const {
    return bar > 1 ? BarBeat{bar - 1, BeatsIn(bar - 1)} : BarBeat{1, 1};
}

int PracticeRange::BeatMax(int bar) const {
    return BeatsIn(bar) + 1;
}

bool PracticeRange::SetFromBar(int bar, bool typed) {
    bar = ClampBar(bar);
    // From's bar must stay below To's: with To in bar 5, bar 4 is accepted and bar 5 refused.
    if (bar > to_.Bar - 1) return false;
    const int moved = bar - from_.Bar;
    from_.Bar = bar;
    if (typed && ChangeWhat == PracticeEnds::Both && to_.Bar + moved > 1)
        to_.Bar = ClampBar(to_.Bar + moved);
    return true;
}

void PracticeRange::SetToBar(int bar, bool typed) {
    bar = ClampBar(bar);
    const int moved = bar - to_.Bar;
    to_.Bar = bar;
    if (typed && ChangeWhat == PracticeEnds::Both && from_.Bar + moved > 1)
        SetFromBar(from_.Bar + moved, false);
}

void PracticeRange::SetFromBeat(int beat, bool typed) {
    beat = std::clamp(beat, 0, BeatMax(from_.Bar));
    // Taken before the carry: going from beat 4 to 5 in a four-beat bar counts as one beat for To,
    // although From lands on beat 1.
    const int moved = beat - from_.Beat;
    if (beat == BeatMax(from_.Bar)) {
        // A refused bar keeps the old beat, so the range never jumps back within its bar.
        if (SetFromBar(from_.Bar + 1, false)) from_.Beat = 1;
    } else if (beat == 0) {
        from_ = BeforeBar(from_.Bar);
    } else {
        from_.Beat = beat;
    }
    if (typed && ChangeWhat == PracticeEnds::Both) SetToBeat(to_.Beat + moved, false);
}

void PracticeRange::SetToBeat(int beat, bool typed) {
    beat = std::clamp(beat, 0, BeatMax(to_.Bar));
    const int moved = beat - to_.Beat;
    if (beat == BeatMax(to_.Bar)) {
        // In the last bar the carry is dropped and To keeps its beat.
        if (to_.Bar < barMax_) {
            to_.Bar += 1;
            to_.Beat = 1;
        }
    } else if (beat == 0) {
        to_ = BeforeBar(to_.Bar);
    } else {
        to_.Beat = beat;
    }
    if (typed && ChangeWhat == PracticeEnds::Both) SetFromBeat(from_.Beat + moved, false);
}

void PracticeRange::SetSpace(int bars) {
    SetToBar(from_.Bar + bars, false);
}

// Forward moves take To first, so that From never runs into the To it is about to leave.
void PracticeRange::NextBar() {
    if (MovesTo()) SetToBar(to_.Bar + 1, false);
    if (MovesFrom()) SetFromBar(from_.Bar + 1, false);
}

void PracticeRange::PreviousBar() {
    if (MovesFrom() && from_.Bar > 1) SetFromBar(from_.Bar - 1, false);
    if (MovesTo() && to_.Bar > 1) SetToBar(to_.Bar - 1, false);
}

void PracticeRange::NextBeat() {
    if (MovesTo()) SetToBeat(to_.Beat + 1, false);
    if (MovesFrom()) SetFromBeat(from_.Beat + 1, false);
}

void PracticeRange::PreviousBeat() {
    if (MovesFrom()) SetFromBeat(from_.Beat - 1, false);
    if (MovesTo()) SetToBeat(to_.Beat - 1, false);
}

void PracticeRange::CopyToToFrom() {
    // Saved because SetToBar overwrites it. From bar 3 and To bar 7 become 7 and 11; if To already
    // stands at barMax_, it can't move and From is refused.
    const BarBeat old = to_;
    SetToBar(to_.Bar + (to_.Bar - from_.Bar), false);
    if (SetFromBar(old.Bar, false)) from_.Beat = old.Beat;
}

void PracticeRange::PositionToFrom(BarBeat position) {
    // The beat follows only an accepted bar, so a refused position leaves From whole.
    if (SetFromBar(position.Bar, false)) from_.Beat = std::max(1, position.Beat);
}

void PracticeRange::PositionToTo(BarBeat position) {
    SetToBar(position.Bar, false);
    to_.Beat = std::max(1, position.Beat);
}

} // namespace tv
