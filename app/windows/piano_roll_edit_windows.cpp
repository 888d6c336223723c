/*
 * Ties the MIDI edit model to the piano roll and carries undo depths back to the roll and the
 * event list. The binding runs when the registry creates the note editor page: the model gets a
 * view host owned by the roll, and shared hooks get lambdas that hold the roll by reference. Those
 * hooks outlive the roll, so its destruction puts back their defaults or the earlier handler.
 */
#include "app/windows/piano_roll_edit_windows.h"

#include "app/hosts/workspace.h"
#include "app/main_pages.h"
#include "app/main_window.h"
#include "app/windows/event_list_windows.h"
#include "app/windows/piano_roll_windows.h"
#include "core/core_hooks.h"
#include "core/song.h"
#include "editors/midi/ui/draw_cc_frame.h"
#include "editors/midi/ui/edit_note_frame.h"
#include "editors/midi/ui/event_list_form.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_track_combo.h"

#include <QComboBox>
#include <QPushButton>

namespace tv {
namespace {

// The undo depth of the roll's edited track on both "Undo" buttons.
void ShowDepth(TPianoRollForm& roll, TEventsForm* list, int track, int depth) {
    // The roll is told the depth of whichever track changed, but the list's single button speaks
    // for the edited track, so other tracks' depths stop at the next line.
    roll.ShowUndoDepth(track, depth);
    if (!list || track != roll.EditTrack()) return;
    list->btnUndo->setEnabled(depth > 0);
}

// What the edit model's changes tell the roll and the event list.
class RollEditViews : public QObject, public EditViewHost {
public:
    // The roll is the QObject parent, so this host is deleted with it and the reference to the
    // roll does not outlast the roll.
    RollEditViews(TMainForm& main, TPianoRollForm& roll)
        : QObject(&roll), main_(main), roll_(roll) {}
    void UndoDepthChanged(int track, int depth) override {
        ShowDepth(roll_, EventListOf(main_), track, depth);
    }
    void RepaintRoll() override { roll_.RepaintAll(); }
    void ShowInControllerLane(int track) override {
        if (auto* lane = main_.Windows.Get<TDrawCCFrame>()) lane->ChooseTrack(track);
    }

private:
    TMainForm& main_;
    TPianoRollForm& roll_;
};

void Bind(TMainForm& main, TPianoRollForm& roll) {
    MidiEditModel& model = main.Ws.MidiEdit;
    roll.SetEditModel(&model);
    auto* views = new RollEditViews(main, roll);
    model.Host().Views = views;
    roll.hooks.ShowEventList = [&main](int track) { ShowInEventList(main, track); };
    if (TEventsForm* list = EventListOf(main)) {
        // The list's button runs the roll's own undo handler and ignores the track it is given, so
        // both buttons undo the same thing.
        list->hooks.Undo = [&roll](int) { roll.btnUndoClick(); };
        // TrackInfo is indexed by the track number itself, from 1. A choice outside 1 to
        // NumMidiTracks fails the test before the lookup and leaves the button off.
        const int t = roll.EditTrack();
        list->btnUndo->setEnabled(t >= 1 && t <= Song().NumMidiTracks &&
                                  !Song().TrackInfo[size_t(t)].UndoData.empty());
    }
    QObject::connect(roll.cbEditTrack, &QComboBox::currentIndexChanged, &roll, [&main, &roll] {
        const int t = roll.EditTrack();
        if (t >= 1 && t <= Song().NumMidiTracks)
            ShowDepth(roll, EventListOf(main), t, int(Song().TrackInfo[size_t(t)].UndoData.size()));
    });
    MainPagesHooks().DeletePianoRollNotes = [&roll] { roll.DeleteNote(); };
    MainPagesHooks().PianoRollInsertingNotes = [&roll] { return roll.InsertingNotes(); };
    // A save empties every stack: both buttons off and the depth 0.
    auto emptied = Hooks().Views.UndoListsEmptied;
    // The earlier handler is held by value and runs first, so what was hooked before the roll
    // still hears of the save.
    Hooks().Views.UndoListsEmptied = [emptied, &main, &roll] {
        emptied();
        ShowDepth(roll, EventListOf(main), roll.EditTrack(), 0);
    };
    // The form's own part is already gone when this runs, so the lambda holds the model and the
    // saved handler but not the roll. The model must still be alive here.
    QObject::connect(&roll, &QObject::destroyed, [&model, emptied] {
        model.Host().Views = MidiEditHost{}.Views;
        MainPagesHooks().DeletePianoRollNotes = MainPageHooks{}.DeletePianoRollNotes;
        MainPagesHooks().PianoRollInsertingNotes = MainPageHooks{}.PianoRollInsertingNotes;
        Hooks().Views.UndoListsEmptied = emptied;
    });
}

} // namespace

void InstallPianoRollEditing(TMainForm& main) {
    main.Windows.Register<TEditNoteFrame>("TEditNoteFrame",
                                          [](Workspace&, TMainForm& m) -> TEditNoteFrame* {
                                              TPianoRollForm* roll = PianoRollOf(m);
                                              if (!roll) return nullptr;
                                              Bind(m, *roll);
                                              // The page belongs to the roll, so the registry
                                              // receives an existing widget rather than a new one.
                                              return roll->EditNote;
                                          });
}

} // namespace tv
