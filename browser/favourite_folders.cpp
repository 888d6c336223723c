/*
 * Keeps a dialog's favourite folders in memory and mirrors them to one settings section. Two
 * positions are tracked separately: ix_ is a menu position that drives cycling, while checked_ is
 * a row in folders_. AddFolder and Replace store the list at once, whereas Forget changes memory
 * only.
 */
#include "browser/favourite_folders.h"

#include "browser/file_name_rules.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"

#include <algorithm>

namespace tv::browser {

FavouriteFolders::FavouriteFolders(std::string iniFileName, std::string section)
    : iniFileName_(std::move(iniFileName)), section_(std::move(section)) {
    CreateFavMenu();
}

// Appends without clearing, so folders_ must be empty beforehand, as it is in the constructor and
// in Replace.
void FavouriteFolders::CreateFavMenu() {
    if (section_.empty()) return;
    MemIniFile ini(iniFileName_);
    bool vanished = false;
    // A folder holding "=" keeps everything after the key's "=" (the reader splits there once).
    for (const auto& [key, value] : ini.ReadSectionValues(section_)) {
        if (value.empty()) continue;
        if (DirectoryExists(value)) {
            folders_.push_back(WithoutTrailingSeparators(value));
        } else {
            ini.DeleteKey(section_, key);
            vanished = true;
        }
    }
    // The settings file is written only when a key was really deleted.
    if (vanished) ini.UpdateFile();
}

bool FavouriteFolders::AddFolder(const std::string& folder) {
    if (folder.empty() || !DirectoryExists(folder)) return false;
    const std::string trimmed = WithoutTrailingSeparators(folder);
    // Stored folders are trimmed too, so "/a/" is recognised as a duplicate of "/a".
    if (std::find(folders_.begin(), folders_.end(), trimmed) != folders_.end()) return false;
    folders_.push_back(trimmed);
    checked_ = static_cast<int>(folders_.size()) - 1;
    SaveFolderList();
    return true;
}

void FavouriteFolders::SaveFolderList() const {
    if (section_.empty()) return;
    MemIniFile ini(iniFileName_);
    // Without erasing first, shrinking from three folders to two would leave the old key "2"
    // behind.
    ini.EraseSection(section_);
    for (size_t i = 0; i < folders_.size(); ++i)
        ini.WriteString(section_, std::to_string(i), folders_[i]);
    ini.UpdateFile();
}

const std::string& FavouriteFolders::Visit(int row) {
    ix_ = row + kFirstFolder;
    checked_ = row;
    return folders_.at(static_cast<size_t>(row));
}

void FavouriteFolders::Forget(int row) {
    if (row < 0 || row >= static_cast<int>(folders_.size())) return;
    folders_.erase(folders_.begin() + row);
    // Rows after the removed one move up: with row 1 gone, a checked row 3 becomes 2. A check on
    // the removed row itself is lost.
    if (checked_ == row) checked_ = -1;
    if (checked_ > row) --checked_;
}

int FavouriteFolders::NextRow() const {
    if (folders_.empty()) return -1;
    // With two folders at positions 2 and 3, ix_ 0 leads to row 0, ix_ 2 to row 1, and ix_ 3 wraps
    // back to row 0.
    int next = ix_ + 1;
    if (next < kFirstFolder || next >= kFirstFolder + static_cast<int>(folders_.size()))
        next = kFirstFolder;
    return next - kFirstFolder;
}

int FavouriteFolders::CheckFolder(const std::string& folder) {
    const std::string trimmed = WithoutTrailingSeparators(folder);
    const auto it = std::find(folders_.begin(), folders_.end(), trimmed);
    checked_ = it == folders_.end() ? -1 : static_cast<int>(it - folders_.begin());
    return checked_;
}

void FavouriteFolders::Replace(const std::vector<std::string>& folders) {
    folders_ = folders;
    // Saving reads folders_, so the new list is assigned first. It is then cleared because
    // CreateFavMenu appends, and the read back drops folders that do not exist.
    SaveFolderList();
    folders_.clear();
    checked_ = -1;
    if (folders.empty())
        ix_ = kFirstFolder;
    else
        CreateFavMenu();
}

std::string FavouriteFolders::Caption(const std::string& folder) {
    std::string out;
    for (char c : folder) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

} // namespace tv::browser
