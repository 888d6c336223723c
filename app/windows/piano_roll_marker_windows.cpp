/*
 * Connects the roll's markers to the Synth Rack's play-range panel and to the main window's focus
 * keys. Creating the marker form also binds the range: the roll's markers get a host that forwards
 * to the panel, and the panel's MarksMoved hook is extended to redraw the roll's start and stop
 * images. The host finds the panel anew for each request, so requests do nothing when there is no
 * rack. The roll's destruction undoes the hooks.
 */
#include "app/windows/piano_roll_marker_windows.h"

#include "app/hosts/workspace.h"
#include "app/main_pages.h"
#include "app/main_window.h"
#include "app/synth_rack/play_range_panel.h"
#include "app/synth_rack/synth_form.h"
#include "app/windows/piano_roll_windows.h"
#include "app/windows/play_from_marker.h"
#include "editors/midi/ui/marker_form.h"
#include "editors/midi/ui/markers_help_form.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_markers.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace tv {
namespace {

// The panel is found by type among the rack's children; null when either the rack or the panel is
// absent.
TPlayRangePanel* PanelOf(TMainForm& main) {
    TSynthForm* rack = main.Windows.Get<TSynthForm>();
    return rack ? rack->findChild<TPlayRangePanel*>() : nullptr;
}

// The rack's play-range panel as the roll's ruler, marks and "Play from mark" use it.
class RackRange : public QObject, public PianoRollRangeHost {
public:
    RackRange(TMainForm& main, QObject* parent) : QObject(parent), main_(main) {}
    PlayRange& Range() override { return main_.Ws.Range; }
    void SwitchToBarBeat() override {
        TPlayRangePanel* panel = PanelOf(main_);
        if (!panel || !panel->rbMarkers->isChecked()) return;
        // Checking rbBarBeat unchecks rbMarkers through the radio group. Its signal is held back
        // and its handler is called by hand below, so the handler runs once, after both buttons
        // have their new state.
        const QSignalBlocker quiet(panel->rbMarkers);
        panel->rbBarBeat->setChecked(true);
        panel->rbMarkersClick(false);
    }
    void EditsChanged() override {
        if (TPlayRangePanel* panel = PanelOf(main_)) panel->edBarRangeChange();
    }
    bool DragStart() override {
        TPlayRangePanel* panel = PanelOf(main_);
        // Without a panel the answer is false, as if no drag had started.
        return panel && panel->DragStart();
    }
    void DragEnd(bool start) override {
        if (TPlayRangePanel* panel = PanelOf(main_)) panel->DragEnd(start);
    }
    void PlayFrom(int marker, int32_t tick) override { PlayFromMarker(main_, marker, tick); }

private:
    TMainForm& main_;
};

// The rack's range and its moving marks reach the roll; the main window's keys focus the list
// and "Play from mark".
void BindRange(TMainForm& main, TPianoRollForm& roll) {
    RollMarkers& markers = *roll.Markers;
    // The markers object is the host's parent and frees it.
    markers.SetRangeHost(new RackRange(main, &markers));
    MainPagesHooks().FocusMarkerList = [&roll] { roll.lbMarkers->setFocus(); };
    MainPagesHooks().FocusPlayFromMark = [&markers] { markers.btnPlayFromMark->setFocus(); };
    // The rack may be destroyed before the roll. The QPointer then turns null, and the cleanup
    // below leaves the dead panel alone.
    QPointer<TPlayRangePanel> panel = PanelOf(main);
    std::function<void()> before = panel ? panel->hooks.MarksMoved : nullptr;
    if (panel)
        panel->hooks.MarksMoved = [before, &markers] {
            // The handler found at binding runs first, then the roll's images follow the moved
            // marks.
            before();
            markers.SetStartStopImages();
        };
    // These lambdas hold the roll or its markers by reference, so they must leave the shared hooks
    // before anything can call them again.
    QObject::connect(&roll, &QObject::destroyed, [panel, before] {
        MainPagesHooks().FocusMarkerList = MainPageHooks{}.FocusMarkerList;
        MainPagesHooks().FocusPlayFromMark = MainPageHooks{}.FocusPlayFromMark;
        if (panel && before) panel->hooks.MarksMoved = before;
    });
}

} // namespace

void InstallPianoRollMarkers(TMainForm& main) {
    main.Windows.Register<TMarkerForm>("TMarkerForm", [](Workspace&, TMainForm& m) {
        auto* form = new TMarkerForm(&m);
        form->hide();
        // Without a roll the form is still created and returned, only unbound.
        if (TPianoRollForm* roll = PianoRollOf(m)) {
            roll->Markers->SetMarkerForm(form);
            BindRange(m, *roll);
        }
        return form;
    });
    main.Windows.Register<TfMarkersHelp>("TfMarkersHelp", [](Workspace&, TMainForm& m) {
        auto* help = new TfMarkersHelp(&m);
        help->hide();
        if (TPianoRollForm* roll = PianoRollOf(m)) roll->Markers->SetHelp(help);
        return help;
    });
}

} // namespace tv
