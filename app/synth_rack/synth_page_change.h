// SynthPageControlChange: what follows a page change of the Synth page control (also after
// the right-view and float commands and a track selection): the float button's enabling and
// the focused track's plug-in editor docked on "Preset data" or floating elsewhere.
#pragma once
#include <functional>

namespace tv {

class TMainForm;

// Calls into windows that land later; each rests until installed.
struct SynthPageHooks {
    std::function<void()> HideGigaDims = [] {}; // the GigaSampler dimension window
    std::function<void(bool shown)> ShowLayers = [](bool) {
    };                                          // the layers form, refilled when shown
    std::function<void()> ShowGigaDims = [] {}; // the splits form's dimension window
};
SynthPageHooks& SynthPagesHooks();

// Runs the change handler after each page change and after a track selection that concerns
// the data pages.
void InstallSynthPageChange(TMainForm& main);
// withSender: the focused track; without: the track the grid selected last.
void SynthPageControlChange(TMainForm& main, bool withSender);
// "Show tab in separate window" of the Synth page control, on or off.
void SetShowTabEnabled(TMainForm& main, bool enabled);

} // namespace tv
