// The classic dialogs' search: files below a folder whose extension the list filter makes good
// and whose name holds the term. Symbolic links to folders are not followed, so a link loop
// cannot hold the walk.
#pragma once
#include <string>
#include <vector>

namespace tv::browser {

struct SearchResult {
    std::vector<std::string> Files; // full paths, sorted
    std::string Error;              // "Cannot search folder: " + reason; empty when all went well
};

// The lower-case name holds the lower-case term and the extension is good for the filter.
bool AcceptFile(const std::string& name, const std::string& term, const std::string& filter);
SearchResult SearchFiles(const std::string& folder, const std::string& term,
                         const std::string& filter);

} // namespace tv::browser
