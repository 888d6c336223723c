// The arrangement entries of the open button's menu: the ".t2arr" and ".tvarr" files of the
// arrangement folder and of its direct subfolders, ordered and grouped as the menu shows them.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tv {

// Menu tags of the generated entries.
enum ArrMenuTag {
    kFolderSubmenu = 0,
    kLetterSubmenu = 2,
    kRecentFile = 3,
    kArrangementFile = 4,
    kAlternativeFile = 5
};

struct ArrMenuEntry {
    int Tag = kArrangementFile;
    std::string Caption;               // file name with "&" doubled, folder name, or "A ..."
    std::string Path;                  // file entries only
    std::vector<ArrMenuEntry> Entries; // submenus only
};

struct ArrMenu {
    std::vector<ArrMenuEntry> Entries;
    int Count = 0; // file entries
};

// A file's menu caption: its name with every "&" doubled so that it is shown.
std::string MenuCaption(const std::string& path);

// The generated entries; nothing when the folder does not exist. Subfolder files go into a
// submenu per subfolder, the folder's own files into letter submenus when letters is set.
// Each folder lists its ".t2arr" files, then its ".tvarr" files, each group by name
// (case-insensitive) or, unless letters is set, newest first.
std::optional<ArrMenu> BuildArrangementMenu(const std::string& arrFolder, bool byName,
                                            bool letters);

} // namespace tv
