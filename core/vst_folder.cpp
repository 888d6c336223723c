/*
 * Settles the plug-in folder by writing the fallback first and overwriting it when a better source
 * turns up, so the caller's string is set on every path.
 */
#include "core/vst_folder.h"

#include "core/common.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"

#include <cstdlib>

namespace tv {

void GetVSTFolder(std::string& folder) {
    folder = Common().DataFolder;
    const std::string stored =
        DirectIniFile(RegistryFileName()).ReadString("Software\\VST", "VSTPluginsPath");
    // A stored path is taken without testing that it exists, unlike the parts of the list.
    if (!stored.empty()) {
        folder = stored;
        return;
    }
    const char* env = std::getenv("VST_PATH");
    if (!env) return;
    const std::string list = env;
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t end = list.find(':', pos);
        if (end == std::string::npos) end = list.size();
        const std::string part = list.substr(pos, end - pos);
        if (!part.empty() && DirectoryExists(part)) {
            folder = part;
            return;
        }
        pos = end + 1;
    }
}

} // namespace tv
