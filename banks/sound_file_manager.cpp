/*
 * Keeps the list of sound-file folders in step with one INI section and searches those folders for
 * files that hold a given program. Load fills Folders and passes them to the cache; SearchFolders
 * records what it reads there, FindDefBankPreset falls back on it, and SaveKnowSf2FolderFiles
 * writes it out. Folder edits change the list and the INI together, and adding or dropping one
 * also empties the cached presets. IniFileName must be set before any of this.
 */
#include "banks/sound_file_manager.h"

#include "banks/file_presets.h"
#include "core/common.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/ui_host.h"

namespace tv {

namespace {

constexpr const char* kFolders = "Sound File Folders";
constexpr const char* kBadFiles = "Bad SF files";
constexpr std::string_view kMarker = "\\**\\...";

} // namespace

std::string TSoundFileManager::FolderText(const TSoundFolder& folder) {
    return folder.Subfolders ? folder.Path + std::string(kMarker) : folder.Path;
}

bool TSoundFileManager::SupportedSoundSourceType(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = fileName.substr(dot);
    for (const char* e : {".gig", ".dls", ".sf2", ".pat", ".sfz"})
        if (SameFileName(ext, e)) return true;
    return false;
}

void TSoundFileManager::Load() {
    const MemIniFile ini(IniFileName);
    Folders.clear();
    for (const auto& [key, value] : ini.ReadSectionValues(kFolders)) {
        // The section mixes folder paths with the "Sort type" setting, so that key must not be
        // taken for a folder. A missing folder is left out of the list, but its key stays in the
        // INI.
        if (key == "Sort type" || !DirectoryExists(key)) continue;
        // Bit 0 means subfolders and bit 1 means hidden, the reverse of Checked: 0 is a checked
        // folder without subfolders, 3 a hidden one with them. WriteFolder packs the same bits.
        const int bits = ini.ReadInteger(kFolders, key, 0);
        Folders.push_back({key, (bits & 1) != 0, (bits & 2) == 0});
    }
    sortCol = ini.ReadInteger(kFolders, "Sort type", -1);
    Cache.Load(ini, Folders);
}

bool TSoundFileManager::FindDefBankPreset(uint8_t bnk, uint8_t prst, const std::string& defSf2,
                                          std::string& SoundFont, std::string& PresetName) const {
    std::vector<TFilePreset> presets;
    if (ReadFilePresets(defSf2, presets))
        if (const auto* p = FindFilePreset(presets, bnk, prst)) {
            SoundFont = defSf2;
            PresetName = p->Name;
            return true;
        }
    // A hit in the cache sets SoundFont alone; PresetName is not touched here.
    if (const auto* entry = Cache.FindBankPreset(bnk, prst)) {
        SoundFont = entry->FileName;
        return true;
    }
    return false;
}

bool TSoundFileManager::SaveKnowSf2FolderFiles() const {
    if (Cache.Save(IniFileName)) return true;
    BadIniFile();
    return false;
}

void TSoundFileManager::GetFirstFolder(std::string& Folder) const {
    if (!Folders.empty()) Folder = Folders.front().Path;
}

std::vector<TSearchRow> TSoundFileManager::SearchFolders(uint8_t program, bool melodic) {
    std::vector<TSearchRow> rows;
    BusyCursor busy;
    DirectIniFile ini(IniFileName);
    const auto bad = ini.ReadSection(kBadFiles);
    auto isBad = [&](const std::string& file) {
        for (const auto& b : bad)
            if (b == file) return true;
        return false;
    };
    std::vector<TFilePreset> presets;
    for (const auto& folder : Folders) {
        if (!folder.Checked) continue;
        for (const auto& file : ListFiles(folder.Path, "*", folder.Subfolders)) {
            if (!SupportedSoundSourceType(file) || isBad(file)) continue;
            if (!ReadFilePresets(file, presets)) {
                ini.WriteInteger(kBadFiles, file, 1);
                continue;
            }
            // The file's whole preset list goes into the cache, not just the program searched for,
            // so later lookups of other programs profit too.
            TFilePresets entry{file, {}};
            for (const auto& p : presets)
                entry.Presets.push_back({p.Bank, p.Preset});
            Cache.Record(std::move(entry));
            // Drum kits run the loop once, for bank 128. A melodic file with the program in banks
            // 0 and 8 gives two rows.
            for (int b = melodic ? 0 : 128; b <= (melodic ? 127 : 128); ++b)
                if (const auto* p = FindFilePreset(presets, b, program))
                    rows.push_back(
                        {static_cast<uint16_t>(b), p->Name, ExtractFileName(file), file});
            Ui().ProcessMessages();
        }
    }
    return rows;
}

void TSoundFileManager::WriteFolder(const TSoundFolder& folder) const {
    DirectIniFile(IniFileName)
        .WriteInteger(kFolders, folder.Path,
                      (folder.Subfolders ? 1 : 0) | (folder.Checked ? 0 : 2));
}

bool TSoundFileManager::AddFolder(const std::string& path, bool subfolders) {
    for (const auto& f : Folders)
        if (f.Path == path) return false;
    Folders.push_back({path, subfolders, true});
    WriteFolder(Folders.back());
    // The cached presets belong to the old set of folders. FoldersChanged runs last, so that its
    // receiver finds the list, the INI and the cache already updated.
    Cache.AllFilePresets.clear();
    if (FoldersChanged) FoldersChanged();
    return true;
}

void TSoundFileManager::DropFolder(size_t index) {
    if (index >= Folders.size()) return;
    DirectIniFile(IniFileName).DeleteKey(kFolders, Folders[index].Path);
    Folders.erase(Folders.begin() + static_cast<ptrdiff_t>(index));
    Cache.AllFilePresets.clear();
    if (FoldersChanged) FoldersChanged();
}

void TSoundFileManager::ToggleHidden(size_t index) {
    if (index >= Folders.size()) return;
    Folders[index].Checked = !Folders[index].Checked;
    WriteFolder(Folders[index]);
}

void TSoundFileManager::SetSortColumn(int32_t column) {
    sortCol = column;
    DirectIniFile(IniFileName).WriteInteger(kFolders, "Sort type", column);
}

} // namespace tv
