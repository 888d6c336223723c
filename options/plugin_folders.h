// The plug-in folder lists of the options' plug-in pages: one line per folder, ending in the
// subfolder mark when the folder's subfolders are scanned too, kept in [VST Folders] and
// [VSTI Folders] as folder = 1/0. Also which listed plug-ins a dropped folder takes along.
#pragma once
#include "vst/registry/vst_record.h"

#include <string>
#include <string_view>
#include <vector>

namespace tv {

class MemIniFile;

inline constexpr std::string_view kVstFoldersSection = "VST Folders";
inline constexpr std::string_view kVstiFoldersSection = "VSTI Folders";

// One line of a folder list; Object is 1 when the subfolders are included.
struct FolderLine {
    std::string Text;
    int Object = 0;
    bool operator==(const FolderLine&) const = default;
};
using FolderList = std::vector<FolderLine>;

// The line of a folder, with the subfolder mark when subfolders are included.
FolderLine MakeFolderLine(const std::string& folder, bool subfolders);
// The folder of a line without its mark.
std::string FolderOfLine(const std::string& line);

// Every key becomes a line whose object is its value; 1 appends the mark unless present.
FolderList ReadFolderSection(const MemIniFile& ini, std::string_view section);
// Erases the section and writes every line without its mark, 1 exactly when it had one.
void WriteFolderSection(MemIniFile& ini, std::string_view section, const FolderList& list);
// Writes the section to the settings file itself; false when the file could not be written.
bool StoreFolderSection(const std::string& iniFileName, std::string_view section,
                        const FolderList& list);

// The index of the line with exactly this text, -1 when none.
int IndexOfFolderLine(const FolderList& list, const std::string& text);

// Marks Selected on exactly the records in the folder of line (and below it when the line
// includes subfolders); ignoreCase compares the folders without regard to letter case.
// Answers how many were marked.
int SelectRecordsOfFolder(TVstRecordList& records, const FolderLine& line, bool ignoreCase);

} // namespace tv
