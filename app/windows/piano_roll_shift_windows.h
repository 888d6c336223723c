// The piano roll's "Edit track" page and key and scale panel in the program: a shift's moved
// play range shown in the Synth Rack, the scale root passed to the scale tuning, the "Scale
// Tuning" window, and the saved shift settings loaded when a song opens.
#pragma once

namespace tv {

class TMainForm;
class TPianoRollForm;

void BindShiftAndScale(TMainForm& main, TPianoRollForm& roll);
// The song's open loads the saved shift settings without telling when none are saved.
void LoadShiftSettingsAtOpen(TMainForm& main);

} // namespace tv
