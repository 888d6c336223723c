// The settings the main window reads while it is created: the table of window and audio-
// output values, the version check, the default SoundFont and MIDI folder, the voice-limit
// values and the older-dialogs switch, and the whole creation block that ties them together.
#pragma once
#include "app/startup/startup_state.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tv {

class MemIniFile;

// Values of the settings table that windows apply.
struct MainWindowSettings {
    int32_t MixerPanelWidth = 145; // unscaled; values below 2 become 145
    bool HideMixerPanel = false;
    int32_t WindowState = 2; // 0 normal, 1 minimized, 2 maximized
    bool ShowHints = true;
    std::vector<std::string> RecentFiles; // existing files of "Most recent files"
    bool ReadMidiFromArr = true;
    bool ShowMiniPianoroll = true;
    bool MoveToolbar = true;
    bool VerticalScrollbar = false;
};

// The window part of the table, in the table's order; audio-output values go to s.
MainWindowSettings ReadMainWindowSettings(const MemIniFile& ini, StartupState& s);

// [Files] "Tonvale2 Version" older than versionString: FirstRun and the new version written.
void CheckSettingsVersion(MemIniFile& ini, StartupState& s, const std::string& versionString);

// DefSf2FileName (the GM bank when it exists, then [Files] "Default SoundFont") and MidiPath
// ([Files] "MidiPath", default arrFolder).
void ReadDefaultSoundFontAndMidiPath(const MemIniFile& ini, StartupState& s,
                                     const std::string& arrFolder);

// Values of the voice-limit box items: -1 for the first and the last item, the others their
// text as a number with blanks and commas removed. tag := the value before the last item.
std::vector<int32_t> VoiceLimitValues(const std::vector<std::string>& items, int32_t& tag);
// The items of the voice-limit box.
const std::vector<std::string>& VoiceLimitItems();

// The older dialog variants: only when the first command-line argument is "OSisXP".
bool DecideXPMode(const std::string& firstArgument);

// What the creation block needs from outside; tests replace the probes.
struct StartupInputs {
    std::string AppFolder;   // empty: the executable's folder
    std::string AppDataBase; // empty: the XDG data home
    std::string DocumentsFolder;
    std::string FirstArgument;
    double Today = 0; // 0: today
    std::vector<std::string> MountRoots;
    bool HaveMountRoots = false; // false: the mount table
    std::vector<std::string> SystemSoundFontFolders;
    bool HaveSoundFontFolders = false;
    std::function<std::vector<std::string>()> SerialPorts; // null: the system's
};

struct StartupOutcome {
    MainWindowSettings Window;
    bool SettingsRead = false; // the settings block ran to its end
    bool Terminate = false;    // IniNotFound: the program must end
};

// The settings block of the main window's creation: folders, settings-file choice, the
// settings table, version check, GM bank, default SoundFont, serial ports; then XPMode. An
// exception inside the block is logged as "FormCreate Exception " + message and start-up
// goes on.
StartupOutcome RunStartupSettings(const StartupInputs& in);

} // namespace tv
