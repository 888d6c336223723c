// The song model's and the plug-in registry's view of the Synth Rack's effect chains: unsaved
// effect programs, re-created arrangement effects, the default chains of a song without
// arrangement, the idle timer paused while plug-ins open, and effects removed from the
// registry leaving every chain. Everything else of the song's plug-ins goes to the registry.
#pragma once

namespace tv {

class TMainForm;
class TSetupForm1;

// Makes the main window's plug-in slice and the registry's chain hooks reach the rack's
// effects panel (when there is one).
void InstallEffectChainHooks(TMainForm& main, TSetupForm1& form);

} // namespace tv
