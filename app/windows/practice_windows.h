// The practice window in the program: View > "Pontaro system" creates it on first use and
// shows it modally; the Synth Rack's position display and the play end reach it, and the main
// window's change flags ask whether it is shown.
#pragma once

namespace tv {

class TMainForm;

void InstallPracticeWindow(TMainForm& main);

} // namespace tv
