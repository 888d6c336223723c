/*
 * Builds the event list in the main window's events page, connects it in both directions and gives
 * the rest of the program entry points that tolerate its absence. MakeEventList fills the form's
 * hooks, through which the list reads the selected track, the document and the page state.
 * JoinMainWindow sets the opposite direction, where menu and rename commands show a track in the
 * list. The functions at the end look the list up on each call and do or return nothing when it is
 * missing.
 */
#include "app/windows/event_list_windows.h"

#include "app/hosts/dialog_service.h"
#include "app/hosts/follow_transport.h"
#include "app/main_pages.h"
#include "app/main_window.h"
#include "app/synth_rack/page_float_commands.h"
#include "app/synth_rack/synth_pages.h"
#include "app/tracks/program_menu.h"
#include "app/tracks/track_name_commands.h"
#include "core/common.h"
#include "core/song.h"
#include "editors/midi/ui/edit_note_frame.h"
#include "editors/midi/ui/event_list_form.h"
#include "editors/midi/ui/midi_program_pickers.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/replace_event_dialog.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {
namespace {

QWidget* EventsTab(TMainForm& main) {
    return main.PageControl1->widget(kEventsPage);
}

// The main window's calls into the list.
void JoinMainWindow(TMainForm& main, TEventsForm& form) {
    MainPageFloats().FloatEventList = [&form] { form.ShowAsWindow(); };
    // SelectCurrProgEvent takes no track, so the list has to be showing the right one before it is
    // called.
    ProgramMenuOf(main).Views.SelectProgramEvent = [&form](int track) {
        form.ShowList(track);
        form.SelectCurrProgEvent();
    };
    // The selector is refilled first, so the new name is already in it when ShowList runs.
    TrackNameCommandsOf(main).Views.TrackRenamed = [&form](int track) {
        form.UpdateSelectTrackList();
        form.ShowList(track);
    };
    // The menu and name commands go with the main window, as the list does; the float hook
    // is the program's.
    QObject::connect(&form, &QObject::destroyed,
                     [] { MainPageFloats().FloatEventList = MainPageFloatHooks{}.FloatEventList; });
}

// The events page must exist, as tab is used without a test. The hooks are filled before DockInto
// and JoinMainWindow, so they are in place by the time the form is docked or can be called from
// outside.
TEventsForm* MakeEventList(Workspace& ws, TMainForm& main) {
    QWidget* tab = EventsTab(main);
    // A layout is made only if the tab has none, while the margins are cleared in both cases, so
    // the list reaches the tab's edges.
    if (!tab->layout()) new QVBoxLayout(tab);
    tab->layout()->setContentsMargins(0, 0, 0, 0);
    auto* form = new TEventsForm(ws.MidiEdit, Common().IniFileName, tab);
    EventsFormHooks& h = form->hooks;
    h.SelectedTrack = [&main] { return main.GetSelectedTrack(); };
    h.SelectGridRow = [&main](int track) { main.SetTracksInfoGridRow(track); };
    h.MidiFileName = [&main] { return main.Doc.MidiFileName; };
    h.SaveFileName = [](const std::string& title, const std::string& filter,
                        const std::string& start) {
        return Dialogs().SaveFileName(title, filter, start);
    };
    h.SetTabVisible = [tab](bool visible) { SetPageTabVisible(tab, visible); };
    h.EventsPageActive = [&main] { return main.PageControl1->currentIndex() == kEventsPage; };
    // A note row is the roll's selected note: its editor shows and locates it.
    h.ShowNoteInEditor = [&main](int track, int index) {
        TPianoRollForm* roll = main.Windows.Get<TPianoRollForm>();
        // Both the roll and its note editor are needed; if either is missing, the track's selected
        // note stays as it was.
        if (!roll || !roll->EditNote) return;
        // The selection is written first, because ShowSelectedNote is given the track but not the
        // note's index. track must be a valid index: a negative one would turn into a huge value
        // in the cast.
        Song().TrackInfo[size_t(track)].SelNote.EventNr = index;
        roll->EditNote->ShowSelectedNote(track);
        // A click made in code runs the same handlers as the user's, and has no effect while the
        // button is disabled.
        roll->EditNote->btnLocate->click();
    };
    form->SetEditCommandsAvailable(true);
    form->DockInto(tab);
    JoinMainWindow(main, *form);
    // "Scroll to event while playing": the follow thread's walked events.
    QObject::connect(&ws.Follow, &FollowTransport::followedEvent, form,
                     &TEventsForm::ShowPlayedEvent);
    return form;
}

} // namespace

void InstallEventListWindows(TMainForm& main) {
    main.Windows.Register<TEventsForm>("TEventsForm", MakeEventList);
    // The pickers live under the main window, where every caller's window finds them.
    main.Windows.Register<TfMidiProgs>(
        "TfMidiProgs", [](Workspace&, TMainForm& m) { return new TfMidiProgs(&m); });
    main.Windows.Register<TfMidiPercs>(
        "TfMidiPercs", [](Workspace&, TMainForm& m) { return new TfMidiPercs(&m); });
    // The replace dialog comes from the list instead of being made here, so without a list the
    // factory yields null.
    main.Windows.Register<TfReplaceEvent>("TfReplaceEvent", [](Workspace&, TMainForm& m) {
        TEventsForm* list = EventListOf(m);
        return list ? list->ReplaceDialog() : nullptr;
    });
}

TEventsForm* EventListOf(TMainForm& main) {
    return main.Windows.Get<TEventsForm>();
}

void ClearEventIndex(TMainForm& main) {
    if (TEventsForm* form = EventListOf(main)) form->Clear_ix2ev();
}

void ShowInEventList(TMainForm& main, int track) {
    if (TEventsForm* form = EventListOf(main)) form->ShowList(track);
}

void RefreshEventListTracks(TMainForm& main) {
    if (TEventsForm* form = EventListOf(main)) form->UpdateSelectTrackList();
}

void EnableEventList(TMainForm& main, bool enabled) {
    // Disabling the form also disables its child widgets, so the whole list stops taking input
    // with this one call.
    if (TEventsForm* form = EventListOf(main)) form->setEnabled(enabled);
}

std::optional<int> EventListCloseWidth(TMainForm& main) {
    // The empty optional below lets the caller tell a missing list from a stored width of 0.
    if (const TEventsForm* form = EventListOf(main)) return form->ListWidth();
    return std::nullopt;
}

void EventListPlayStarted(TMainForm& main) {
    if (TEventsForm* form = EventListOf(main)) form->PlayStarted();
}

void EventListPlayEnded(TMainForm& main) {
    TEventsForm* form = EventListOf(main);
    if (!form) return;
    // Comes before ShowList, so that the items are enabled again and the remembered row is dealt
    // with before the list is shown anew.
    form->PlayEnded();
    if (main.PageControl1->currentIndex() == kEventsPage) form->ShowList(-1);
}

} // namespace tv
