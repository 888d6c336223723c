// The multi-track copy window (TAllCopyPasteForm) in the program: docked in the main window's
// "Copy/Paste/Move" tab, floated by "Show tab in separate window", rebuilt after every song
// open, saved when the user leaves its tab.
#pragma once

namespace tv {

class TMainForm;
class TAllCopyPasteForm;

// Registers "TAllCopyPasteForm" and binds it into the main window.
void InstallCopyWindow(TMainForm& main);
// The window, or null while it does not exist.
TAllCopyPasteForm* CopyWindowOf(TMainForm& main);
// A song was opened: the window rebuilds itself for it.
void CopyWindowSongOpened(TMainForm& main);

} // namespace tv
