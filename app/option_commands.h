// Small option commands of the main window's menus: "Save with MIDI data", "Renumber all"
// and the scripts' "Help".
#pragma once
#include <string>

namespace tv {

class TMainForm;

void InstallOptionCommands(TMainForm& form);

// "Save with MIDI data": flips the mark, then offers to save the arrangement.
void mnuSaveMIDIinArrClick(TMainForm& form);
// "Renumber all": the tracks' channels from 0 on, the grid repainted.
void mnuRenumberAllClick(TMainForm& form);
// "Help": the program folder's "AboutScripts.pdf" in the desktop's viewer; false when there is
// none.
bool mnuScriptHelpClick(const std::string& programFolder);

} // namespace tv
