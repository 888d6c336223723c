// The list of a folder run, the file browser's play request: which songs of the shown folder
// (or of its selected items) play, in which order.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tv::browser {

// The play list page's play orders ("Sequence").
enum PlayingOrder { kFirstToLast = 0, kSelectedToLast = 1, kRandom = 2, kSelectedFiles = 3 };

struct FolderRunRequest {
    std::string Folder;             // the folder the list shows
    bool SubFolders = false;        // "Include sub-folders"
    int Order = kFirstToLast;       // a PlayingOrder
    std::vector<std::string> Items; // the list's items as full paths, in list order
    std::vector<size_t> Selected;   // rows of the selected items, in list order
};

// The play list's AddSong: appends the song to the list unless its skip rule leaves it out.
using AddSongFn = std::function<void(std::vector<std::string>& list, const std::string& song)>;

// The run's songs (MIDI and arrangement files). Folder orders: without sub-folders each song
// goes through addSong and the list is sorted by path; with sub-folders each folder's songs,
// sorted by name, follow one another in the order of the folder walk, all of them kept.
// Letter case is ignored in both sorts.
std::vector<std::string> BuildFolderRun(const FolderRunRequest& request, const AddSongFn& addSong);

// The folders under root (root first), each folder's files before its sub-folders, which are
// taken by name; links to folders are not followed, so a link loop cannot hold the walk.
std::vector<std::string> WalkFolderFiles(const std::string& root, bool subFolders);

} // namespace tv::browser
