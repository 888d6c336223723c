// The SoundFont editor's own settings store: "Dalmik.ini" in the program folder or the
// per-user folder, or, when neither can be written, the registry stand-in under the key
// "Software\Dalmik". The choice is made once when the editor window is created; every access
// opens the store anew and frees it right after.
#pragma once
#include "platform/ini_file.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tv {

inline constexpr std::string_view kDalmikIniFile = "Dalmik.ini";
inline constexpr std::string_view kDalmikRegistryKey = "Software\\Dalmik";

struct DalmikStoreChoice {
    bool UseDalmikIni = false;
    // The INI path, or the registry key when UseDalmikIni is false.
    std::string DalmikIniName = std::string(kDalmikRegistryKey);
};

// Whether an INI file can be created and written in the folder (a test file that is removed
// again).
bool CanUseFolder(const std::string& folder);
// Program folder first when it holds a writable "Dalmik.ini"; else the per-user folder (a
// newer program-folder copy is copied over it); else a new program-folder file; else the
// registry stand-in. Both folders end with "/".
DalmikStoreChoice ChooseDalmikStore(const std::string& programFolder,
                                    const std::string& userFolder);
// The path's drive is one of the mounted drive roots; Windows-form and network paths fail.
bool GoodDrive(const std::string& path);

// One opened store: reads and writes go to the chosen INI file, or to sections
// "Software\Dalmik\" + section of the registry stand-in. Writes reach the disk when the object
// goes (a failed write is ignored, as the editor ignores errors of its settings).
class DalmikStore {
public:
    explicit DalmikStore(const DalmikStoreChoice& choice);
    ~DalmikStore();
    DalmikStore(const DalmikStore&) = delete;
    DalmikStore& operator=(const DalmikStore&) = delete;

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def = {}) const;
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> ReadSection(std::string_view section) const;
    std::vector<std::pair<std::string, std::string>>
    ReadSectionValues(std::string_view section) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);

private:
    std::string Section(std::string_view section) const;

    bool registry_;
    MemIniFile ini_;
    bool dirty_ = false;
};

} // namespace tv
