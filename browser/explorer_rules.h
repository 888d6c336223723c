// The file browser page's rules without windows: the list filter of each file type, the text of
// the classic list's "Arrangement" column, and the folder and column width kept in the settings
// file between runs.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace tv::browser {

// The filter the classic list starts with.
inline constexpr const char* kExplorerDesignFilter = "*.mid;*midi;*.rmi;*.kar;*.tvarr;*.t2arr";
// The list filter of a file type: 1 MIDI and arrangements, 2 sound sources, otherwise all files.
const char* ExplorerTypeFilter(int fileTypes);

// The "Arrangement" column of an item: for a MIDI file the file name of its arrangement (found by
// findArr), followed by "@" when that arrangement holds MIDI data, and nothing when there is none;
// "-" for folders and every other file.
std::string ArrColumnText(const std::string& path, bool isFolder,
                          const std::function<std::string(const std::string&)>& findArr);

// Arrangements are read up to their [File] section only, and no further than this: a huge or
// binary file cannot hold up the list.
inline constexpr size_t kArrHeadLimit = 64 * 1024;
// [File] "Has midi data" of an arrangement's text; false for text with a NUL byte (binary).
bool ArrHasMidiData(std::string_view head);
bool ReadArrHasMidiData(const std::string& arrPath);

// What [Files] keeps for the browser.
struct ExplorerSetup {
    std::string Folder;    // "Explorer", else "MidiPath", else the data folder
    int ColumnWidth = 300; // "Explorer column width", in 96-dpi units
};
ExplorerSetup GetSavedFolder(const std::string& iniFileName, const std::string& dataFolder);
// Writes "Explorer" (when folder is not empty) and, when width96 is not negative, "Explorer
// column width".
void SaveExplorerSetup(const std::string& iniFileName, const std::string& folder, int width96);

// A width in 96-dpi units on a screen of this scale, and back (rounded to nearest).
int ScaledColumnWidth(int width96, double scale);
int UnscaledColumnWidth(int pixels, double scale);

} // namespace tv::browser
