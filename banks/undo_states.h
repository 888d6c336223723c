// The editor's undo states of a bank (TSf2Riff::UndoStates): before an edit a state with copies of
// what the edit changes is pushed; undo pops the newest and puts the copies back. Wave edits
// held only in memory travel with the sample copies. The stack has no depth limit.
#pragma once
#include "banks/sf2_riff.h"

namespace tv {

// Pushes a state for the action; false when nothing was pushed: the selected preset (instrument)
// is not in the bank for the actions on it, no sample of the bank is selected for UndoEditSample,
// or copying failed (after the error box).
bool SaveUndoState(TSf2Riff& bank, TUndoActions action);

// Pops the newest state and restores it; then every layer and split plays the instrument and
// sample its generator 41 or 53 names. False when there is no state, while a song render runs,
// when the saved position of a selected object no longer exists (the state stays), and when the
// instrument at the saved position is another one ("Error in RestoreSelInstr").
bool RestoreUndoState(TSf2Riff& bank);

// Drops the newest state; false when there is none or while a song render runs.
bool DeleteLastUndoState(TSf2Riff& bank);

} // namespace tv
