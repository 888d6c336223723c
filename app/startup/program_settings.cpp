/*
 * Reads the main window's start-up values from the settings file and turns the voice-limit texts
 * into numbers. ReadMainWindowSettings returns the window values and, on the way, writes the audio
 * folder to s and the output choice to out. VoiceLimitValues works by position in the list, so it
 * fits a list laid out like that of VoiceLimitItems.
 */
#include "app/startup/program_settings.h"

#include "core/common.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"

namespace tv {

MainWindowSettings ReadMainWindowSettings(const MemIniFile& ini, StartupState& s,
                                          AudioOutputChoice& out) {
    MainWindowSettings w;
    w.MixerPanelWidth = ini.ReadInteger("Options", "Mixer Panel Width", 145);
    if (w.MixerPanelWidth < 2) w.MixerPanelWidth = 145;
    w.HideMixerPanel = ini.ReadBool("Options", "Hide Mixer Panel", false);
    w.UserMixerValues = ini.ReadString("Options", "User mixer values", "");

    s.AudioFilesPath = ini.ReadString("Files", "AudioFilesPath");
    // A stored folder that no longer exists is dropped; one that does gets a trailing "/", so file
    // names can be appended directly.
    if (!s.AudioFilesPath.empty()) {
        if (!DirectoryExists(s.AudioFilesPath))
            s.AudioFilesPath.clear();
        else if (s.AudioFilesPath.back() != '/')
            s.AudioFilesPath += '/';
    }
    w.WindowState = ini.ReadInteger("Options", "Window state", 2);
    w.ShowHints = ini.ReadBool("Options", "Show hints", true);
    // The entries' keys are "0" to Count - 1, and a zero or negative Count reads none. Files that
    // are gone are skipped, so an index in RecentFiles may differ from the key in the file.
    const int32_t count = ini.ReadInteger("Most recent files", "Count", 0);
    for (int32_t i = 0; i < count; ++i) {
        const std::string path = ini.ReadString("Most recent files", std::to_string(i));
        if (!path.empty() && FileExists(path)) w.RecentFiles.push_back(path);
    }
    w.ReadMidiFromArr = ini.ReadBool("Options", "Read MIDI from arrangement", true);
    w.ShowMiniPianoroll = ini.ReadBool("Options", "Show mini pianoroll", true);
    w.MoveToolbar = ini.ReadBool("Options", "Move Toolbar", true);
    w.VerticalScrollbar = ini.ReadBool("Options", "Vertical Scrollbar", false);

    // The "Audio Output" key wins whenever it exists, even when it holds false; "Files" is only
    // the fallback.
    out.SkipConverted = ini.ValueExists("Audio Output", "Skip converted")
                            ? ini.ReadBool("Audio Output", "Skip converted", false)
                            : ini.ReadBool("Files", "Skip converted", false);
    out.DestFolderType = ini.ReadInteger("Audio Output", "Dest folder type", 0);
    // For other types the folder already in out stays as it is, as it does when type 2 has no
    // stored name.
    if (out.DestFolderType == 2)
        out.OutputFolder = ini.ReadString("Audio Output", "Dest folder name", out.OutputFolder);
    out.VBRPreset = ini.ReadInteger("Audio Output", "VBR type", 0);
    return w;
}

std::string FirstRunSong(const std::string& appFolder) {
    const std::string demo = appFolder + "33H_R&P.MID";
    return FileExists(demo) ? demo : std::string();
}

const std::vector<std::string>& VoiceLimitItems() {
    // The first and the last item must stay the unlimited ones, since VoiceLimitValues gives -1 to
    // both ends without reading their text.
    static const std::vector<std::string> items = {
        "No limit", "100",   "150",   "200",    "250",    "300",     "400",
        "500",      "1 000", "5 000", "10 000", "50 000", "100 000", "No limit"};
    return items;
}

std::vector<int32_t> VoiceLimitValues(const std::vector<std::string>& items, int32_t& tag) {
    std::vector<int32_t> values(items.size(), -1);
    // Writing the bound as i + 1 < size() keeps an empty list from wrapping size() - 1 around to a
    // huge number.
    for (size_t i = 1; i + 1 < items.size(); ++i) {
        std::string digits;
        for (char c : items[i])
            if (c != ' ' && c != ',') digits += c;
        // "1 000" is collected as "1000" and stored as 1000.
        values[i] = ToInt(digits);
    }
    // For the items above this is 100000, the largest real limit. A list of two items yields the
    // first one's -1, and a shorter list -1 as well.
    tag = items.size() >= 2 ? values[items.size() - 2] : -1;
    return values;
}

} // namespace tv
