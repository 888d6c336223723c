// The advanced play list in the program: "TBatchPlaylistForm" made at start-up with the main
// window's songs, options and render, and shown modally from the play list page.
#pragma once

namespace tv {

class TMainForm;
namespace browser {
class TBatchPlaylistForm;
}

// Registers "TBatchPlaylistForm".
void InstallBatchWindows(TMainForm& main);
// The dialog, modal over the main window (the play list page's "Advanced...").
void ShowAdvancedPlaylist(TMainForm& main);
// The dialog without showing it; null before start-up made it.
browser::TBatchPlaylistForm* AdvancedPlaylistForm(TMainForm& main);

} // namespace tv
