// The play-list page (TPlaylistFrame) in the program: its registration into the first main page,
// its float and dock, the main window's side of its runs (open, start, wait, stop), the play
// request's list host, and the hooks other windows reach it through.
#pragma once
#include "app/startup/close_settings.h"

#include <optional>
#include <string>

namespace tv {

class TMainForm;
class PlayListHost;
namespace browser {
class TPlaylistFrame;
}

// Registers "TPlaylistFrame" and binds it into the main window.
void InstallPlayListWindows(TMainForm& main);
// The page, or null while it does not exist.
browser::TPlaylistFrame* PlayListFrameOf(TMainForm& main);
// The play request's view of the page; null while the page does not exist.
PlayListHost* PlayListHostOf(TMainForm& main);
// A run is pending or playing: songs open without message boxes.
bool PlayListRunning(TMainForm& main);
// The favourites list's first entry; empty when there is none.
std::string FirstPlayListEntry(TMainForm& main);
// What the close writes of the page.
std::optional<CloseSettings::Playlist> PlayListCloseValues(TMainForm& main);

} // namespace tv
