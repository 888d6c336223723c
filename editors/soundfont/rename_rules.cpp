/*
 * Decides what a rename dialog's input means, without touching a bank. PlanPresetRename passes the
 * typed text through StoredName before comparing, so blanks typed around an unchanged name do not
 * count as a rename.
 */
#include "editors/soundfont/rename_rules.h"

namespace tv {

std::string StoredName(const std::string& typed) {
    const size_t first = typed.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = typed.find_last_not_of(" \t");
    return typed.substr(first, last - first + 1).substr(0, kStoredNameLength);
}

PresetRename PlanPresetRename(int oldBank, int oldProgram, const std::string& oldName, int newBank,
                              int newProgram, const std::string& typed, bool taken) {
    PresetRename r;
    r.Renumber = newBank != oldBank || newProgram != oldProgram;
    // A refusal leaves both change flags false, so nothing is applied in part.
    if (r.Renumber && taken) {
        r.Refused = true;
        r.Renumber = false;
        return r;
    }
    r.Rename = StoredName(typed) != oldName;
    return r;
}

} // namespace tv
