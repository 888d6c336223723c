// The piano roll (TPianoRollForm) in the program: its registration into the "&2 Pianoroll"
// page, its float and dock, the grid's selection and the opened song it follows, its solo play
// and dark-key option, and what it leaves in the settings at close.
#pragma once
#include <optional>

namespace tv {

class PianoRollPlayHost;
class TMainForm;
class TPianoRollForm;

// Registers "TPianoRollForm" and binds it into the main window.
void InstallPianoRollWindows(TMainForm& main);
// The roll, or null while it does not exist.
TPianoRollForm* PianoRollOf(TMainForm& main);
// The play request's view of the roll; null while it does not exist.
PianoRollPlayHost* PianoRollPlayHostOf(TMainForm& main);
// Frees the roll (its destruction writes its settings) before the main window goes.
void FreePianoRoll(TMainForm& main);
// "Show dark keys" for the settings at close; none while the roll does not exist.
std::optional<bool> PianoRollDarkKeys(TMainForm& main);

} // namespace tv
