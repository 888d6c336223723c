/*
 * Assembles the Synth Rack and ties it to the rest of the program. InstallSynthRack registers a
 * factory that creates the form in its holder, adds the panels from top to bottom, and hooks up
 * the menu commands, song length, marker lists and float requests. Global hooks set on the way are
 * put back when the rack is destroyed, because their handlers refer to the rack's parts. The two
 * lookups at the end find the rack through the main window's Windows and cope with there being
 * none.
 */
#include "app/synth_rack/synth_rack_window.h"

#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "app/startup/start_deferred.h"
#include "app/synth_rack/master_panels.h"
#include "app/synth_rack/play_range_panel.h"
#include "app/synth_rack/synth_form.h"
#include "app/synth_rack/synth_page_forms.h"
#include "app/synth_rack/synth_pages.h"
#include "app/synth_rack/vst_effects_panel.h"
#include "app/tracks/mini_all_notes.h"
#include "core/core_hooks.h"
#include "core/song.h"
#include "engine/render_settings.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>

namespace tv {
namespace {

// "Synth Rack on top" in the Play menu: the rack floats.
void AddFloatCommand(TMainForm& main, TSynthForm& rack) {
    QAction* item = main.MenuOf("&Play")->addAction("Synth Rack on top");
    item->setObjectName("SynthRackOnTop1");
    QObject::connect(item, &QAction::triggered, &rack, [&rack] { rack.Showontop(-1, -1); });
}

// The Synth Rack's song length: the last beat of the table, rebuilt after every analysis; the
// range edits' limits follow. Added markers reach the marker lists.
void InstallSongLength(Workspace& ws, TSynthForm& rack, TPlayRangePanel& panel) {
    Hooks().Views.GetSongLengthSec = [&ws](bool getNew) {
        // The current tempo factor is copied into the range before each query, so the length is
        // worked out at the speed now set.
        ws.Range.Speed = engine::LiveValues().TempoFactor;
        return ws.Range.GetSongLengthSec(getNew);
    };
    const auto fill = [&panel] { panel.FillMarkerLists(); };
    // Adding, changing or removing a marker leads to the same full refill, so the lists never have
    // to be patched entry by entry.
    const int markers = Hooks().Views.Markers.Subscribe(
        {[fill](const TMarker&) { fill(); }, fill, [fill](size_t) { fill(); }});
    // Both handlers hold references that end with the rack or the workspace. The length hook
    // returns to the default of a fresh SongViewHooks, and the subscription is dropped so that no
    // later marker change reaches the deleted panel.
    QObject::connect(&rack, &QObject::destroyed, [markers] {
        Hooks().Views.GetSongLengthSec = SongViewHooks{}.GetSongLengthSec;
        Hooks().Views.Markers.Unsubscribe(markers);
    });
}

// The play-range panel under the transport, and the main window's mini view that drags the
// same range.
TPlayRangePanel& AddPlayRange(Workspace& ws, TMainForm& main, TSynthForm& rack) {
    auto* panel = new TPlayRangePanel(ws, main, &rack);
    QObject::connect(&ws.Transport, &SongTransport::loopsLeft, panel,
                     [panel](int count) { panel->ShowNumLoops(count, false); });
    QObject::connect(&ws.Transport, &SongTransport::playRangeStopCleared, panel,
                     &TPlayRangePanel::PlayRangeStopCleared);
    // Goes in before the column's last item, which stays at the bottom. With 5 items the panel
    // gets index 4; the effects panel, added next to 6 items, gets index 5 and so lands right
    // below it.
    if (auto* column = qobject_cast<QBoxLayout*>(rack.layout()))
        column->insertWidget(column->count() - 1, panel);
    InstallMiniAllNotes(main, *panel);
    return *panel;
}

// The effect chains' panel under the play range; the track functions' "Add VST Effect" and
// "Drop VST Effect" run its buttons.
void AddEffectsPanel(Workspace& ws, TMainForm& main, TSynthForm& rack) {
    auto* panel = new TVstEffectsPanel(ws, main, rack);
    if (auto* column = qobject_cast<QBoxLayout*>(rack.layout()))
        column->insertWidget(column->count() - 1, panel);
    QMenu* functions = nullptr;
    // The submenu is found by its visible text, so renaming it there must be matched here. Without
    // it only the two commands are left out; the panel is already in place.
    for (QAction* item : main.MenuOf("&Edit")->actions())
        if (item->menu() && item->text() == "Track functions") functions = item->menu();
    if (!functions) return;
    functions->setEnabled(true);
    QAction* add = functions->addAction("Add VST Effect");
    add->setObjectName("AddVSTEffect1");
    QObject::connect(add, &QAction::triggered, panel, [panel] { panel->btnAddEffectClick(); });
    QAction* drop = functions->addAction("Drop VST Effect");
    drop->setObjectName("DropVSTEffect1");
    QObject::connect(drop, &QAction::triggered, panel, [panel] { panel->btnDropEffectClick(); });
}

// Chains onto the float handler already set: requests for the rack are answered here and all
// others go on to the saved one, which is put back when the rack is destroyed.
void InstallFloating(TMainForm& main, TSynthForm& rack) {
    auto others = DeferredStartHooks().FloatWindow;
    QObject::connect(&rack, &QObject::destroyed,
                     [others] { DeferredStartHooks().FloatWindow = others; });
    DeferredStartHooks().FloatWindow = [&main, others](ToolWindow window, int x, int y) {
        // Looked up at each request instead of using the captured reference; if there is no rack,
        // the request falls through to the saved handler.
        TSynthForm* rack = main.Windows.Get<TSynthForm>();
        if (window == ToolWindow::SynthRack && rack)
            rack->Showontop(x, y);
        else
            others(window, x, y);
    };
}

} // namespace

void InstallSynthRack(TMainForm& main) {
    main.Windows.Register<TSynthForm>("TSynthForm", [](Workspace& ws, TMainForm& form) {
        auto* rack = new TSynthForm(ws, form, SynthRackHolder(form));
        AddFloatCommand(form, *rack);
        // The argument is evaluated first, so the range panel exists before the marker
        // subscription needs it. It must also come before the effects panel, since the insertion
        // order sets their order in the column.
        InstallSongLength(ws, *rack, AddPlayRange(ws, form, *rack));
        AddEffectsPanel(ws, form, *rack);
        AddMasterPanels(ws, form, *rack);
        InstallFloating(form, *rack);
        // The width counts only while docked: a rack 400 wide reports 400 in its page and 0 when
        // floating, as it then takes no room beside the right view.
        RegisterSynthPageForm(form, kSynthRackPage,
                              {rack, [rack] { rack->Showontop(-1, -1); },
                               [rack] { return rack->Floating() ? 0 : rack->width(); }});
        return rack;
    });
}

SynthRackPlayHost* SynthRackPlayHostOf(TMainForm& main) {
    return main.Windows.Get<TSynthForm>();
}

// The first field is true for docked. A floating rack gives its present position, a docked one its
// last floating place, which is -1, -1 until one is stored. Without a rack the result is empty.
std::optional<ToolWindowPlace> SynthRackPlace(TMainForm& main) {
    const TSynthForm* rack = main.Windows.Get<TSynthForm>();
    if (!rack) return std::nullopt;
    if (rack->Floating()) return ToolWindowPlace{false, rack->x(), rack->y()};
    return ToolWindowPlace{true, rack->LastX(), rack->LastY()};
}

} // namespace tv
