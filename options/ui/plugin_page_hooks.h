// What the options' plug-in pages ask of the program around them. A hook left empty takes the
// behaviour written beside it.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace tv {

class TVSTPlugin;

struct PluginPageHooks {
    // The folder dialog: the chosen folder, empty when cancelled. Empty: the system's dialog.
    std::function<std::string(const std::string& title, const std::string& start)> ChooseFolder;
    // The Synth Rack's current effect chain; nothing when there is no rack.
    std::function<std::optional<int>()> EffectChain;
    // Adds an opened effect to a chain of the rack (replace mode, checked, program 0, no
    // editor position, in the check list, visible, mix 50).
    std::function<void(int bus, const std::string& name, TVSTPlugin& effect)> AddToChain;
    // The chains changed: a running song render or live engine takes them.
    std::function<void()> EffectChainsChanged;
    // The program's plug-in folder, where choosers start when no folder is selected.
    std::string VSTFolder;
    // The file dialogs' variant.
    bool XPMode = false;
};

} // namespace tv
