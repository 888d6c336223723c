/*
 * Gives access to single keys of an INI file without keeping its contents between calls. Each read
 * builds a temporary MemIniFile, which loads the file afresh, and so sees what was last saved.
 * Each write goes through Modify, which loads, changes and saves within the one call.
 */
#include "platform/ini_file.h"

namespace tv {

template <typename Change> bool DirectIniFile::Modify(Change change) {
    MemIniFile ini(fileName_);
    // A file that exists but cannot be read leaves ini empty, and saving that would replace the
    // old contents. A missing file counts as loaded, so a first write creates it.
    if (!ini.Loaded()) return false;
    change(ini);
    return ini.UpdateFile();
}

std::string DirectIniFile::ReadString(std::string_view section, std::string_view key,
                                      std::string_view def) const {
    // After a failed load the object is empty, so def comes back just as for a missing key.
    return MemIniFile(fileName_).ReadString(section, key, def);
}

int32_t DirectIniFile::ReadInteger(std::string_view section, std::string_view key,
                                   int32_t def) const {
    return MemIniFile(fileName_).ReadInteger(section, key, def);
}

bool DirectIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return MemIniFile(fileName_).ReadBool(section, key, def);
}

double DirectIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
    return MemIniFile(fileName_).ReadFloat(section, key, def);
}

bool DirectIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return MemIniFile(fileName_).ValueExists(section, key);
}

std::vector<std::string> DirectIniFile::ReadSection(std::string_view section) const {
    return MemIniFile(fileName_).ReadSection(section);
}

bool DirectIniFile::WriteString(std::string_view section, std::string_view key,
                                std::string_view value) {
    // The result tells whether the file was saved, not whether a line changed: an empty key is
    // ignored, yet the file is written.
    return Modify([&](MemIniFile& ini) { ini.WriteString(section, key, value); });
}

bool DirectIniFile::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
    return Modify([&](MemIniFile& ini) { ini.WriteInteger(section, key, value); });
}

bool DirectIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    return Modify([&](MemIniFile& ini) { ini.WriteBool(section, key, value); });
}

bool DirectIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
    return Modify([&](MemIniFile& ini) { ini.WriteFloat(section, key, value); });
}

bool DirectIniFile::DeleteKey(std::string_view section, std::string_view key) {
    // Deleting a key that is not there still rewrites the file.
    return Modify([&](MemIniFile& ini) { ini.DeleteKey(section, key); });
}

bool DirectIniFile::EraseSection(std::string_view section) {
    return Modify([&](MemIniFile& ini) { ini.EraseSection(section); });
}

} // namespace tv
