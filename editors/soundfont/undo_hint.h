// The Undo button's hint and what the window refreshes after a state of each kind was undone.
#pragma once
#include "banks/undo_record.h"

#include <string>
#include <vector>

namespace tv {

// The hint line a state of the kind adds ("\nedit preset"); empty for kinds without one.
std::string UndoHintLine(TUndoActions kind);

// "Undo actions:" with one line per state, newest first, at most six, then "\n  and %d more..."
// for the states not listed. kinds: oldest first, as the bank keeps them. Empty without states.
std::string UndoHintText(const std::vector<TUndoActions>& kinds);

// What the Undo command refreshes after restoring a state of a kind.
struct UndoFollowUp {
    bool DropGonePreset = false;    // clear the current preset when its bank:program is gone
    bool InstrumentAtIndex = false; // the instrument at the remembered index becomes current
    bool ClearWithoutIndex = false; // and with no index remembered the current one is cleared
    bool RefreshLayers = false;
    bool ShowFileInfo = false; // the "File Info" page instead of the tree rebuild and click
};
UndoFollowUp FollowUpFor(TUndoActions kind);

} // namespace tv
