// The piano roll's batch commands in the program: the quantize dialog (TfQuantize) and the
// "Delete notes" question (TDeleteNotesForm) as windows of the registry, the popup's "Delete
// selected", and the Synth Rack's tempo after the roll's tempo corrections.
#pragma once

namespace tv {

class TMainForm;

// Registers "TDeleteNotesForm" and "TfQuantize"; their creation (after the roll) binds them.
void InstallPianoRollBatchWindows(TMainForm& main);

} // namespace tv
