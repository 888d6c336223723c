// The rules of renaming a bank's sample, instrument or preset: the stored name, and what a
// preset's new bank:program and name ask of the bank.
#pragma once
#include <string>

namespace tv {

inline constexpr size_t kStoredNameLength = 20;

// The typed name trimmed of blanks and cut to the 20 characters a bank keeps.
std::string StoredName(const std::string& typed);

struct PresetRename {
    bool Refused = false;  // the new bank:program is another preset's: ask again
    bool Renumber = false; // bank or program changed
    bool Rename = false;   // the stored name changes
};
// oldName is the preset's stored name; taken: a preset of the bank already uses newBank:newProgram.
PresetRename PlanPresetRename(int oldBank, int oldProgram, const std::string& oldName, int newBank,
                              int newProgram, const std::string& typed, bool taken);

} // namespace tv
