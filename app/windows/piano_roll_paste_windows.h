// The piano roll's paste dialog (TPastePosForm) in the program: created over the roll, and the
// clipboard check the main window runs each time the program becomes active.
#pragma once

namespace tv {

class TMainForm;

// Registers "TPastePosForm"; its creation (after the roll) binds it to the roll.
void InstallPianoRollPaste(TMainForm& main);

} // namespace tv
