/*
 * Finds the shortcut file, reads its numbered lines and writes them back. SplitPracticeShortcut
 * parses a value for both the single lookup and the full list, and WritePracticeShortcuts joins
 * name and keys with a comma again. A command's number is its index in PracticeCommands and also
 * its key in the file.
 */
#include "player/practice_shortcuts.h"

#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/text_codec.h"

namespace tv {

const std::array<PracticeCommand, kPracticeCommandCount>& PracticeCommands() {
    // Order matters: reordering entries would attach the numbers in existing files to other
    // commands. Indices 1 to 9 match the space they set.
    static const std::array<PracticeCommand, kPracticeCommandCount> commands{{
        {"Close (ESC)", "Ctrl+Alt+."},
        {"Set space = 1", "1"},
        {"Set space = 2", "2"},
        {"Set space = 3", "3"},
        {"Set space = 4", "4"},
        {"Set space = 5", "5"},
        {"Set space = 6", "6"},
        {"Set space = 7", "7"},
        {"Set space = 8", "8"},
        {"Set space = 9", "9"},
        {"Next Bar", "Ctrl+Alt+Right"},
        {"Next Beat", "Ctrl+Alt+Down"},
        {"Previous Bar", "Ctrl+Alt+Left"},
        {"Previous Beat", "Ctrl+Alt+Up"},
        {"Copy playback pos to 'From'", "Alt+A"},
        {"Copy playback pos to 'To'", "Alt+S"},
        {"Copy 'To' to 'From'", "Ctrl+C"},
        {"Play/Stop", "P"},
        {"Pause/Continue", "E"},
        {"Repeat/Break", "R"},
        {"Change 'From' values", "F"},
        {"Change 'To' values", "T"},
        {"Change both 'From' and 'To'", "B"},
    }};
    return commands;
}

std::optional<PracticeShortcutLine> SplitPracticeShortcut(int key, std::string_view value) {
    const size_t comma = value.find(',');
    // "Next Bar,Ctrl+Alt+Right" splits, but a shortcut on the comma key itself, such as
    // "Play/Stop,Ctrl+,", has two commas and is rejected. With nothing after the comma, Keys is
    // empty.
    if (comma == std::string_view::npos || value.find(',', comma + 1) != std::string_view::npos)
        return std::nullopt;
    return PracticeShortcutLine{key, std::string(value.substr(0, comma)),
                                std::string(TrimLine(value.substr(comma + 1)))};
}

std::optional<std::string> PracticeShortcutOf(const MemIniFile& file, int command) {
    const std::string key = std::to_string(command);
    if (!file.ValueExists(kPracticeShortcutSection, key)) return std::nullopt;
    auto line = SplitPracticeShortcut(command, file.ReadString(kPracticeShortcutSection, key));
    if (!line) return std::nullopt;
    // May be an empty text, which differs from none: the line exists but gives the command no
    // keys.
    return line->Keys;
}

std::vector<PracticeShortcutLine> PracticeShortcutLines(const MemIniFile& file) {
    std::vector<PracticeShortcutLine> lines;
    const int count = file.ReadInteger(kPracticeShortcutSection, "Count", 0);
    for (int i = 0; i < count; ++i) {
        const std::string value = file.ReadString(kPracticeShortcutSection, std::to_string(i));
        // Also bounds the loop when "Count" is larger than the number of lines present.
        if (value.empty()) break;
        if (auto line = SplitPracticeShortcut(i, value)) lines.push_back(std::move(*line));
    }
    return lines;
}

void WritePracticeShortcuts(MemIniFile& file, const std::vector<PracticeShortcutLine>& lines) {
    for (const PracticeShortcutLine& line : lines)
        file.WriteString(kPracticeShortcutSection, std::to_string(line.Key),
                         line.Name + "," + line.Keys);
}

std::string PracticeShortcutFile(const std::string& dataFolder, const std::string& appFolder) {
    // The names are joined without a separator, so both folders must end with one. An existing
    // file is returned before any copy, which keeps the user's changes.
    const std::string file = dataFolder + kPracticeShortcutFile;
    if (FileExists(file)) return file;
    const std::string shipped = appFolder + kPracticeShortcutFile;
    if (FileExists(shipped) && CopyFile(shipped, file)) return file;
    ods("Cannot copy \"%s\" to \"%s\"", shipped.c_str(), file.c_str());
    return {};
}

} // namespace tv
