// The piano roll's chord panel (TfChordExtra) and keyboard strip in the program: the panel's
// registration, the chord file, the live engine the strip sounds through and its key hint.
#pragma once

namespace tv {

class TMainForm;
class TPianoRollForm;

// Registers "TfChordExtra".
void InstallChordPanel(TMainForm& main);
// Binds the roll's chord drawing and keyboard strip; reads the chord file when it is chosen.
void BindPianoRollKeys(TMainForm& main, TPianoRollForm& roll);

} // namespace tv
