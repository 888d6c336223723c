/*
 * Reads the recent files from the settings file and works out the arrangement strip for a selected
 * path, keeping no state between calls.
 */
#include "browser/midi_arr_choices.h"

#include "core/arrangement_cache.h"
#include "core/file_types.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"

#include <algorithm>

namespace tv::browser {

std::vector<std::string> MostRecentFiles(const std::string& iniFileName) {
    const MemIniFile ini(iniFileName);
    // A damaged count cannot make the loop run past the keys the section holds.
    const int keys = static_cast<int>(ini.ReadSection("Most recent files").size());
    // "Count" is itself a key: with three files stored there are four keys, so a count of 9999
    // becomes 4. A negative count skips the loop.
    const int count = std::min(ini.ReadInteger("Most recent files", "Count", 0), keys);
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        std::string file = ini.ReadString("Most recent files", std::to_string(i));
        if (!file.empty() && FileExists(file)) files.push_back(std::move(file));
    }
    return files;
}

ArrStrip StripFor(const std::string& path) {
    if (IsMidiFile(path)) {
        // The box is enabled only when this search finds a file, whose path then becomes the text.
        const std::string arr = FindArrFile(path);
        if (arr.empty()) return {"No arrangement", false};
        return {arr, true};
    }
    const std::string ext = LowCaseFileExt(path);
    if (ext == ".tvarr" || ext == ".t2arr") return {"Arrangement file", false};
    return {"No arrangement", false};
}

} // namespace tv::browser
