// The two lists of recently opened files: "Most recent" of the open button's menu and
// "Recent files" of the File menu, newest first, each file once (names compared without
// regard to case).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace tv {

class RecentFiles {
public:
    static constexpr size_t kMostRecentFiles = 19;
    static constexpr size_t kRecentMenuFiles = 21;

    // Records an existing file: at the top for a file just loaded, else at the end (while the
    // stored list is read). False when nothing changed (no such file, or listed already).
    bool Add(const std::string& path, bool atTop);
    void Clear();

    const std::vector<std::string>& MostRecent() const { return mostRecent_; }
    const std::vector<std::string>& RecentMenu() const { return recentMenu_; }

private:
    std::vector<std::string> mostRecent_, recentMenu_;
};

} // namespace tv
