// Files dropped onto the main window: on the track page the first one opens and joins the
// recent files; on any other page all of them go to the play list.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace tv {

class TMainForm;

// The play list's AddFiles, which lands later; dropped files are ignored until then.
struct FileDropHooks {
    std::function<void(const std::vector<std::string>& files)> AddToPlayList =
        [](const std::vector<std::string>&) {};
};
FileDropHooks& FileDrops();

// The main window accepts dropped files.
void InstallFileDrops(TMainForm& main);
// JamDropFiles1Drop: what a drop of these files does on the current page.
void DropFiles(TMainForm& main, const std::vector<std::string>& files);

} // namespace tv
