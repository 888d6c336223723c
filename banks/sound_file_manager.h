// The sound-file manager without its window: the list of folders holding sound files (program
// INI "Sound File Folders"), the search of those folders for a program or drum kit with
// headers-only opens, and the known-files cache it fills.
#pragma once
#include "banks/known_files_cache.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tv {

// One file's bank that has the program searched for.
struct TSearchRow {
    uint16_t Bank = 0;
    std::string PresetName, FileName, Path;
};

class TSoundFileManager {
public:
    std::string IniFileName;
    std::vector<TSoundFolder> Folders;
    int32_t sortCol = -1;
    TKnownFilesCache Cache;
    // Run after a folder was added or dropped (the override table rereads its rows).
    std::function<void()> FoldersChanged;

    // Folders (missing ones dropped) and the cache from the program INI.
    void Load();
    // The marker "\**\..." ends the text of a folder searched with its subfolders.
    static std::string FolderText(const TSoundFolder& folder);
    static bool SupportedSoundSourceType(const std::string& fileName);

    bool SearchForFile(std::string& FileName) const { return Cache.SearchForFile(FileName); }
    // The default SoundFont when it has bank:program (with the preset name), else the first
    // cached file that has it (PresetName left empty).
    bool FindDefBankPreset(uint8_t bnk, uint8_t prst, const std::string& defSf2,
                           std::string& SoundFont, std::string& PresetName) const;
    bool SaveKnowSf2FolderFiles() const;
    // The first folder, unchanged when there is none.
    void GetFirstFolder(std::string& Folder) const;

    // Every checked folder searched for the program in banks 0..127 (melodic) or bank 128.
    // Files listed in "Bad SF files" are skipped; files that cannot be opened are added there.
    std::vector<TSearchRow> SearchFolders(uint8_t program, bool melodic);

    // Folder edits, written to the INI at once. False when the folder is already listed.
    bool AddFolder(const std::string& path, bool subfolders);
    void DropFolder(size_t index);
    void ToggleHidden(size_t index);
    void SetSortColumn(int32_t column);

private:
    void WriteFolder(const TSoundFolder& folder) const;
};

} // namespace tv
