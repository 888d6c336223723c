// The override editor in the program: its creation with the table's hooks, the "Define Default
// SoundFont Overrides" command that shows it, and the tracks looked up again when it closes.
#pragma once

namespace tv {

class TMainForm;

// Registers "TSf2OverrideForm" and fills AuxiliaryWindows().ShowOverrides.
void InstallOverrideWindow(TMainForm& main);

} // namespace tv
