/*
 * Builds the Track Edit panel on demand and ties it to the rest of the main window. The registered
 * factory creates the widget, then connects it to the grid, the merge/split dialog, the start-up
 * float hook and its synth page entry before handing it over. The two query functions ask the
 * window registry for the panel again and return nothing while there is none.
 */
#include "app/tracks/track_edit_window.h"

#include "app/main_window.h"
#include "app/startup/start_deferred.h"
#include "app/synth_rack/synth_page_forms.h"
#include "app/synth_rack/synth_pages.h"
#include "app/tracks/merge_split_form.h"
#include "app/tracks/track_edit_form.h"
#include "player/ui/track_list.h"

namespace tv {
namespace {

// Start-up's floating windows: Track Edit floats at its stored place.
void InstallFloating(TMainForm& main, TTrackEditForm& edit) {
    // The hook found here still serves the other windows: requests that are not for Track Edit go
    // on to it. It is put back when the panel dies, so the lambda holding a reference to main does
    // not stay installed.
    auto others = DeferredStartHooks().FloatWindow;
    QObject::connect(&edit, &QObject::destroyed,
                     [others] { DeferredStartHooks().FloatWindow = others; });
    DeferredStartHooks().FloatWindow = [&main, others](ToolWindow window, int x, int y) {
        TTrackEditForm* edit = main.Windows.Get<TTrackEditForm>();
        if (window == ToolWindow::TrackEdit && edit)
            edit->Showontop(x, y);
        else
            others(window, x, y);
    };
}

// The panel shows the grid's focused track.
void FollowGrid(TMainForm& main, TTrackEditForm& edit) {
    TrackList* grid = main.TrackInfoGrid;
    QObject::connect(grid, &TrackList::trackSelected, &edit,
                     [&edit](int track) { edit.SetData(track); });
    // The handler takes no track from this signal, so it asks the main window which one has the
    // focus.
    QObject::connect(grid, &TrackList::rebuilt, &edit,
                     [&main, &edit] { edit.SetData(main.GetFocusedTrack()); });
}

} // namespace

void InstallTrackEdit(TMainForm& main) {
    main.Windows.Register<TTrackEditForm>("TTrackEditForm", [](Workspace& ws, TMainForm& form) {
        auto* edit = new TTrackEditForm(ws, form, SynthPage(form, kTrackEditPage));
        // Without a parent at creation Qt would not delete the panel, so the form's end does. With
        // edit as context the connection goes if the panel dies first, which prevents a second
        // delete.
        if (!edit->parentWidget())
            QObject::connect(&form, &QObject::destroyed, edit, [edit] { delete edit; });
        FollowGrid(form, *edit);
        // The dialog works on the focused track, which is the one Track Edit shows.
        edit->hooks.ShowMergeSplit = [&form](int) { ShowMergeSplit(form); };
        InstallFloating(form, *edit);
        // Coordinates -1, -1 ask for the last floating place. The width is 0 while floating,
        // because the panel then takes no room in its page.
        RegisterSynthPageForm(form, kTrackEditPage,
                              {edit, [edit] { edit->Showontop(-1, -1); },
                               [edit] { return edit->Floating() ? 0 : edit->sizeHint().width(); }});
        return edit;
    });
}

std::optional<ToolWindowPlace> TrackEditPlace(TMainForm& main) {
    const TTrackEditForm* edit = main.Windows.Get<TTrackEditForm>();
    if (!edit) return std::nullopt;
    // The first member is true when docked. A docked panel reports its last floating place, which
    // is -1, -1 until one has been recorded.
    if (edit->Floating()) return ToolWindowPlace{false, edit->x(), edit->y()};
    return ToolWindowPlace{true, edit->LastX(), edit->LastY()};
}

std::optional<CloseSettings::MutedControllers> TrackEditMutedControllers(TMainForm& main) {
    const TTrackEditForm* edit = main.Windows.Get<TTrackEditForm>();
    if (!edit) return std::nullopt;
    return CloseSettings::MutedControllers{edit->NoPianoHold(), edit->NoLegato()};
}

} // namespace tv
