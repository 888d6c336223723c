// The piano roll's controller lane (TDrawCCFrame) in the program: registered as a long-lived
// window on the roll's "Controllers" page and bound to the main window, the event list and the
// track commands.
#pragma once

namespace tv {

class TMainForm;

void InstallControllerLaneWindows(TMainForm& main);

} // namespace tv
