// The settings the main window reads while it is created: the table of window and audio-
// output values, the demo song of a first start and the voice-limit values.
#pragma once
#include "app/startup/startup_state.h"
#include "browser/output_file_choice.h"

#include <cstdint>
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
    std::string UserMixerValues; // "%d|%d|%d|%d|%d" as stored
};

// The window part of the table, in the table's order; the audio files' folder goes to s, the
// play lists' destination and the VBR type to out.
MainWindowSettings ReadMainWindowSettings(const MemIniFile& ini, StartupState& s,
                                          AudioOutputChoice& out);

// The demo song of a first start: the program folder's "33H_R&P.MID", or empty.
std::string FirstRunSong(const std::string& appFolder);

// Values of the voice-limit box items: -1 for the first and the last item, the others their
// text as a number with blanks and commas removed. tag := the value before the last item.
std::vector<int32_t> VoiceLimitValues(const std::vector<std::string>& items, int32_t& tag);
// The items of the voice-limit box.
const std::vector<std::string>& VoiceLimitItems();

} // namespace tv
