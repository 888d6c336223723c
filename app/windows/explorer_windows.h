// The file browser page in the running program: made at the first activation of the files page
// inside the panel it is given, bound to the main window (its songs, render and status bar), and
// read by the main window's close, preview rules and output-folder dialog.
#pragma once
#include <string>

namespace tv {

class TMainForm;
namespace browser {
class TExplorerForm;
}

// The browser goes into the play list's files panel when the files page is first activated; the
// variant follows XPMode.
void InstallExplorer(TMainForm& main);
// The browser, or null before the files page was shown.
browser::TExplorerForm* ExplorerOf(TMainForm& main);
// The folder the browser shows; empty without a browser.
std::string ExplorerFolder(TMainForm& main);
// The main window's play request for a folder run; false when no run starts (or no browser).
bool ExplorerBuildPlayList(TMainForm& main);

} // namespace tv
