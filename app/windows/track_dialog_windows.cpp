/*
 * Creates the track dialogs, runs them and carries their answers to the MIDI edit and the track
 * grid. One TrackDialogWindows object per main window holds the volume and pan dialogs, the cursor
 * source and RunModal, the replaceable function through which the modal dialogs here are run. The
 * install connects these to the track header, the live input and the concatenation command. The
 * track order form takes its own path: it is registered as a window, shown by ShowOrder, and asked
 * for its automatic order when a song opens.
 */
#include "app/windows/track_dialog_windows.h"

#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "app/song_files/concat_midi_command.h"
#include "app/tracks/live_midi_input.h"
#include "app/tracks/track_header_commands.h"
#include "app/windows/piano_roll_windows.h"
#include "app/windows/playlist_windows.h"
#include "core/common.h"
#include "core/song.h"
#include "core/track_reset.h"
#include "editors/midi/ui/assign_file_dialog.h"
#include "editors/midi/ui/concat_dialog.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/recorded_events_dialog.h"
#include "editors/midi/ui/track_order_dialog.h"
#include "editors/midi/ui/vol_pan_dialog.h"
#include "player/ui/track_list.h"

namespace tv {
namespace {

// Moves the recorded events out of the engine's lists, keeping each list's index. The source lists
// are left empty, so a second call would return no events.
RecordedLists TakeLists(engine::LiveRecording::Lists& lists) {
    RecordedLists out;
    for (size_t c = 0; c < lists.size(); ++c) {
        out[c].reserve(lists[c].size());
        for (const engine::TMidiEvent& e : lists[c])
            out[c].push_back({e.Ctrl, e.Note, e.Vel, e.xClockTime});
        // Swapping with an empty vector releases the memory as well, which clear would not do.
        std::vector<engine::TMidiEvent>().swap(lists[c]);
    }
    return out;
}

void UseRecordingWindow(TMainForm& main, engine::LiveRecording::Lists& recorded) {
    main.Ws.Program.LiveRecordingUsed = false;
    // The events are taken before the dialog runs, so the engine's lists are empty whatever the
    // user answers; on Cancel the recording is dropped when this function returns.
    RecordedLists lists = TakeLists(recorded);
    TfRecordedMidiEvents dialog(RecordedLines(lists), &main);
    if (TrackDialogWindowsOf(main).RunModal(dialog) == QDialog::Accepted)
        UseRecording(main.Ws.MidiEdit, lists, dialog.Choice());
    // Also done on Cancel, so the grid is rebuilt after every recording.
    main.TrackInfoGrid->Rebuild();
}

// Prepare runs at each showing because the dialog is kept and would otherwise still be set for the
// previous track and cursor position.
void ControllerDialog(TMainForm& main, TfAddCtrl& dialog, int track) {
    TrackDialogWindows& windows = TrackDialogWindowsOf(main);
    dialog.Prepare(track, windows.CursorTick());
    if (windows.RunModal(dialog) == QDialog::Accepted) main.TrackInfoGrid->Refresh();
}

void ShowTrackOrder(TMainForm& main) {
    if (auto* form = main.Windows.Get<TOrgTracksForm>()) form->ShowOrder();
}

// A controller dialog, kept once made; a changed value recomputes the tracks' default volume
// and pan.
template <typename Dialog> Dialog& MadeOnFirstUse(Dialog*& dialog, TMainForm& main) {
    // The parameter is a reference to the caller's pointer member, so the new dialog is remembered
    // there. The main window is its parent and deletes it.
    if (!dialog) {
        dialog = new Dialog(main.Ws.MidiEdit, &main);
        dialog->DefaultsChanged = [&main] {
            // BPMFactor is read at each change, so a tempo factor altered since the dialog was
            // made is respected.
            SetDefVolAndPan(main.DocHost, float(main.Settings.BPMFactor));
        };
    }
    return *dialog;
}

TOrgTracksForm* MakeTrackOrder(TMainForm& main) {
    auto* form = new TOrgTracksForm(main.Ws.MidiEdit, Common().IniFileName, &main);
    form->Hooks.FocusedTrack = [&main] { return main.GetFocusedTrack(); };
    form->Hooks.RebuildGrid = [&main](int track) {
        // The grid is rebuilt before the row is set, so that the row is chosen in the new grid. A
        // track of 0 or less leaves the row alone.
        main.TrackInfoGrid->Rebuild();
        if (track > 0) main.SetTracksInfoGridRow(track);
    };
    form->Hooks.ArrHasChanged = [&main] { main.ArrHasChanged(true); };
    return form;
}

// An empty optional stands both for a missing dialog and for Cancel, so the caller cannot tell
// them apart.
std::optional<ConcatChoice> AskConcatPosition(TMainForm& main, const ConcatDialogSetup& setup) {
    auto* dialog = main.Windows.Get<TfrmConcatMidi>();
    if (!dialog) return std::nullopt;
    dialog->Setup(setup);
    if (TrackDialogWindowsOf(main).RunModal(*dialog) != QDialog::Accepted) return std::nullopt;
    return dialog->Choice();
}

} // namespace

TrackDialogWindows::TrackDialogWindows(TMainForm& main) : QObject(&main), main_(main) {
    // TrackDialogWindowsOf searches for this name; with another name it would make a new object at
    // every call.
    setObjectName("TrackDialogWindows");
    // The default simply runs the dialog. A replacement must return QDialog::Accepted for an
    // answer to be used.
    RunModal = [](QDialog& dialog) { return dialog.exec(); };
}

TfAddVolCtrl& TrackDialogWindows::Volume() {
    return MadeOnFirstUse(volume_, main_);
}

TfAddPanCtrl& TrackDialogWindows::Pan() {
    return MadeOnFirstUse(pan_, main_);
}

// Makes the object at the first call, so the result is valid even before the install. The main
// window owns it as its parent.
TrackDialogWindows& TrackDialogWindowsOf(TMainForm& main) {
    if (auto* windows = main.findChild<TrackDialogWindows*>("TrackDialogWindows")) return *windows;
    return *new TrackDialogWindows(main);
}

void InstallTrackDialogWindows(TMainForm& main) {
    // The piano roll is looked up at each call, as it may not exist yet; without it a controller
    // goes to tick 0.
    TrackDialogWindowsOf(main).CursorTick = [&main] {
        const TPianoRollForm* roll = PianoRollOf(main);
        return roll ? roll->CursorTick() : 0;
    };
    main.Windows.Register<TOrgTracksForm>(
        "TOrgTracksForm", [](Workspace&, TMainForm& m) { return MakeTrackOrder(m); });
    main.Windows.Register<TfrmConcatMidi>(
        "TfrmConcatMidi", [](Workspace&, TMainForm& m) { return new TfrmConcatMidi(&m); });
    main.Windows.Register<TAssignFileDlg>(
        "TAssignFileDlg", [](Workspace&, TMainForm& m) { return new TAssignFileDlg(&m); });

    TrackHeaderCommands& header = TrackHeaderCommandsOf(main);
    header.hooks.VolumeDialog = [&main](int track) {
        ControllerDialog(main, TrackDialogWindowsOf(main).Volume(), track);
    };
    header.hooks.PanDialog = [&main](int track) {
        ControllerDialog(main, TrackDialogWindowsOf(main).Pan(), track);
    };
    header.hooks.TrackOrderDialog = [&main] { ShowTrackOrder(main); };
    // Called once the three dialog hooks above are in place.
    header.EnableDialogButtons();

    LiveMidiInputOf(main).hooks.UseRecording = [&main](engine::LiveRecording::Lists& lists) {
        UseRecordingWindow(main, lists);
    };
    ConcatMidiCommandOf(main).PositionDialog = [&main](const ConcatDialogSetup& setup) {
        return AskConcatPosition(main, setup);
    };
}

void SortTracksAtOpen(TMainForm& main) {
    auto* form = main.Windows.Get<TOrgTracksForm>();
    // Comes before the play list test, so a visible order window follows the new song during a
    // play list too.
    if (form && form->isVisible()) form->SongReplaced();
    if (PlayListRunning(main)) return;
    // Without the form the automatic order counts as off.
    const bool autoOrder = form && form->AutoOrder();
    // The file name counts only while the song has an arrangement; otherwise an empty name is
    // passed on, whatever ArrFileName still holds.
    const std::string arr = main.Doc.HasArrangement ? main.Doc.ArrFileName : std::string();
    SortTracks(main.Ws.MidiEdit, arr, false, autoOrder);
}

AssignFileChoice AskAssignFile(TMainForm& main) {
    auto* dialog = main.Windows.Get<TAssignFileDlg>();
    if (!dialog) return {};
    // The result code is not used: after Cancel too, the answer is whatever Choice reports.
    TrackDialogWindowsOf(main).RunModal(*dialog);
    return dialog->Choice();
}

} // namespace tv
