// The play-list page (TPlaylistFrame) in the program: its registration into the first main page,
// its float and dock, the main window's side of its runs (open, start, wait, stop), the play
// request's list host, and the hooks other windows reach it through.
#pragma once
#include "app/startup/close_settings.h"

#include <functional>
#include <optional>
#include <string>

namespace tv {

class TMainForm;
class PlayListHost;

// The file browser and the advanced play list, which the lead wires in; each rests until then.
struct PlayListNeighbourHooks {
    // Shows the playing song in the browser's folder list; false: the play list shows it.
    std::function<bool(const std::string& path)> HighlightInBrowser = [](const std::string&) {
        return false;
    };
    // "Advanced..." (the button stays disabled while this is empty when the page is made).
    std::function<void()> ShowAdvancedPlaylist;
};
PlayListNeighbourHooks& PlayListNeighbours();

// Registers "TPlaylistFrame" and binds it into the main window.
void InstallPlayListWindows(TMainForm& main);
// The play request's view of the page; null while the page does not exist.
PlayListHost* PlayListHostOf(TMainForm& main);
// A run is pending or playing: songs open without message boxes.
bool PlayListRunning(TMainForm& main);
// The favourites list's first entry; empty when there is none.
std::string FirstPlayListEntry(TMainForm& main);
// What the close writes of the page.
std::optional<CloseSettings::Playlist> PlayListCloseValues(TMainForm& main);

} // namespace tv
