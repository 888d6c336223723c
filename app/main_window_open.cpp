// Opening songs: TMainForm.OpenFile through the song document, the open dialog
// (btnOpenDlgClick) and the views after an open.
#include "app/hosts/dialog_service.h"
#include "app/main_window.h"
#include "app/main_window_saving.h"
#include "app/windows/event_list_windows.h"
#include "core/arrangement_writer.h"
#include "core/file_types.h"
#include "platform/file_util.h"
#include "player/ui/track_list.h"

#include <QApplication>

namespace tv {

int TMainForm::OpenFile(bool noMessages, bool doNotReadArrMidi) {
    ClearEventIndex(*this); // the open replaces the tracks
    const int result = Doc.OpenFile(noMessages, doNotReadArrMidi, Settings, DocHost);
    // This runs whatever the result is; only the refresh of the views depends on it.
    Ws.MidiEdit.SavedOrOpened();
    if (result != 0) SongLoaded(); // a failed open leaves an empty song on show
    return result;
}

void TMainForm::SongLoaded() {
    RefreshEventListTracks(*this);
    // The grid is rebuilt before the row is set, so the selected track is placed among the new
    // song's rows.
    TrackInfoGrid->Rebuild();
    TrackInfoGrid->SetCurrentGridRow(GetRowForTrack(Settings.SelectedTrack));
    SetProgramCaption();
    EnableButtons1(0, false);
}

bool TMainForm::SaveMidiFileIfChanged() {
    return tv::SaveMidiFileIfChanged(*this);
}

void TMainForm::btnOpenDlgClick() {
    // MIDI changes are offered for saving before the dialog, the arrangement only after a choice,
    // so cancelling the dialog never reaches SaveArr.
    if (!SaveMidiFileIfChanged()) return;
    ProgramState& app = Ws.Program;
    std::string start = Doc.MidiFileName;
    if (lastOpenWasArr_ && !Doc.ArrFileName.empty()) start = Doc.ArrFileName;
    if (!FileExists(start))
        start = FileExists(Doc.ArrFileName) ? Doc.ArrFileName : app.MidiPath + "*";
    std::optional<OpenSongChoice> choice;
    {
        // The normal cursor while the dialog is up.
        const bool busy = QApplication::overrideCursor() != nullptr;
        // Override cursors form a stack, so the restore below removes just the arrow and the busy
        // cursor shows again.
        if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
        choice = Dialogs().OpenSong("Open Midi or Arrangement", start);
        if (busy) QApplication::restoreOverrideCursor();
    }
    if (!choice) return;
    const std::string chosen = choice->FileName;
    Doc.ReadArrData = choice->ReadArrData;
    lastOpenWasArr_ = !IsMidiFile(chosen);
    if (!SaveArr(SaveSender::None, Doc, Settings, DocHost)) return;
    // Choosing the file the dialog started with leaves both names alone, so a MIDI file is opened
    // again together with its arrangement.
    if (chosen != start) {
        if (IsMidiFile(chosen)) {
            Doc.MidiFileName = chosen;
            Doc.HasArrangement = false;
            Doc.ArrFileName.clear();
        } else {
            Doc.ArrFileName = chosen;
            Doc.MidiFileName.clear();
        }
    }
    // A newly chosen arrangement leaves the MIDI name empty, and MidiPath then keeps its old
    // value.
    if (!Doc.MidiFileName.empty()) app.MidiPath = ExtractFilePath(Doc.MidiFileName);
    OpenFile(false, false);
}

} // namespace tv
