/*
 * Merges a second MIDI file into the open song. ConcatMIDIfileClick picks and reads the file,
 * settles differences in tracks and notes with the user, gets a position from PositionDialog and
 * then merges. Each way out before MergeSecondSong leaves the song unmarked as changed. A form has
 * one command object, found again by its object name.
 */
#include "app/song_files/concat_midi_command.h"

#include "app/hosts/dialog_service.h"
#include "app/main_window.h"
#include "core/song.h"
#include "platform/ui_host.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace tv {

// The form is the Qt parent and deletes the command. The default PositionDialog copies bar, beat
// and tick and leaves the other choices at their defaults.
ConcatMidiCommand::ConcatMidiCommand(TMainForm& form) : QObject(&form), form_(form) {
    setObjectName("ConcatMidiCommand");
    PositionDialog = [](const ConcatDialogSetup& setup) -> std::optional<ConcatChoice> {
        ConcatChoice choice;
        choice.Bar = setup.Bar;
        choice.Beat = setup.Beat;
        choice.Tick = setup.Tick;
        return choice;
    };
}

void ConcatMidiCommand::ConcatMIDIfileClick() {
    // The save question comes last, so the user is not asked when the command could not run
    // anyway.
    if (form_.RenderRunning() || !Song().MidiIO || !form_.SaveMidiFileIfChanged()) return;
    const std::optional<OpenSongChoice> file =
        Dialogs().OpenSong("Open Midi file", form_.Doc.MidiFileName);
    if (!file) return;
    form_.Doc.ReadArrData = false;
    const int tracks = Song().NumMidiTracks;
    std::optional<SecondSong> second = ReadSecondSong(file->FileName);
    if (!second) {
        MessageDlg("Could not concatenate file", DlgType::Error, mbOK);
        return;
    }
    const int secondTracks = int(second->Tracks.size());
    if (secondTracks != tracks &&
        MessageDlg("The second file does not have the same number of tracks as the old one."
                   "Only tracks found in the first file will be updated. Continue?",
                   DlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    // With 16 tracks in the song and 10 in the second file, merged is 10.
    const int merged = std::min(tracks, secondTracks);
    std::optional<int32_t> firstNote = FirstNoteTick(*second, merged);
    if (!firstNote) {
        if (MessageDlg("The second file does not have any notes! Continue?", DlgType::Confirmation,
                       mbYes | mbNo) != mrYes)
            return;
        // A file accepted without notes counts as starting at tick 0, which the dialog setup and
        // the placement both need.
        firstNote = 0;
    }
    const std::optional<ConcatChoice> choice =
        PositionDialog(PrepareConcatDialog(*second, *firstNote));
    if (!choice) return;
    MergeSecondSong(*second, merged, PlacementOf(*choice, *firstNote));
    form_.TrackInfoGrid->Rebuild();
    form_.MidiHasChanged(true);
}

ConcatMidiCommand& ConcatMidiCommandOf(TMainForm& form) {
    if (auto* command = form.findChild<ConcatMidiCommand*>("ConcatMidiCommand")) return *command;
    return *new ConcatMidiCommand(form);
}

void InstallConcatMidiCommand(TMainForm& form) {
    // The command object exists even when the File menu is not found and no item is added.
    ConcatMidiCommand& command = ConcatMidiCommandOf(form);
    auto* file = qobject_cast<QMenu*>(form.SaveMIDIfile1->parent());
    if (!file) return;
    command.ConcatMIDIfile1 = new QAction("Add MIDI file (merge/concatenate)", file);
    command.ConcatMIDIfile1->setObjectName("ConcatMIDIfile1");
    file->insertAction(form.SaveMIDIfile1, command.ConcatMIDIfile1);
    QObject::connect(command.ConcatMIDIfile1, &QAction::triggered, &command,
                     [&command] { command.ConcatMIDIfileClick(); });
}

} // namespace tv
