/*
 * Walks a folder tree and collects the regular files whose name and extension fit, sorted by path.
 * The outcome is either a complete list or an error text, not a mix.
 */
#include "browser/file_search.h"

#include "browser/file_name_rules.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tv::browser {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

bool AcceptFile(const std::string& name, const std::string& term, const std::string& filter) {
    // An empty term is found in every name, so then the filter alone decides.
    return GoodExtension(name, filter) && Lower(name).find(Lower(term)) != std::string::npos;
}

SearchResult SearchFiles(const std::string& folder, const std::string& term,
                         const std::string& filter) {
    namespace fs = std::filesystem;
    SearchResult result;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
    // Opening the folder and each step share ec, so a failure in either ends the walk.
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        // A separate error code lets one entry whose type cannot be read be skipped without ending
        // the walk.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string name = it->path().filename().string();
        if (AcceptFile(name, term, filter)) result.Files.push_back(it->path().string());
    }
    if (ec) {
        result.Error = "Cannot search folder: " + ec.message();
        result.Files.clear();
        return result;
    }
    std::sort(result.Files.begin(), result.Files.end());
    return result;
}

} // namespace tv::browser
