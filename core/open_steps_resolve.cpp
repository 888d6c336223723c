// Finding the MIDI file and the arrangement of the path to open.
#include "core/arrangement_cache.h"
#include "core/common.h"
#include "core/drive_paths.h"
#include "core/open_steps.h"
#include "platform/file_util.h"
#include "platform/log.h"
#include "platform/ui_host.h"

namespace tv {
namespace {

// Both separators count, since stored paths may come from Windows.
bool HasFolder(const std::string& path) {
    return path.find_first_of("/\\") != std::string::npos;
}

bool IsArrangementExt(const std::string& path) {
    const std::string ext = LowCaseFileExt(path);
    return ext == ".tvarr" || ext == ".t2arr";
}

// A "?n" request names no file and must stay out of path handling.
bool IsRealPath(const std::string& path) {
    return !path.empty() && path[0] != '?';
}

// A changed MIDI path goes back into the arrangement when that file exists.
void WriteBackMidiPath(OpenContext& ctx, const std::string& before) {
    // A reference to the document's current name, compared with the caller's earlier copy. A name
    // that was cleared or still leads nowhere is not stored, so a failed search leaves the
    // arrangement's own entry as it was.
    const std::string& now = ctx.doc.MidiFileName;
    if (now == before || now.empty() || !FileExists(now)) return;
    ctx.arr->WriteString("Arrangement", "Midi file", now);
    ctx.arr->UpdateFile();
}

// The arrangement path without folder lies in the arrangement folder.
bool LoadArrangement(OpenContext& ctx) {
    SongDocument& doc = ctx.doc;
    if (!HasFolder(doc.ArrFileName)) doc.ArrFileName = Common().ArrFolder + doc.ArrFileName;
    // Without a configured folder, the folder of this arrangement takes its place.
    if (Common().ArrFolder.empty()) Common().ArrFolder = ExtractFilePath(doc.ArrFileName);
    if (!FileExists(doc.ArrFileName)) return false;
    // Held locally until it has loaded, so a failure leaves ctx.arr untouched.
    auto arr = std::make_unique<MemIniFile>(doc.ArrFileName);
    if (!arr->Loaded()) return false;
    ctx.arr = std::move(arr);
    return true;
}

// The arrangement's MIDI path when it holds no MIDI data: extension, folders, fallback.
void FixPlainMidiPath(OpenContext& ctx) {
    // A reference, so each step below changes the document's name directly.
    std::string& midi = ctx.doc.MidiFileName;
    // A stored "song" becomes "song.mid".
    if (LowCaseFileExt(midi).empty()) midi += ".mid";
    // A name that is no MIDI file gives way to the file the open started with, which may be empty.
    if (!IsMidiFile(midi)) midi = ctx.fallbackPath;
    if (!midi.empty() && !FileExists(midi) && !HasFolder(midi)) {
        const std::string arrFolder = ExtractFilePath(ctx.doc.ArrFileName);
        // Only a bare name is searched, first in the MIDI folder and then beside the arrangement.
        for (const std::string& folder : {Common().MidiFolder, arrFolder})
            if (!folder.empty() && FileExists(folder + midi)) {
                midi = folder + midi;
                break;
            }
        if (!FileExists(midi) && !ctx.fallbackPath.empty()) midi = ctx.fallbackPath;
    }
    // From the arrangement on, the open runs without messages.
    if (!FileExists(midi)) midi.clear();
}

// Takes the MIDI name from the loaded arrangement and tries to make it point at an existing file.
// Returns 1 when the song is given up, else 0, possibly with an empty name that RunOpen then
// treats as missing.
int ReadArrangementNames(OpenContext& ctx) {
    SongDocument& doc = ctx.doc;
    MemIniFile& arr = *ctx.arr;
    const std::string overrideFile = arr.ReadString("Files", "Override");
    // Overrides are read again only when the arrangement names a different file from the one in
    // use.
    if (!overrideFile.empty() &&
        !SameFileName(overrideFile, ctx.host.SoundsHost().OverrideFileName()))
        ctx.host.SoundsHost().ReadOverrides(overrideFile);
    // Silences CheckDrive, LookForMidiFile and Finish. MidiFileNotFound does not look at this flag
    // and goes by the play list instead.
    ctx.noMessages = true;
    doc.LiveInputArrangement = arr.ReadBool("File", "For live input only", false);
    if (doc.LiveInputArrangement && ctx.host.PlaybackHost().PlayListRunning()) return 1;
    doc.ArrHasMidiData = arr.ReadBool("File", "Has midi data", false);
    // Embedded data are used unless the caller forbids it; the MIDI file is then optional.
    ctx.fromArr = doc.ArrHasMidiData && !ctx.doNotReadArrMidi;
    if (!doc.LiveInputArrangement) {
        doc.MidiFileName = arr.ReadString("Arrangement", "Midi file");
        // A copy is needed, because the checks below change the name in place.
        const std::string before = doc.MidiFileName;
        // A quiet check without search or question, as the arrangement holds MIDI data of its own.
        if (doc.ArrHasMidiData && !ctx.midiFound)
            ctx.midiFound = CheckDrive(ctx, doc.MidiFileName, false, false);
        if (!doc.MidiFileName.empty()) {
            if (!ctx.midiFound) {
                if (ctx.fromArr)
                    ctx.midiFound = CheckDrive(ctx, doc.MidiFileName, false, false);
                else
                    ctx.midiFound =
                        CheckDrive(ctx, doc.MidiFileName, true, true) || CheckArrFolder(ctx);
                // MIDI data inside the arrangement stand in for a lost file.
                if (!ctx.midiFound && !ctx.fromArr && !MidiFileNotFound(ctx)) return 1;
            }
            WriteBackMidiPath(ctx, before);
        } else if (!ctx.fromArr) {
            if (!MidiFileNotFound(ctx)) return 1;
        } else {
            // Embedded data without a stored name get one from the arrangement: "a.tvarr" gives
            // "a.mid", which need not exist.
            doc.MidiFileName = ChangeFileExt(doc.ArrFileName, ".mid");
            ctx.midiFound = CheckDrive(ctx, doc.MidiFileName, false, false);
        }
        if (!doc.ArrHasMidiData && IsRealPath(doc.MidiFileName)) {
            // A fresh copy, so that only what FixPlainMidiPath changes is compared.
            const std::string before2 = doc.MidiFileName;
            FixPlainMidiPath(ctx);
            WriteBackMidiPath(ctx, before2);
        }
    }
    doc.HasArrangement = true;
    return 0;
}

} // namespace

// Tells whether the name can be used, and may correct it on the way. With goOn false, a full path
// that is not found ends the check; with ask false, the existence of the file decides without a
// search.
bool CheckDrive(OpenContext& ctx, std::string& fileName, bool ask, bool goOn) {
    if (fileName.empty()) return false;
    // Network paths are accepted without looking for the file.
    if (IsNetworkPath(fileName)) return true;
    if (IsWindowsDrivePath(fileName) || fileName[0] == '/') {
        if (IsDriveOk(fileName) && FileExists(fileName)) return true;
        if (FindOnOtherDrives(fileName)) return true;
        if (!goOn) return false;
    }
    // A file named without drive that is there needs no search.
    if (!ask || FileExists(fileName)) return FileExists(fileName);
    if (LookForMidiFile(ctx, fileName)) return true;
    if (!ctx.noMessages) MessageDlg("MIDI file not found: " + fileName, DlgType::Error, mbOK);
    return false;
}

// Looks for the MIDI file beside the arrangement, whatever folder was stored. The document's name
// changes only when the file is there.
bool CheckArrFolder(OpenContext& ctx) {
    const std::string candidate =
        ExtractFilePath(ctx.doc.ArrFileName) + AnyFileName(ctx.doc.MidiFileName);
    if (!FileExists(candidate)) return false;
    ctx.doc.MidiFileName = candidate;
    return true;
}

bool LookForMidiFile(OpenContext& ctx, std::string& fileName) {
    std::string start = fileName;
    const std::string folder = ExtractFilePath(fileName);
    // Known folders are tried only when the stored folder is missing. If it exists, the search
    // goes straight to the dialog, starting at the original path.
    if (folder.empty() || !DirectoryExists(folder)) {
        const std::string name = AnyFileName(fileName);
        const std::string arrFolder =
            ctx.doc.ArrFileName.empty() ? std::string() : ExtractFilePath(ctx.doc.ArrFileName);
        // The order decides between files of the same name: application folder, arrangement
        // folder, MIDI folder.
        for (const std::string& f : {Common().AppFolder, arrFolder, Common().MidiFolder}) {
            if (f.empty() || !FileExists(f + name)) continue;
            fileName = f + name;
            return true;
        }
        start = Common().MidiFolder + name;
    }
    // Without messages the search ends here, before any box or dialog.
    if (ctx.noMessages) return false;
    const std::string ext = LowCaseFileExt(fileName);
    if (IsGoodFileExt(ext))
        MessageDlg("Midi file " + fileName + " does not exist!", DlgType::Error, mbOK);
    else
        MessageDlg("Midi file " + fileName + " has bad file extension!", DlgType::Error, mbOK);
    std::optional<std::string> chosen = ctx.host.DialogsHost().SearchMissingFile(start);
    if (!chosen) return false;
    fileName = *chosen;
    return true;
}

bool MidiFileNotFound(OpenContext& ctx) {
    SongDocument& doc = ctx.doc;
    // While a play list runs nobody is asked and the song is given up at once.
    if (!ctx.host.PlaybackHost().PlayListRunning()) {
        // Ends the busy state of OpenFile before the user has to answer.
        Ui().SetBusy(false);
        MessageDlg("MIDI file not found: " + doc.MidiFileName, DlgType::Error, mbOK);
        std::string folder = ExtractFilePath(doc.MidiFileName);
        if (folder.empty() || !DirectoryExists(folder)) folder = Common().MidiFolder;
        if (std::optional<std::string> chosen =
                ctx.host.DialogsHost().SearchMissingFile(folder + AnyFileName(doc.MidiFileName))) {
            doc.MidiFileName = *chosen;
            ctx.midiFound = true;
            return true;
        }
    }
    // Giving up clears both names, so no later step can take up the missing file.
    doc.MidiFileName.clear();
    doc.ArrFileName.clear();
    ctx.host.ViewsHost().ShowFirstPage();
    doc.FileLoading = false;
    return false;
}

int ResolveNames(OpenContext& ctx) {
    SongDocument& doc = ctx.doc;
    if (ctx.newSong) doc.ArrFileName.clear();
    // A second pass happens when the arrangement name turns out to be a MIDI file: it moves to
    // MidiFileName and is resolved like any other MIDI path.
    for (;;) {
        if (IsRealPath(doc.MidiFileName)) {
            Common().MidiFolder = ExtractFilePath(doc.MidiFileName);
            if (doc.ReadArrData) {
                if (IsArrangementExt(doc.MidiFileName)) {
                    // The path to open was an arrangement itself; its MIDI name is read from it
                    // later.
                    doc.ArrFileName = doc.MidiFileName;
                    doc.MidiFileName.clear();
                } else if (IsGoodFileExt(doc.MidiFileName)) {
                    std::string arr = FindArrFile(doc.MidiFileName);
                    // An arrangement of another MIDI file (or of none) is not used.
                    if (!arr.empty() && ReadArrMidiFileName(arr) != doc.MidiFileName) arr.clear();
                    doc.ArrFileName = arr;
                } else {
                    doc.ArrFileName.clear(); // the previous song's arrangement is not this one's
                }
            }
            if (FileExists(doc.MidiFileName)) {
                ctx.midiFound = true;
                // Kept because ReadArrangementNames overwrites the document's name with the
                // arrangement's entry; FixPlainMidiPath can return to this file.
                ctx.fallbackPath = doc.MidiFileName;
            }
        }
        // Cleared first, so that the previous song's value does not survive when no arrangement is
        // read.
        doc.ArrHasMidiData = false;
        if (doc.ArrFileName.empty()) break;
        if (IsMidiFile(doc.ArrFileName)) {
            doc.MidiFileName = doc.ArrFileName;
            doc.ArrFileName.clear();
            continue;
        }
        // Not a failure in itself: the open goes on with the MIDI file alone. If an arrangement
        // was the path to open, no MIDI name is left and RunOpen reports it missing.
        if (!LoadArrangement(ctx)) {
            ods("OpenFile: arrangement not loaded: %s", doc.ArrFileName.c_str());
            doc.ArrFileName.clear();
            break;
        }
        return ReadArrangementNames(ctx);
    }
    return 0;
}

void ReleaseArrangement(OpenContext& ctx) {
    // Changes that were only marked in arrModified are written here, before the object goes. A
    // second call does nothing, as ctx.arr is then empty.
    if (ctx.arr && ctx.arrModified) ctx.arr->UpdateFile();
    ctx.arr.reset();
}

} // namespace tv
