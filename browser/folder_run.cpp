/*
 * Turns a play request of the file browser into a list of song paths. Folder orders read the disk
 * through Walk, which lists one folder and then calls itself for the sub-folders; the other orders
 * take rows of request.Items. Both ways keep paths by extension. No state outlives a call, and a
 * folder that cannot be read adds nothing.
 */
#include "browser/folder_run.h"

#include "core/file_types.h"
#include "platform/file_util.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace tv::browser {
namespace {

namespace fs = std::filesystem;

// Changes the bytes A to Z alone, so the result does not depend on the locale and UTF-8 sequences
// pass through intact.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    });
    return text;
}

void SortIgnoringCase(std::vector<std::string>& names) {
    // Each key is lowered once, not at every comparison.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names)
        keyed.emplace_back(Lower(name), std::move(name));
    // Stable, because "A.mid" and "a.mid" have equal keys and so keep the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[i].second);
}

bool IsSong(const std::string& path) {
    // An item can be a folder whose name ends like a song's, so the extension alone does not
    // decide.
    return IsGoodFileExt(path) && !DirectoryExists(path);
}

void Walk(const fs::path& folder, bool subFolders, std::vector<std::string>& files) {
    std::error_code error;
    std::vector<std::string> names, folders;
    // These error_code calls do not throw: a failure midway ends the loop, and the names read so
    // far are still used.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        const std::string name = it->path().filename().string();
        // is_directory follows links, so the is_symlink test is what keeps linked folders out of
        // the recursion.
        if (it->is_directory(kind) && !it->is_symlink(kind))
            folders.push_back(name);
        else if (it->is_regular_file(kind))
            names.push_back(name);
    }
    SortIgnoringCase(names);
    for (const std::string& name : names)
        files.push_back((folder / name).string());
    if (!subFolders) return;
    SortIgnoringCase(folders);
    for (const std::string& name : folders)
        Walk(folder / name, true, files);
}

std::vector<std::string> FolderOrder(const FolderRunRequest& request, const AddSongFn& addSong) {
    std::vector<std::string> list;
    if (!DirectoryExists(request.Folder)) return list;
    const std::vector<std::string> files = WalkFolderFiles(request.Folder, request.SubFolders);
    if (!request.SubFolders) {
        for (const std::string& file : files)
            if (IsGoodFileExt(file)) addSong(list, file);
        SortIgnoringCase(list);
        return list;
    }
    // Each folder's songs gathered, sorted by name and appended when the folder changes.
    std::string folder;
    std::vector<std::string> names;
    const auto flush = [&] {
        SortIgnoringCase(names);
        for (const std::string& name : names)
            list.push_back((fs::path(folder) / name).string());
        names.clear();
    };
    for (const std::string& file : files) {
        const fs::path path(file);
        const std::string parent = path.parent_path().string();
        if (parent != folder) {
            // Walk lists a folder's files in one run before it descends, so a new parent means the
            // previous folder is complete.
            flush();
            folder = parent;
        }
        if (IsGoodFileExt(file)) names.push_back(path.filename().string());
    }
    flush();
    return list;
}

} // namespace

std::vector<std::string> WalkFolderFiles(const std::string& root, bool subFolders) {
    std::vector<std::string> files;
    Walk(fs::path(root), subFolders, files);
    return files;
}

std::vector<std::string> BuildFolderRun(const FolderRunRequest& request, const AddSongFn& addSong) {
    switch (request.Order) {
    case kFirstToLast:
    case kRandom:
        // A random run gets the same sorted list; no shuffling is done here.
        return FolderOrder(request, addSong);
    case kSelectedFiles: {
        std::vector<std::string> list;
        for (size_t row : request.Selected)
            if (row < request.Items.size() && IsSong(request.Items[row]))
                addSong(list, request.Items[row]);
        return list;
    }
    default: {
        std::vector<std::string> list;
        // With Selected {3, 5} the run starts at row 3 and goes on to the last item, selected or
        // not.
        const size_t start = request.Selected.empty() ? 0 : request.Selected.front();
        for (size_t row = start; row < request.Items.size(); ++row)
            if (IsSong(request.Items[row])) addSong(list, request.Items[row]);
        return list;
    }
    }
}

} // namespace tv::browser
