/*
 * Runs the update dialogue from the version query to starting the installer. CheckForUpdate
 * fetches the version text, lets ShowNew offer the release note, asks about the download, and has
 * DownloadUpdater fetch and verify the program before it is started. Each transfer runs inside
 * RunWhileProcessingEvents with a BusyCursor in scope. The order matters: the updater is started
 * only after its signature came out Good, and the host's Quit is called only after that start
 * succeeded.
 */
#include "options/support/update_check.h"

#include "options/support/background_wait.h"
#include "options/support/download_folder.h"
#include "options/support/https_fetch.h"
#include "options/support/signature_check.h"
#include "options/support/update_version.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/process.h"
#include "platform/ui_host.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tv {
namespace {

constexpr const char* kVersionPath = "/VersionInfo2x64.txt";
constexpr const char* kNotePath = "/New2.rtf";
constexpr const char* kUpdaterName = "Tonvale2x64Update.exe";
constexpr FetchLimits kSignatureLimits{1024, 60, 0, 0};

// The lambda fills ok, size and error by reference, so they are read only once
// RunWhileProcessingEvents has returned. The reason for a failure goes to the log; the caller sees
// just false and decides whether the user is told.
bool Download(const std::string& url, const std::string& file, const FetchLimits& limits,
              const SupportConfig& config, uint64_t& size) {
    BusyCursor busy;
    bool ok = false;
    std::string error;
    RunWhileProcessingEvents(
        [&] { ok = FetchToFile(url, file, limits, config.CaFile, size, error); });
    if (!ok) ods("Download of " + url + " failed: " + error);
    return ok;
}

// ShowNew: true when the user left the note with "Visit Web page".
bool ShowNew(const std::string& version, const std::string& downloadFolder,
             const SupportConfig& config, const UpdateCheckHost& host) {
    const std::string note = downloadFolder + "New2.rtf";
    ::unlink(note.c_str());
    uint64_t size = 0;
    // A note that can't be fetched doesn't end the update: false leads CheckForUpdate to its own
    // download question, just as a "No" below does.
    if (!Download(config.ServerBase + kNotePath, note, kReleaseNoteLimits, config, size))
        return false;
    if (MessageDlg(Format("There is a new version (%s) of Tonvale2 available. ", version.c_str()) +
                       "\nDo you want to read more about it?",
                   DlgType::Confirmation, mbYes | mbNo) != mrYes)
        return false;
    return host.ShowNote(note, version) == NoteAnswer::VisitWebPage;
}

// The updater and its detached signature; a file that does not verify is removed and the user
// sent to the download page instead.
bool DownloadUpdater(const std::string& updater, const SupportConfig& config,
                     const UpdateCheckHost& host) {
    const std::string url = config.ServerBase + "/" + kUpdaterName;
    const std::string signature = updater + ".sig";
    uint64_t size = 0, signatureSize = 0;
    if (!Download(url, updater, kUpdaterLimits, config, size)) {
        MessageDlg("Error in file download", DlgType::Error, mbOK);
        return false;
    }
    StatusText(Format("Downloaded %llu bytes", static_cast<unsigned long long>(size)));
    ::unlink(signature.c_str());
    // The result is not looked at because the check below covers it: the old signature file was
    // removed above, so if this download leaves none, VerifyFileSignature answers Missing and the
    // updater is rejected.
    Download(url + ".sig", signature, kSignatureLimits, config, signatureSize);
    const SignatureCheck check = VerifyFileSignature(updater, signature, config.PublicKey);
    ::unlink(signature.c_str());
    // Bad, Missing and NoKey are treated alike. With an empty PublicKey the check is NoKey, so
    // even a complete download is removed here and never started.
    if (check != SignatureCheck::Good) {
        ods("The updater's signature does not verify; the file is removed");
        ::unlink(updater.c_str());
        MessageDlg("Error in file download", DlgType::Error, mbOK);
        host.OpenUrl(config.WebPage);
        return false;
    }
    ::chmod(updater.c_str(), 0700);
    return true;
}

} // namespace

void CheckForUpdate(bool withSender, UpdateCheckPlace place, const SupportConfig& config,
                    const UpdateCheckHost& host) {
    FetchResult version;
    {
        // The inner block ends the busy cursor before a message box can open.
        BusyCursor busy;
        RunWhileProcessingEvents([&] {
            version =
                FetchText(config.ServerBase + kVersionPath, kVersionTextLimits, config.CaFile);
        });
    }
    if (!version.Ok) {
        ods("Update check: " + version.Error);
        return;
    }
    const std::string newVersion = TrimVersionText(version.Body);
    if (!IsUpdateNewer(newVersion)) {
        // The daily check passes false and ends silently here.
        if (withSender)
            MessageDlg("There is no update available for now. Please try again later!",
                       DlgType::Information, mbOK);
        return;
    }
    const bool visited = ShowNew(newVersion, FolderWithSlash(place.DownloadFolder), config, host);
    if (!visited && MessageDlg("Do you want to download the new version now?",
                               DlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    // DownloadFolder is a reference, so this changes the caller's string although place is passed
    // by value. It has to come after ShowNew, which still puts the note into the previous folder,
    // and before the updater's path is built from it.
    place.DownloadFolder = FolderWithSlash(place.DocFolder);
    const std::string updater = place.DownloadFolder + kUpdaterName;
    if (!DownloadUpdater(updater, config, host)) return;
    const std::string text =
        Format("Downloaded the file \"%s\" successfully to the folder \"%s\".", kUpdaterName,
               place.DownloadFolder.c_str()) +
        " Press OK to exit Tonvale2 now and let the installer install the new files. Press "
        "Cancel to continue working with Tonvale2. You can install the update yourself later "
        "by running the update program in the folder above.";
    // Cancel leaves the verified updater in the folder, where the text tells the user to find it.
    if (MessageDlg(text, DlgType::Information, mbOK | mbCancel) != mrOk) return;
    ChildProcess updaterProcess;
    // A failed start returns before Quit, so the program keeps running.
    if (!updaterProcess.Start(updater, {})) {
        ods("The updater did not start: " + updaterProcess.StartError());
        return;
    }
    host.Quit();
}

} // namespace tv
