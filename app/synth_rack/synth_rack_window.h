// The Synth Rack in the program: docked on the Synth page control's first page, its registration
// among the long-lived windows, the song length from the beat-time table and the floating
// place restored at start.
#pragma once
#include "app/startup/close_settings.h"

#include <optional>

namespace tv {

class TMainForm;
class SynthRackPlayHost;

// Registers the Synth Rack's factory with the main window.
void InstallSynthRack(TMainForm& main);
// The Synth Rack's play controls for a play request, null while it does not exist.
SynthRackPlayHost* SynthRackPlayHostOf(TMainForm& main);
// Where the Synth Rack is at close ([Floating tabs] "Synth"): floating at its place, or docked
// with its last floating place; none while it does not exist.
std::optional<ToolWindowPlace> SynthRackPlace(TMainForm& main);

} // namespace tv
