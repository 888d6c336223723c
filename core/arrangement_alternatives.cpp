/*
 * Walks the [Alternatives] entries once, remembering the first empty one, and stops with no result
 * as soon as an existing entry proves to be the chosen file.
 */
#include "core/arrangement_alternatives.h"

#include "platform/file_util.h"
#include "platform/ini_file.h"

namespace tv {

std::optional<std::string> AlternativeSlot(const MemIniFile& arr, const std::string& chosen,
                                           const std::string& arrFolder) {
    const auto entries = arr.ReadSectionValues("Alternatives");
    std::optional<size_t> free;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string path = entries[i].second;
        if (path.empty()) {
            if (!free) free = i;
            continue;
        }
        if (!FileExists(path) && path.find_first_of("/\\") == std::string::npos)
            path = arrFolder + path;
        // An entry whose file is not found is neither compared nor treated as free, so its key
        // stays taken.
        if (!FileExists(path)) continue;
        if (SameFileName(path, chosen)) return std::nullopt;
    }
    // Values "a", "", "b" give "1"; "a", "b" give "2".
    return std::to_string(free.value_or(entries.size()));
}

} // namespace tv
