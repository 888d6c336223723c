/*
 * Splits a folder path into parts and makes a button for each of the deepest ones.
 */
#include "browser/path_bar.h"

#include "browser/favourite_folders.h"
#include "browser/file_name_rules.h"

#include <algorithm>

namespace tv::browser {

std::vector<PathButton> UpdatePathButtons(const std::string& folder) {
    const std::string path = WithoutTrailingSeparators(folder);
    std::vector<std::string> parts;
    size_t pos = 0;
    // "/home/u" gives "", "home" and "u"; later empty parts, as from a double slash, are dropped.
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(pos, end - pos);
        if (!part.empty() || parts.empty()) parts.push_back(part); // "" first: the root
        pos = end + 1;
    }
    // An empty path also yields one empty part, but it gets no buttons, unlike the root.
    if (parts.size() == 1 && parts[0].empty() && path != "/") return {};
    const size_t skipped = parts.size() > kPathButtons ? parts.size() - kPathButtons : 0;
    std::vector<PathButton> buttons;
    std::string cumulative;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Skipped parts must still be added: with 11 parts the first two get no button, yet the
        // third's folder contains them.
        cumulative += parts[i] + "/";
        if (i < skipped) continue;
        buttons.push_back(
            {parts[i].empty() ? "/" : FavouriteFolders::Caption(parts[i]), cumulative});
    }
    return buttons;
}

} // namespace tv::browser
