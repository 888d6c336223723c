/*
 * Decides which names pass a list filter, which characters are allowed, and how paths are split,
 * joined and normalised. All of it works on text alone, without asking the file system. The path
 * helpers build on each other: extensions are looked up in the name part only, and GetCanon relies
 * on the separator helpers for its join.
 */
#include "browser/file_name_rules.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace tv::browser {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool MatchesEverything(std::string_view filter) {
    size_t pos = 0;
    // When no ";" is left, end is the filter's size and pos becomes size + 1, which ends the loop;
    // an empty filter is still checked once.
    while (pos <= filter.size()) {
        const size_t end = std::min(filter.find(';', pos), filter.size());
        std::string_view mask = filter.substr(pos, end - pos);
        while (!mask.empty() && mask.front() == ' ')
            mask.remove_prefix(1);
        while (!mask.empty() && mask.back() == ' ')
            mask.remove_suffix(1);
        if (mask == "*" || mask == "*.*") return true;
        pos = end + 1;
    }
    return false;
}

} // namespace

bool IsGoodExt(std::string_view ext, std::string_view filter) {
    // An empty text is found in every string, so without this check names without an extension
    // would pass each filter.
    if (ext.empty()) return false;
    if (MatchesEverything(filter)) return true;
    return Lower(filter).find(Lower(ext)) != std::string::npos;
}

bool GoodExtension(std::string_view fileName, std::string_view filter) {
    return IsGoodExt(ExtOf(fileName), filter);
}

std::string ExtOf(std::string_view path) {
    // Searching the name part only keeps a dot in a folder from counting: "/a.b/c" has no
    // extension. A name such as ".profile" is all extension.
    const std::string name = NamePart(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool ValidPathChars(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char ch) {
        // As a signed char, a UTF-8 byte above 0x7F would be negative and fall below 0x20, which
        // would refuse accented names.
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7F || c == '*' || c == '?';
    });
}

bool JoinableText(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7F;
    });
}

bool ValidNameChars(std::string_view name) {
    return ValidPathChars(name) && name.find('/') == std::string_view::npos;
}

std::string FolderPart(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string NamePart(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool IsNetworkPath(std::string_view path) {
    auto sep = [](char c) { return c == '/' || c == '\\'; };
    return path.size() >= 2 && sep(path[0]) && sep(path[1]);
}

std::string WithoutTrailingSeparators(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path);
}

std::string WithTrailingSeparator(std::string_view path) {
    std::string out = WithoutTrailingSeparators(path);
    // The root still ends in "/" after trimming and gets no second one; an empty path becomes "/".
    if (out.empty() || out.back() != '/') out += '/';
    return out;
}

// Folder "/music" with text "../a/./b/" joins to "/music/../a/./b/"; "music" is pushed and popped
// again, leaving "/a/b/".
std::string GetCanon(std::string_view folder, std::string_view text) {
    std::string joined(text);
    if (joined.empty() || joined.front() != '/') joined = WithTrailingSeparator(folder) + joined;
    // Noted before splitting, because the empty piece after the last "/" is dropped there.
    const bool trailing = joined.size() > 1 && joined.back() == '/';
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos < joined.size()) {
        size_t end = joined.find('/', pos);
        if (end == std::string::npos) end = joined.size();
        const std::string part = joined.substr(pos, end - pos);
        if (part == "..") {
            // At the root there is nothing left to pop, so a surplus ".." is ignored.
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = end + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    if (out.empty()) return "/";
    if (trailing) out += '/';
    return out;
}

} // namespace tv::browser
