/*
 * Marks beat events whose click is to stay mute: a forward pass judges a bar at its first beat by
 * scanning ahead for a note-on, and an optional second pass carries the first silence to the end.
 */
#include "engine/render/silent_beats.h"

namespace tv::engine {

namespace {

bool IsBeat(const TrackDataRec* e) {
    return e && e->Ctrl == kBeatEvent;
}

} // namespace

void MarkSilentBeats(std::span<TrackDataRec* const> events, int32_t lastNoteTick, bool firstOnly) {
    const size_t n = events.size();
    int32_t visitedBar = 0;
    bool barHasNotes = false;
    for (size_t i = 0; i < n; ++i) {
        TrackDataRec* e = events[i];
        if (!IsBeat(e)) continue;
        // Bars are told apart by a rising NLength that starts above 0: for beats with 1, 1, 2, 2
        // the look-ahead runs at the first and the third.
        if (e->NLength > visitedBar) {
            // A bar opens: look ahead to the next bar's first beat for note-ons.
            visitedBar = e->NLength;
            barHasNotes = false;
            for (size_t j = i + 1; j < n; ++j) {
                const TrackDataRec* f = events[j];
                if (IsBeat(f) && f->NLength > visitedBar) break;
                if (f && f->Ctrl == kNoteOn) {
                    barHasNotes = true;
                    break;
                }
            }
        }
        if (barHasNotes || e->When >= lastNoteTick) e->Silent = true;
    }
    if (!firstOnly) return;
    bool silent = false;
    for (TrackDataRec* e : events) {
        if (!IsBeat(e)) continue;
        silent = silent || e->Silent;
        if (silent) e->Silent = true;
    }
}

} // namespace tv::engine
