/*
 * Writes the song's MIDI data and keeps the names and change flags in SongDocument in step with
 * what reached the disk. SaveMidiFileIfChanged decides whether a prompt is due and passes the
 * answer to SaveMIDIfile1Click or SaveArr. SaveMIDIfile1Click writes through the song's TMidiIO,
 * lets AfterNewName settle the arrangement's link when the name differs, and only then clears the
 * change marks.
 */
#include "app/startup/midi_saving.h"

#include "core/arrangement_writer.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "core/core_options.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/ui_host.h"

namespace tv {
namespace {

void ClearMidiChangeMark(SongDocument& doc) {
    doc.MidiChanged = false;
    Hooks().Document.MidiHasChanged(false);
}

// The arrangement follows the MIDI file's new name as the user chose.
void AfterNewName(const std::string& name, SongDocument& doc, SongSettings& settings,
                  const DocumentHost& host, MidiSaveWindow& window) {
    // Without an arrangement, or with one that has the MIDI data itself, there is no link to
    // decide about, so only the name is taken over.
    if (!doc.HasArrangement || doc.ArrHasMidiData) {
        doc.MidiFileName = name;
        return;
    }
    switch (window.ChooseAfterNewName(name)) {
    case nncLinkArrangement: {
        doc.MidiFileName = name;
        DirectIniFile arr(doc.ArrFileName);
        if (!arr.WriteString("Arrangement", "Midi file", name))
            ods("SaveMIDIfile: could not relink " + doc.ArrFileName);
        break;
    }
    case nncKeepOldLink:
        // MidiFileName is left alone here, so the document goes on naming the old file; Yes
        // reloads the arrangement from disk.
        if (MessageDlg("Do you want to restore the original MIDI file and Arrangement now?",
                       DlgType::Confirmation, mbYes | mbNo) == mrYes)
            window.OpenSong(doc.ArrFileName);
        break;
    case nncNewArrangement:
        // The old arrangement stays as it is on disk; the new one starts from the song's.
        ClearMidiChangeMark(doc);
        doc.MidiFileName = name;
        // For a name ending in "tune.mid" the arrangement becomes "tune.t2arr" in the folder that
        // NewArrangementFolder gives.
        doc.ArrFileName =
            NewArrangementFolder(name) + ChangeFileExt(ExtractFileName(name), ".t2arr");
        doc.ArrChanged = true;
        host.ViewsHost().RefreshCaption();
        SaveArr(SaveSender::Other, doc, settings, host);
        break;
    default:
        break;
    }
}

} // namespace

bool SaveMIDIfile1Click(MidiSaveCommand command, SongDocument& doc, SongSettings& settings,
                        const DocumentHost& host, MidiSaveWindow& window) {
    TMidiIO* io = Song().MidiIO.get();
    if (doc.MidiFileName.empty() || !io) {
        window.NewMidiFile();
        return false;
    }
    std::string name = doc.MidiFileName;
    // Kept because the flag may be switched on just for this save and has to go back when the user
    // cancels or the write fails.
    const bool wasNewUnsaved = io->NewUnsavedFile;
    if (!io->NewUnsavedFile)
        io->NewUnsavedFile = (command == MidiSaveCommand::SaveMidiButton && doc.ArrHasMidiData) ||
                             command == MidiSaveCommand::SaveMidiFileAs;
    // A plain save goes to the file the MIDI object came from, which can differ from
    // doc.MidiFileName; the comparison after the save catches that.
    if (!io->NewUnsavedFile) name = io->Filename;
    bool saveArrangementToo = false;
    if (doc.HasArrangement && doc.TrackSetChanged && !doc.ArrHasMidiData && !doc.SaveWithMidiData &&
        !Options().SaveMidiInArrFile) {
        // Asked before anything is written, so Cancel leaves both files on disk untouched.
        if (MessageDlg("The Arrangement has changed and MUST also be saved. If you save the MIDI "
                       "file now then the Arrangement will also be saved now.",
                       DlgType::Confirmation, mbOK | mbCancel) != mrOk) {
            io->NewUnsavedFile = wasNewUnsaved;
            return false;
        }
        saveArrangementToo = true;
    }
    if (!io->SaveFile(name, io->NewUnsavedFile, true, false)) {
        // A refused or failed save leaves every name and flag as it was.
        io->NewUnsavedFile = wasNewUnsaved;
        ShowMessage("The MIDI file was not saved");
        return false;
    }
    if (name != doc.MidiFileName) AfterNewName(name, doc, settings, host, window);
    ClearMidiChangeMark(doc);
    doc.TrackSetChanged = false;
    if (saveArrangementToo) SaveArr(SaveSender::Other, doc, settings, host);
    window.EnableSaveMidiFile(false);
    return true;
}

bool SaveMidiFileIfChanged(SongDocument& doc, SongSettings& settings, const DocumentHost& host,
                           MidiSaveWindow& window) {
    const TMidiIO* io = Song().MidiIO.get();
    // Each true here lets the calling command go on without a prompt: nothing changed, or the data
    // belongs to an arrangement.
    if (!doc.MidiChanged || (io && io->FromArrangement) || doc.SaveWithMidiData) return true;
    if (Options().SaveMidiInArrFile || doc.LiveInputArrangement) return true;
    switch (window.ShowSavePrompt(doc.ArrChanged)) {
    case sprSaveAs:
        // A save that did not happen stops the command, so the changes are not lost.
        return SaveMIDIfile1Click(MidiSaveCommand::SaveMidiFileAs, doc, settings, host, window);
    case sprCancel:
        return false;
    case sprSaveInArr:
        doc.SaveWithMidiData = true;
        return SaveArr(SaveSender::Other, doc, settings, host);
    case sprSave:
        return SaveMIDIfile1Click(MidiSaveCommand::SaveMidiFile, doc, settings, host, window);
    // "No" lets the command go on with the changes unsaved; MidiChanged stays set.
    default:
        return true;
    }
}

} // namespace tv
