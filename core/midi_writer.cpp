// Saving the song's MIDI tracks as a Standard MIDI File: name and format choice, track order,
// a temporary file beside the target that replaces it only when it is complete.
#include "core/core_hooks.h"
#include "core/core_options.h"
#include "core/midi_save_files.h"
#include "core/smf_encoder.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <vector>

namespace tv {
namespace {

// A dot counts only behind the last slash, so "/a.b/song" has no extension while "/a/song.kar" has
// one. A name that begins or ends with a dot counts as having one.
bool HasExtension(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

std::string WithMidExtension(std::string name) {
    if (!HasExtension(name)) name += ".mid";
    return name;
}

void TaskDialog(const std::string& caption, const std::string& text) {
    Ui().ShowMessage({text, caption, DlgType::Error, mbOK, mrNone});
}

// An empty path stands for a temporary file that was never made. The result of the removal is
// ignored, since a leftover file does not change whether the save succeeded.
void RemoveQuietly(const std::string& path) {
    if (!path.empty()) std::remove(path.c_str());
}

// The track written at each output position: the file order kept through OrigTrack. Sets
// newOrder when the user accepted the table order instead.
std::vector<int> OutputOrder(bool& newOrder) {
    SongGlobals& song = Song();
    const int n = std::clamp(song.NumMidiTracks, 0, 255);
    // Indexed from 1 like TrackInfo, with slot 0 unused. A zero in the other slots means "position
    // not taken yet", which is how two tracks with the same OrigTrack are noticed.
    std::vector<int> order(static_cast<size_t>(n) + 1, 0);
    bool complete = true; // OrigTrack of tracks 1..n is exactly 1..n
    // Inverts OrigTrack: with the values 2, 1, 3 for tracks 1..3, order becomes 2, 1, 3 and
    // position 1 is filled by track 2. A value that is zero, too large or repeated ends the loop
    // and leads to table order.
    for (int t = 1; t <= n && complete; ++t) {
        const int o = song.TrackInfo[static_cast<size_t>(t)].OrigTrack;
        if (o < 1 || o > n || order[static_cast<size_t>(o)] != 0)
            complete = false;
        else
            order[static_cast<size_t>(o)] = t;
    }
    bool moved = false;
    for (int l = 1; l <= n && complete; ++l)
        moved = moved || order[static_cast<size_t>(l)] != l;
    newOrder = false;
    // Asked only when the numbers are a full permutation that differs from the table order.
    if (complete && moved &&
        MessageDlg("Save the new track order?", DlgType::Confirmation, mbYes | mbNo) == mrYes) {
        newOrder = true;
        for (int l = 1; l <= n; ++l)
            song.TrackInfo[static_cast<size_t>(l)].OrigTrack = static_cast<uint16_t>(l);
        // Lets the fill below replace the old order by 1..n, in step with the OrigTrack values
        // just set.
        moved = false;
    }
    if (!complete || !moved) // table order, so that no track is lost
        for (int l = 1; l <= n; ++l)
            order[static_cast<size_t>(l)] = l;
    return order;
}

// Moves the new file over the target; the old file is moved aside first and back on failure.
bool ReplaceTarget(const std::string& temp, const std::string& name) {
    MidiSaveFileOps& ops = SaveFileOps();
    // Done before the rename, because the renamed file brings its own mode along. A failure is
    // logged and does not stop the save.
    if (!GiveModeOfTarget(temp, name)) ods("Could not set the mode of " + temp);
    std::string aside;
    if (FileExists(name)) {
        // This creates an empty placeholder to reserve a free name; the rename then puts the old
        // file in its place.
        aside = ops.MakeTempFile(FolderOf(name), "MID");
        const int err = aside.empty() ? errno : ops.Rename(name, aside);
        if (aside.empty() || err != 0) {
            // Not fatal: the rename below is still tried, but without an old file to put back.
            ods("RenameFile not ok %d", err);
            RemoveQuietly(aside);
            aside.clear();
        }
    }
    const int err = ops.Rename(temp, name);
    bool ok = err == 0;
    if (err == EXDEV) // temporary file on another file system
        ok = ops.Copy(temp, name);
    // After a plain rename the temporary name is already gone; after a copy or a failure it still
    // exists.
    if (!ok || err == EXDEV) RemoveQuietly(temp);
    if (!ok) {
        if (!aside.empty()) ops.Rename(aside, name);
        TaskDialog("Could not rename temporary file.", "Could not write file " + name);
        return false;
    }
    RemoveQuietly(aside);
    return true;
}

} // namespace

// Settles name and format, then the track order, then encodes into a temporary file, and touches
// the target only in ReplaceTarget. False means the user cancelled or a step failed.
bool TMidiIO::SaveFile(std::string& nFileName, bool saveAs, bool mustSave, bool doSaveBackup) {
    SongGlobals& song = Song();
    bool useDialog = saveAs;
    if (wasType2) {
        if (MessageDlg("This file was originally a Format 2 file. It has been converted\r\n to a "
                       "Format 1 file with multiple Sequences.\r\nIt cannot be save in Format 2 "
                       "but in Format 1.\r\nDo you want to proceed with a \"Save As...\"?",
                       DlgType::Confirmation, mbYes | mbNo) != mrYes)
            return false;
        useDialog = true;
    }
    // An empty name stays empty instead of becoming ".mid", so that the next line can force the
    // dialog.
    std::string name = nFileName.empty() ? nFileName : WithMidExtension(nFileName);
    if (isReadOnly || name.empty()) useDialog = true;
    int format = 1;
    if (useDialog) {
        const bool oldStyle = Options().OldStyleDialogs;
        std::optional<SaveMidiChoice> choice =
            Hooks().Document.SaveMidiDialog(name, mustSave, origMidiType, oldStyle);
        if (!choice || choice->FileName.empty()) return false;
        name = WithMidExtension(choice->FileName);
        // Format 0 needs the new-style dialog and a choice of 0; otherwise the result is 1.
        format = !oldStyle && choice->Format == 0 ? 0 : 1;
        nFileName = name;
    } else {
        format = midiType == 0 ? 0 : 1;
        // A name picked in the dialog gets no backup, even if such a file exists.
        if (doSaveBackup) SaveMidiBackup(name);
    }

    bool newOrder = false;
    const std::vector<int> order = OutputOrder(newOrder);

    MidiSaveFileOps& ops = SaveFileOps();
    const std::string folder = FolderOf(name);
    // Made beside the target so that the final rename stays within one file system.
    std::string temp = ops.MakeTempFile(folder, "MID");
    if (temp.empty()) {
        if (!FolderWritable(folder)) {
            MessageDlg("Could not write to folder " + folder, DlgType::Error, mbOK);
            return false;
        }
        // The folder can be written to but gave no temporary file, so the system folder serves
        // instead. If that lies on another file system, ReplaceTarget copies.
        temp = ops.MakeTempFile(SystemTempFolder(), "MID");
        if (temp.empty()) {
            MessageDlg("Cannot create a temporary file. Cannot save the file. Sorry.",
                       DlgType::Error, mbOK);
            return false;
        }
    }

    SmfEncoding encoded;
    bool written = false;
    // An exception while encoding or writing is treated like a failed write; the target has not
    // been touched yet.
    try {
        encoded = EncodeSmf(*this, format, order);
        written = ops.WriteFile(temp, encoded.Bytes);
    } catch (const std::exception&) {
        written = false;
    }
    if (!written) {
        RemoveQuietly(temp);
        TaskDialog("Exception encountered.", "Could not write file " + name);
        return false;
    }
    NewUnsavedFile = false;
    if (!ReplaceTarget(temp, name)) return false;

    if (encoded.SkippedMetas > 0)
        ShowMessage(Format("Skipped %d unknown meta events", encoded.SkippedMetas));
    StatusText("Created file " + name);
    // Undo data go only once the new file is in place, so a failed save leaves them intact.
    for (int t = 1; t <= std::clamp(song.NumMidiTracks, 0, 255); ++t)
        song.TrackInfo[static_cast<size_t>(t)].UndoData.clear();
    Hooks().Views.UndoListsEmptied();
    if (newOrder) Hooks().Document.SaveArrangementForNewOrder();
    // Taken after the replacement, so that the age belongs to the file just written.
    File_Age = FileAge(name);
    Filename = name;
    nFileName = name;
    return true;
}

} // namespace tv
