// Calls from the bank writers into the SoundFont editor's windows, which land later: the save
// dialog, the progress window with its Abort button, the question box at a screen position and
// the editor's record of the last snapshot. Each hook does nothing until the editor installs it.
#pragma once
#include "platform/ui_host.h"

#include <functional>
#include <string>

namespace tv {

// Screen position of a question box.
struct TDlgPos {
    int X = 0;
    int Y = 0;
};

struct TBankSaveHooks {
    // The editor's SoundFont save dialog, preset with fileName (folder and name). True with the
    // chosen name in fileName; false when cancelled.
    std::function<bool(std::string& fileName)> SaveSf2Dialog = [](std::string&) { return false; };

    // The progress window "Writing...": shown with a label and position 0, its label and
    // position changed while writing, asked for its abort flag, closed.
    std::function<void(const std::string& label)> ProgressShow = [](const std::string&) {};
    std::function<void(const std::string& label)> ProgressLabel = [](const std::string&) {};
    std::function<void(int position, int max)> ProgressPosition = [](int, int) {};
    std::function<bool()> ProgressAborted = [] { return false; };
    std::function<void()> ProgressClose = [] {};

    // A question box shown at a screen position; by default the UI host's box.
    std::function<int(const MessageRequest& request, TDlgPos pos)> MessageAt =
        [](const MessageRequest& request, TDlgPos) { return Ui().ShowMessage(request); };

    // The editor's current SoundFont slot records the snapshot file last written.
    std::function<void(const std::string& snapshotFile)> SetSnapShotFileName =
        [](const std::string&) {};
};

TBankSaveHooks& BankSaveHooks();

} // namespace tv
