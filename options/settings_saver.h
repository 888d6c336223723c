// Saves the program options to the settings file in the dialog's order. Each group of keys is
// written as one whole-file update; a group that cannot be written shows "Cannot save settings
// to Tonvale.ini!" and the later groups are still written. The effects that take hold at Save
// (tray icon, menu icons, caption, play controls, piano-roll scroll modes) go through hooks.
#pragma once
#include "options/program_options.h"

#include <functional>
#include <string>

namespace tv {

class MemIniFile;

// The windows that take the saved choices; a missing window is an empty hook.
struct OptionsSaveHooks {
    std::function<void(bool onTop)> PlayControlsOnTop;
    // The tray icon is active exactly when minimizing to the tray; the menu item follows.
    std::function<void(bool toTray)> MinimizeToTray;
    std::function<void(bool shown)> MenuIcons;
    std::function<void()> RefreshCaption;
    std::function<void(int scrollTo, int smoothMode)> PianoRollScrollModes;
};

struct OptionsSaveTarget {
    std::string IniFileName;
    std::string RegistryFileName; // the registry stand-in
    std::string ConfigFile;       // the settings file to use at the next start
};

// Writes every group; false when any group could not be written (the user has been told).
bool SaveProgramOptions(const ProgramOptions& o, const OptionsSaveTarget& target,
                        const OptionsSaveHooks& hooks);

// [Pianoroll] "Scroll smooth mode" and "Scroll mode".
void WriteScrollModes(MemIniFile& ini, const ProgramOptions& o);

} // namespace tv
