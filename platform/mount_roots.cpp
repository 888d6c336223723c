/*
 * Turns the text of the mount table into a list of folder prefixes. ReadMountRoots loads the table
 * and hands it to ParseMountRoots, which cuts out the second field of each line, decodes its
 * escapes and keeps the absolute paths. The parser touches no files, so it can be run on any text.
 */
#include "platform/mount_roots.h"

#include "platform/file_util.h"

#include <algorithm>

namespace tv {
namespace {

// "\040" and the like stand for blanks, tabs and backslashes in mount points.
std::string DecodeOctal(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // An escape needs three characters after the backslash. "\040" gives 0, 4, then 32, a
        // blank; a backslash without three octal digits, or a value over 255 such as "\777", is
        // copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            int value = 0;
            bool ok = true;
            for (size_t k = 1; k <= 3; ++k) {
                const char c = field[i + k];
                if (c < '0' || c > '7') ok = false;
                value = value * 8 + (c - '0');
            }
            if (ok && value < 256) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

} // namespace

std::vector<std::string> ParseMountRoots(std::string_view mountsText) {
    std::vector<std::string> roots;
    size_t pos = 0;
    while (pos < mountsText.size()) {
        size_t end = mountsText.find('\n', pos);
        if (end == std::string_view::npos) end = mountsText.size();
        std::string_view line = mountsText.substr(pos, end - pos);
        // Moved on before the checks below, so that a skipped line cannot hold the loop in place.
        pos = end + 1;
        // Second field: the mount point.
        const size_t a = line.find(' ');
        if (a == std::string_view::npos) continue;
        const size_t b = line.find(' ', a + 1);
        std::string root =
            DecodeOctal(line.substr(a + 1, b == std::string_view::npos ? b : b - a - 1));
        if (root.empty() || root[0] != '/') continue;
        // "/home" becomes "/home/" while "/" stays as it is. The ending slash keeps a prefix test
        // for "/home/" from matching "/homework".
        if (root.back() != '/') root += '/';
        // A folder mounted over twice appears twice in the table; its first place is kept.
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    return roots;
}

std::vector<std::string> ReadMountRoots() {
    std::string text;
    std::vector<std::string> roots;
    if (ReadWholeFile("/proc/self/mounts", text)) roots = ParseMountRoots(text);
    // Also reached when the table was read but held no usable line, so the list is never empty.
    if (roots.empty()) roots.push_back("/");
    return roots;
}

} // namespace tv
