// Small text helpers for values read from stored files: paths split at both "\" and "/",
// and fields split at one separator.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// The name part of a stored path, either separator counting.
inline std::string BareName(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Every field between separators, empty ones included.
inline std::vector<std::string> SplitAt(std::string_view text, char sep) {
    std::vector<std::string> parts;
    for (;;) {
        const size_t at = text.find(sep);
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

} // namespace tv
