/*
 * Builds the bus and pitch-method menus for the track grid and applies a chosen item to the
 * selected tracks. A bus is stored per MIDI channel in the document, so tracks on one channel
 * share it, while the pitch method is stored in each track. Both handlers end by refreshing the
 * grid and marking the arrangement as changed. The grid and the "&Tracks" menu must exist before
 * the constructor runs, because it hangs its menus on them.
 */
#include "app/tracks/track_sound_menus.h"

#include "app/main_window.h"
#include "core/song.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace tv {
namespace {

// Tracks count from 1; at() throws on a number outside TrackInfo where [] would read past its end.
TrackInfoRec& Track(int track) {
    return Song().TrackInfo.at(size_t(track));
}

// The menu opens while the mouse button is still down and takes the mouse from then on, so the
// header button is released by hand or it could stay drawn as pressed.
void PopupBelow(QMenu& menu, QToolButton* button) {
    if (!button) return;
    button->setDown(false);
    menu.popup(button->mapToGlobal(QPoint(0, button->height())));
}

} // namespace

TrackSoundMenus::TrackSoundMenus(TMainForm& main) : QObject(&main), main_(main) {
    // TrackSoundMenusOf searches for this name, so the two strings must stay the same.
    setObjectName("TrackSoundMenus");
    pmVSTBuses = new QMenu(&main);
    pmVSTBuses->setObjectName("pmVSTBuses");
    AddBusItems(*pmVSTBuses);
    AddBusItems(*main.MenuOf("&Tracks")->addMenu("Assign VST Fx Bus"));

    pmPitchMethod = new QMenu(&main);
    pmPitchMethod->setObjectName("pmPitchMethod");
    QAction* standard = pmPitchMethod->addAction("&Standard (Fast)");
    QAction* perfect = pmPitchMethod->addAction("&Perfect Pitch (Slow)");
    connect(standard, &QAction::triggered, this, [this] { pmPSMstandardClick(false); });
    connect(perfect, &QAction::triggered, this, [this] { pmPSMstandardClick(true); });

    TrackList& grid = *main.TrackInfoGrid;
    if (QToolButton* b = grid.HeaderButton("btnVstBus"))
        connect(b, &QToolButton::pressed, this, [this, b] { PopupBelow(*pmVSTBuses, b); });
    if (QToolButton* b = grid.HeaderButton("btnPSM"))
        connect(b, &QToolButton::pressed, this, [this, b] { PopupBelow(*pmPitchMethod, b); });
}

void TrackSoundMenus::AddBusItems(QMenu& menu) {
    for (int bus = 0; bus <= 16; ++bus) {
        QAction* a =
            menu.addAction(bus == 0 ? QString("Default (X+M)") : QString("Bus %1").arg(bus));
        a->setData(bus);
        connect(a, &QAction::triggered, this, [this, bus] { pmVSTBusClick(bus); });
    }
}

// Example: tracks 1 and 3 play through one instrument on channels 0 and 5. With only track 1
// selected, bus 4 sets entries 0 and 5 to 4.
void TrackSoundMenus::pmVSTBusClick(int bus) {
    std::array<int32_t, 64>& buses = main_.Doc.MidiChnlToVSTBus;
    bool changed = false;
    const SongGlobals& song = Song();
    for (int t = 1; t <= song.NumTracks; ++t) {
        const TrackInfoRec& ti = Track(t);
        // The channel is tested before it is used as an index, since a negative one has no entry
        // in the table.
        if (!ti.Selected || ti.DefMidiChnl < 0 || buses[size_t(ti.DefMidiChnl)] == bus) continue;
        buses[size_t(ti.DefMidiChnl)] = bus;
        // Tracks that play through the same instrument share its bus.
        for (int o = 1; ti.VSTInstrument && o <= song.NumTracks; ++o)
            if (Track(o).VSTInstrument == ti.VSTInstrument && Track(o).DefMidiChnl >= 0)
                buses[size_t(Track(o).DefMidiChnl)] = bus;
        changed = true;
    }
    // Choosing the bus that is already set leaves the arrangement unmarked.
    if (!changed) return;
    main_.TrackInfoGrid->Refresh();
    main_.ArrHasChanged(true);
}

void TrackSoundMenus::pmPSMstandardClick(bool perfectPitch) {
    for (int t = 1; t <= Song().NumTracks; ++t) {
        TrackInfoRec& ti = Track(t);
        if (ti.Selected && !ti.VSTInstrument) ti.PerfectPitch = perfectPitch ? 1 : 0;
    }
    main_.TrackInfoGrid->Refresh();
    main_.ArrHasChanged(true);
}

void InstallTrackSoundMenus(TMainForm& main) {
    // The main window is the parent and deletes the object.
    new TrackSoundMenus(main);
}

TrackSoundMenus& TrackSoundMenusOf(TMainForm& main) {
    // InstallTrackSoundMenus must have run, as the search result is dereferenced at once.
    return *main.findChild<TrackSoundMenus*>("TrackSoundMenus");
}

} // namespace tv
