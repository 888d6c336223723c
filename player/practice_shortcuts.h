// The practice window's shortcut file "Pontaro shortcuts.txt" without windows: the numbered
// commands with their designed keys, the file's lines (a name, a comma and a shortcut text),
// the copy of the shipped file into the data folder, and writing the lines back.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class MemIniFile;

inline constexpr const char* kPracticeShortcutFile = "Pontaro shortcuts.txt";
inline constexpr const char* kPracticeShortcutSection = "Shortcuts";
inline constexpr int kPracticeCommandCount = 23;

struct PracticeCommand {
    const char* Name;
    const char* Keys; // portable shortcut text
};
// Command n's caption and designed keys; 0 closes the window.
const std::array<PracticeCommand, kPracticeCommandCount>& PracticeCommands();

struct PracticeShortcutLine {
    int Key = 0; // the line's key, the command number
    std::string Name;
    std::string Keys; // without the blanks around it
};

// A line's value split at the comma; none unless it gives exactly two parts.
std::optional<PracticeShortcutLine> SplitPracticeShortcut(int key, std::string_view value);
// The shortcut text the file gives a command; none when its line is missing or does not split.
std::optional<std::string> PracticeShortcutOf(const MemIniFile& file, int command);
// The dialog's lines: "Count" keys from 0, ending at the first empty one; lines that do not
// split are left out.
std::vector<PracticeShortcutLine> PracticeShortcutLines(const MemIniFile& file);
// Each line written back under its own key; "Count" stays as it is.
void WritePracticeShortcuts(MemIniFile& file, const std::vector<PracticeShortcutLine>& lines);

// The data folder's shortcut file, copied from the program folder first when it is missing;
// empty (and logged) when neither folder has one.
std::string PracticeShortcutFile(const std::string& dataFolder, const std::string& appFolder);

} // namespace tv
