// Where a dropped selection frame would paste: the destination's tick and first track, the
// insert amount's preset, the events already in the target range and whether any destination
// holds events later than the pasted ones. Computed whole before any control is set.
#pragma once
#include "editors/midi/copy_selection.h"

#include <array>
#include <cstdint>

namespace tv {

class TMidiIO;

struct PasteTarget {
    int Dest = 0;                                         // the track that receives track1's events
    int32_t TimeTo = 0;                                   // tick of the frame's left edge
    int BeatsMax = 0;                                     // beats per bar at TimeTo + 1
    int AmountBars = 0, AmountBeats = 0, AmountTicks = 0; // the selection's length
    std::array<bool, 256> NothingLater{};                 // per destination track
    int OldEvents = 0;        // destination events in [TimeTo, TimeTo + Time2 - Time1)
    bool LaterEvents = false; // some ticked track's destination holds later events
};

PasteTarget AnalysePasteTarget(const TMidiIO& io, const CopySelection& sel, int dest,
                               int32_t timeTo);

} // namespace tv
