// The folder import's key counter and its file listing.
#include "editors/soundfont/bulk_folder_keys.h"

#include "platform/text_codec.h"

#include <algorithm>
#include <filesystem>

namespace tv {

void FolderKeyCounter::Added() {
    // group_ moves one file after the wrap. Adding the 128th file leaves key_ at 0 and group_ at 1
    // with wrapped_ set, so Group() already answers 2; adding the 129th makes group_ 2 and key_ 1.
    if (wrapped_) {
        wrapped_ = false;
        ++group_;
    }
    if (++key_ == 128) {
        key_ = 0;
        wrapped_ = true;
    }
}

std::vector<std::string> WavFilesInFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        if (name.size() > 4 && SameText(name.substr(name.size() - 4), ".wav"))
            names.push_back(name);
    }
    // Directory iteration has no set order, so sorting makes it repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace tv
