// A dialog's favourite folders: the list its favourites menu shows, where cycling continues,
// and their store in the settings file (section named by the dialog, keys "0", "1", ... in menu
// order, each value a folder without trailing "/"). Menu positions: 0 "Add current folder",
// 1 a separator, 2.. the folders, then a separator and "Remove / sort ...".
#pragma once
#include <string>
#include <vector>

namespace tv::browser {

class FavouriteFolders {
public:
    // Menu position of the first folder item.
    static constexpr int kFirstFolder = 2;

    // section empty: a dialog without favourites (nothing is read or stored).
    FavouriteFolders(std::string iniFileName, std::string section);

    const std::string& Section() const { return section_; }
    const std::vector<std::string>& Folders() const { return folders_; }
    // Menu position of the favourite visited last.
    int Ix() const { return ix_; }
    // The checked folder's row, or -1.
    int CheckedRow() const { return checked_; }

    // Appends every stored folder that exists; keys of vanished folders are deleted from the
    // settings file.
    void CreateFavMenu();
    // Adds the folder as the last favourite and checks it, then stores the list; false when
    // the folder is empty, missing or listed already.
    bool AddFolder(const std::string& folder);
    // Rewrites the section from the list.
    void SaveFolderList() const;
    // The favourite at row was clicked: its folder, which becomes the visited one.
    const std::string& Visit(int row);
    // The clicked favourite's folder is gone: its item goes (its key at the next build).
    void Forget(int row);
    // The row the favourites button goes to next, or -1 when there is nothing to cycle.
    int NextRow() const;
    // Checks the first favourite equal to folder (trailing "/" ignored); its row, or -1.
    int CheckFolder(const std::string& folder);
    // The folder list after "Manage favorite folders" was confirmed: stored in this order and
    // read back.
    void Replace(const std::vector<std::string>& folders);

    // A folder as its menu item shows it: every "&" doubled.
    static std::string Caption(const std::string& folder);

private:
    std::string iniFileName_;
    std::string section_;
    std::vector<std::string> folders_;
    int ix_ = 0; // no favourite visited yet: cycling starts at the first
    int checked_ = -1;
};

} // namespace tv::browser
