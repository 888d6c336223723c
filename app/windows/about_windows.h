// The About box and the release-note window in the program: their creation first after the
// main window (with the start-up splash and the download folder), Help > "About", the daily
// update check and the notices of what is new.
#pragma once

namespace tv {

class TMainForm;

// Registers "TAboutForm" and "TAboutVersionForm", adds Help > "About" and installs the
// deferred start's update check and what's-new notice.
void InstallAboutWindows(TMainForm& main);
// About1Click: the About box, modally.
void About1Click(TMainForm& main);
// The update check of the About box; withSender false for the daily one.
void RunUpdateCheck(TMainForm& main, bool withSender);
// Removes the "Loading ... please wait" splash at the end of the main window's show.
void CloseLoadingSplash();

} // namespace tv
