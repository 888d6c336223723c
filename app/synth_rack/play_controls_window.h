// The floating play controls in the program: registered among the long-lived windows, fed by
// the transport and the Synth Rack, shown from the View menu, the options and at start.
#pragma once

namespace tv {

class TMainForm;

void InstallPlayControls(TMainForm& main);
// View "Play controls" (with a sender the options' box is inverted first) and start-up.
void Playcontrols1Click(TMainForm& main, bool fromMenu);

} // namespace tv
