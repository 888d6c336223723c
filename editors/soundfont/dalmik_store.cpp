/*
 * Decides where the editor's settings live and gives keyed access to them. ChooseDalmikStore
 * probes the folders with CanUseFolder, and its answer is what a DalmikStore is built from. The
 * store holds one MemIniFile; readers and writers pass their section name through Section, so
 * callers need not know which form is in use. Writers only change the object in memory and set
 * dirty_, and the destructor brings the changes to disk.
 */
#include "editors/soundfont/dalmik_store.h"

#include "core/drive_paths.h"
#include "platform/file_util.h"
#include "platform/folders.h"

#include <cstdio>

namespace tv {

// The name is appended without a separator, so the folder must end with "/". The answer is the
// result of UpdateFile, taken before the test file is removed.
bool CanUseFolder(const std::string& folder) {
    const std::string test = folder + "\xC2\xA7test\xC2\xA7.\xC2\xA7\xC2\xA7\xC2\xA7";
    MemIniFile ini(test);
    ini.WriteBool("Options", "Running", true);
    const bool ok = ini.UpdateFile();
    if (FileExists(test)) std::remove(test.c_str());
    return ok;
}

DalmikStoreChoice ChooseDalmikStore(const std::string& programFolder,
                                    const std::string& userFolder) {
    const std::string programIni = programFolder + std::string(kDalmikIniFile);
    // Probed even when no INI exists there, because the result is needed again for the fallback
    // below.
    const bool programOk = CanUseFolder(programFolder);
    if (programOk && FileExists(programIni)) return {true, programIni};
    if (userFolder != programFolder) {
        // The folder has to exist before the probe, which cannot create its test file in a missing
        // one.
        ForceDirectories(userFolder);
        if (CanUseFolder(userFolder)) {
            const std::string userIni = userFolder + std::string(kDalmikIniFile);
            // A missing per-user file has age 0, so any program-folder copy is newer.
            if (FileExists(programIni) && FileAge(userIni) < FileAge(programIni))
                CopyFile(programIni, userIni);
            return {true, userIni};
        }
        // Reached only when the program folder is writable but has no INI and the per-user folder
        // failed its probe.
        if (programOk) return {true, programIni};
    }
    return {};
}

bool GoodDrive(const std::string& path) {
    if (IsWindowsDrivePath(path) || IsNetworkPath(path)) return false;
    const std::string drive = DriveOf(path);
    if (drive.empty()) return false;
    for (const std::string& root : MountedDrives())
        if (root == drive) return true;
    return false;
}

// In registry mode DalmikIniName is not used as a file name; RegistryFileName() supplies the file.
DalmikStore::DalmikStore(const DalmikStoreChoice& choice)
    : registry_(!choice.UseDalmikIni),
      ini_(choice.UseDalmikIni ? choice.DalmikIniName : RegistryFileName()) {}

// Without a write or delete the file is left untouched, so a store opened just for reading costs
// no disk write.
DalmikStore::~DalmikStore() {
    if (!dirty_) return;
    if (registry_) ForceDirectories(ExtractFilePath(ini_.FileName()));
    ini_.UpdateFile();
}

std::string DalmikStore::Section(std::string_view section) const {
    if (!registry_) return std::string(section);
    return std::string(kDalmikRegistryKey) + "\\" + std::string(section);
}

std::string DalmikStore::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const {
    return ini_.ReadString(Section(section), key, def);
}
int DalmikStore::ReadInteger(std::string_view section, std::string_view key, int def) const {
    return ini_.ReadInteger(Section(section), key, def);
}
bool DalmikStore::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ini_.ReadBool(Section(section), key, def);
}
bool DalmikStore::ValueExists(std::string_view section, std::string_view key) const {
    return ini_.ValueExists(Section(section), key);
}
std::vector<std::string> DalmikStore::ReadSection(std::string_view section) const {
    return ini_.ReadSection(Section(section));
}
std::vector<std::pair<std::string, std::string>>
DalmikStore::ReadSectionValues(std::string_view section) const {
    return ini_.ReadSectionValues(Section(section));
}
void DalmikStore::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    ini_.WriteString(Section(section), key, value);
    dirty_ = true;
}
void DalmikStore::WriteInteger(std::string_view section, std::string_view key, int value) {
    ini_.WriteInteger(Section(section), key, value);
    dirty_ = true;
}
void DalmikStore::WriteBool(std::string_view section, std::string_view key, bool value) {
    ini_.WriteBool(Section(section), key, value);
    dirty_ = true;
}
// Sets dirty_ even when the key does not exist, so the file is still rewritten.
void DalmikStore::DeleteKey(std::string_view section, std::string_view key) {
    ini_.DeleteKey(Section(section), key);
    dirty_ = true;
}
void DalmikStore::EraseSection(std::string_view section) {
    ini_.EraseSection(Section(section));
    dirty_ = true;
}

} // namespace tv
