/*
 * Gives a track a VST instrument by way of the options form, and takes instruments away again.
 * Assigning only prepares the form and shows it; the choice is made there. Removal walks the
 * song's tracks, drops one instrument at a time and reports the change once at the end.
 */
#include "app/tracks/track_instrument_commands.h"

#include "app/main_window.h"
#include "app/windows/main_window_setup.h"
#include "banks/sound_assignment.h"
#include "core/song.h"
#include "options/ui/setup_form.h"
#include "vst/registry/plugin_registry.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

namespace tv {

void AssignVSTInstrument1Click(TMainForm& main) {
    const int track = main.GetFocusedTrack();
    if (track < 1 || track > Song().NumTracks || main.RenderRunning()) return;
    const TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
    // The track needs a channel, and either data of its own or a parent track, so a layer without
    // data is accepted.
    if (ti.MidiChnl < 0 || (ti.Data.empty() && ti.ParentTrack == 0)) return;
    TSetupForm1* form = main.Windows.Get<TSetupForm1>();
    if (!form) return;
    // Mode and page are set before the form is shown, so it appears ready for assigning.
    form->VstRegistry().AssignVSTI = true;
    form->PageControl1->setCurrentWidget(form->VSTInstr);
    ShowSetupForm(main); // modeless when it shows already
}

void DropTrackInstrument(TMainForm& main, int track) {
    // The instrument goes first; the bank preset is then assigned to a track that no longer has
    // one.
    main.Assignment.Host().PluginsHost().DropVSTInstrument(track);
    main.Assignment.Assign_Preset(track, -1, "", false, {0, 5}, 0, -1);
}

void RemoveVSTIfromTrack(TMainForm& main) {
    const int focused = main.GetFocusedTrack();
    if (focused < 1 || focused > Song().NumTracks) return;
    AssignmentHost& host = main.Assignment.Host();
    bool removed = false;
    for (int t = 1; t <= Song().NumTracks && t <= 255; ++t) {
        // The focused row counts as selected, as the grid shows it.
        const bool selected = t == focused || host.GridHost().IsTrackSelected(t);
        if (!selected || !Song().TrackInfo[size_t(t)].VSTInstrument) continue;
        DropTrackInstrument(main, t);
        removed = true;
    }
    // If no instrument was found, the arrangement is not marked as changed.
    if (!removed) return;
    main.ArrHasChanged(true);
    main.EnableButtons1(focused, false);
}

void InstallTrackInstrumentCommands(TMainForm& main) {
    QAction* item = main.MenuOf("&Tracks")->addAction("Assign VST Instrument");
    item->setObjectName("AssignVSTInstrument1");
    QObject::connect(item, &QAction::triggered, &main,
                     [&main] { AssignVSTInstrument1Click(main); });
}

} // namespace tv
