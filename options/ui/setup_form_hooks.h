// What the options dialog asks of the windows around it (main window, tray, menus, floating
// play controls, level meters, track grid, piano roll). A window that does not exist leaves
// its hook empty and the dialog goes on without it.
#pragma once
#include "options/settings_saver.h"

#include <functional>
#include <optional>
#include <string>

namespace tv {

struct SetupFormHooks {
    OptionsSaveHooks Save;
    // Main-window menu captions.
    std::function<void(const std::string&)> HintsMenuCaption;
    std::function<void(const std::string&)> PlayControlsMenuCaption;
    // The channel base changed: level meters renumber, the track grid repaints.
    std::function<void()> ChannelNumbersChanged;
    // Piano roll: its dark-keys value (read when the dialog shows), and the changes.
    std::function<std::optional<bool>()> PianoRollDarkKeys;
    std::function<void(bool dark)> SetPianoRollDarkKeys;
    std::function<void(bool dragAllowed)> MarkerDragMode;
    // The floating play controls: hidden while the dialog shows, shown after when wanted.
    std::function<void(bool shown)> ShowPlayControls;
    // A song render is playing (the play-time settings are then locked).
    std::function<bool()> Playing;
    // The ports page rebuilds its device lists.
    std::function<void()> RefillPortLists;
    // The options changed (load, save or a control): the program takes its copy.
    std::function<void()> OptionsChanged;
};

} // namespace tv
