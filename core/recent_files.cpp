#include "core/recent_files.h"

#include "platform/file_util.h"

#include <algorithm>

namespace tv {
namespace {

bool Listed(const std::vector<std::string>& list, const std::string& path) {
    return std::any_of(list.begin(), list.end(),
                       [&path](const std::string& p) { return SameFileName(p, path); });
}

// A full list loses its last file before the new one goes in.
bool Insert(std::vector<std::string>& list, const std::string& path, bool atTop, size_t max) {
    if (Listed(list, path)) return false;
    if (list.size() >= max) list.pop_back();
    list.insert(atTop ? list.begin() : list.end(), path);
    return true;
}

} // namespace

bool RecentFiles::Add(const std::string& name, bool atTop) {
    // The list outlives the working folder: every entry is stored from the root.
    const std::string path = name.empty() ? name : AbsoluteFileName(name);
    if (path.empty() || !FileExists(path) || Listed(mostRecent_, path)) return false;
    Insert(mostRecent_, path, atTop, kMostRecentFiles);
    Insert(recentMenu_, path, atTop, kRecentMenuFiles);
    return true;
}

void RecentFiles::Clear() {
    mostRecent_.clear();
    recentMenu_.clear();
}

} // namespace tv
