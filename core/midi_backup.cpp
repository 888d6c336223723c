// The dated backup copy of a MIDI file that a save is about to replace.
#include "core/core_hooks.h"
#include "core/core_options.h"
#include "core/midi_save_files.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/ui_host.h"

#include <filesystem>
#include <system_error>

namespace tv {

// Copies the file into a backup subfolder, with a time stamp in the name. With the history option
// off the user is asked first; Yes turns the option on and stores it, any other answer skips the
// backup for this save.
void SaveMidiBackup(const std::string& fileName) {
    if (!FileExists(fileName)) return;
    if (!Options().MidiHistory &&
        MessageDlg("Save a backup copy of MIDI file?\n\nThe file " + fileName +
                       " exists. You can tell Tonvale2 to always save a backup copy by checking "
                       "the box \"Save Backup History for midi files\" in Setup|Options. Choose "
                       "[Yes] to check this box now.",
                   DlgType::Confirmation, mbYes | mbNo) == mrYes) {
        Options().MidiHistory = true;
        Hooks().Document.WriteBoolOption("Options", "Save Midi History", true);
    }
    if (!Options().MidiHistory) return;

    const std::string folder = FolderOf(fileName) + "Tonvale Midi Backup/";
    const size_t slash = fileName.find_last_of('/');
    const std::string file = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    // Searched in the bare name, so a dot in a folder is not taken for an extension; "song.v2.mid"
    // splits into "song.v2" and ".mid".
    const size_t dot = file.find_last_of('.');
    const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
    const std::tm now = Hooks().Document.LocalNow();
    // tm_year counts from 1900 and tm_mon from 0, so month 2 prints as "03". The time is parted by
    // semicolons, since Windows file names do not allow colons.
    const std::string stamp =
        Format(" {\u00ab%d-%.2d-%.2d %.2d;%.2d;%.2d\u00bb}", now.tm_year + 1900, now.tm_mon + 1,
               now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    const std::string copy = folder + base + stamp + ext;
    std::error_code ec;
    // The error code is not tested, as a missing folder shows up when the copy fails.
    std::filesystem::create_directories(folder, ec);
    if (!SaveFileOps().Copy(fileName, copy)) {
        MessageDlg("Could not create backup file in folder " + folder, DlgType::Error, mbOK);
        return;
    }
    Hooks().Document.SaveArrangementBackup(folder, stamp, copy);
}

} // namespace tv
