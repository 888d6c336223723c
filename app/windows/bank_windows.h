// The sound banks' windows in the program: the "Preset data" and "Instruments" pages of the
// Synth page control, the GigaSampler dimension windows, and the sound assignment's display
// slice that shows a track's preset in them.
#pragma once

namespace tv {

class TMainForm;

// Registers "TLayersForm2", "TSplitsForm2", "TfGigaDims" and "TfUseGigaDims", fills the Synth
// page hooks and gives the sound assignment the program's display slice.
void InstallBankWindows(TMainForm& main);

} // namespace tv
