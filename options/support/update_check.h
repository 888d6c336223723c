// The update check of the About box: the newest version from the maker's server, the release
// note offered, and the signed updater downloaded and started. The main window runs it daily
// without a sender; then it never speaks unless there is an update.
#pragma once
#include "options/support/support_config.h"

#include <functional>
#include <string>

namespace tv {

// The release note window's answer.
enum class NoteAnswer { Ok, VisitWebPage, NotShown };

struct UpdateCheckHost {
    // Shows the downloaded note captioned with the new version, modally.
    std::function<NoteAnswer(const std::string& noteFile, const std::string& version)> ShowNote =
        [](const std::string&, const std::string&) { return NoteAnswer::NotShown; };
    std::function<void(const std::string& url)> OpenUrl = [](const std::string&) {};
    // Ends the program after the updater started (the program is then terminating).
    std::function<void()> Quit = [] {};
};

struct UpdateCheckPlace {
    std::string& DownloadFolder; // set to DocFolder before the updater is downloaded
    std::string DocFolder;
};

// btnGetVersionClick; withSender is false for the daily check.
void CheckForUpdate(bool withSender, UpdateCheckPlace place, const SupportConfig& config,
                    const UpdateCheckHost& host);

} // namespace tv
