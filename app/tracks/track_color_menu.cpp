/*
 * Changes the grid's track colours, by a new random set or for one track, and carries the result
 * to the views that show them. Both menu commands end the same way: they alter the grid's Colors,
 * set newColors_ and call ShowColors. The grid owns the colours and this class keeps no copy, so
 * the grid must exist before the menu is built.
 */
#include "app/tracks/track_color_menu.h"

#include "app/hosts/dialog_service.h"
#include "app/main_window.h"
#include "app/tracks/main_window_mixer.h"
#include "app/tracks/mini_all_notes.h"
#include "app/windows/piano_roll_windows.h"
#include "core/song.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "player/track_colors.h"
#include "player/ui/track_list.h"
#include "player/ui/track_mixer.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <chrono>

namespace tv {
namespace {

// Red sits in the lowest byte: 0x00804020 gives red 32, green 64 and blue 128. The top byte is
// ignored.
QColor FromColorRef(uint32_t c) {
    return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255));
}

// The system's tick count in milliseconds.
uint32_t TickCount() {
    // Cutting to 32 bits makes the count wrap after about 49.7 days, which does no harm to a seed.
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

} // namespace

TrackColorMenu::TrackColorMenu(TMainForm& main) : QObject(&main), main_(main) {
    setObjectName("TrackColorMenu");
    pmColors = new QMenu(&main);
    pmColors->setObjectName("pmColors");
    QAction* pick = pmColors->addAction("Pick from standard colors");
    pick->setObjectName("miPickStandardColors");
    QAction* random = pmColors->addAction("Create random colors");
    random->setObjectName("miCreateRandomColors");
    connect(pick, &QAction::triggered, this, [this] { miPickStandardColorsClick(); });
    connect(random, &QAction::triggered, this, [this] { miCreateRandomColorsClick(); });
    if (QToolButton* b = main_.TrackInfoGrid->HeaderButton("btnTrackColor"))
        connect(b, &QToolButton::pressed, this, [this] { btnTrackColorMouseDown(); });
}

void TrackColorMenu::btnTrackColorMouseDown() {
    QToolButton* b = main_.TrackInfoGrid->HeaderButton("btnTrackColor");
    if (!b) return;
    b->setDown(false); // the menu takes the mouse; the button would stay pressed
    pmColors->popup(b->mapToGlobal(QPoint(0, b->height())));
}

void TrackColorMenu::miCreateRandomColorsClick() {
    // Seeded from the clock, and never twice from the same tick: each use gives a new set.
    uint32_t seed = TickCount();
    if (seed == lastSeed_) ++seed;
    lastSeed_ = seed;
    main_.TrackInfoGrid->Colors.CreateColors(seed);
    newColors_ = true;
    ShowColors();
}

void TrackColorMenu::miPickStandardColorsClick() {
    const int track = main_.GetFocusedTrack();
    if (track < 1) return;
    TrackColors& colors = main_.TrackInfoGrid->Colors;
    // The dialog starts from the track's own colour; an empty result means no choice, and then
    // neither the colour nor newColors_ changes.
    const std::optional<uint32_t> chosen = Dialogs().ChooseColor(colors.Color(track));
    if (!chosen) return;
    colors.SetColor(track, *chosen);
    newColors_ = true;
    ShowColors();
}

void TrackColorMenu::ShowColors() {
    const TrackColors& colors = main_.TrackInfoGrid->Colors;
    // The mixer panel, a strip, the mini view and the piano roll may each be absent, so each is
    // tested on its own.
    if (TrackMixer* mixer = MixerOf(main_).Panel)
        for (int t = 1; t <= Song().NumTracks && t <= 255; ++t)
            if (MixerStrip* strip = mixer->Strip(t)) {
                // The strip's palette is copied and only its window colour replaced, which keeps
                // its other colours.
                QPalette p = strip->paMixerStd->palette();
                p.setColor(QPalette::Window, FromColorRef(colors.ShownColor(t)));
                strip->paMixerStd->setPalette(p);
            }
    main_.TrackInfoGrid->viewport()->update();
    if (auto* mini = main_.findChild<TMiniAllNotes*>("paAllNotes")) mini->RequestPicture();
    if (TPianoRollForm* roll = PianoRollOf(main_)) roll->RepaintAll();
}

std::vector<uint32_t> TrackColorMenu::Colors() const {
    std::vector<uint32_t> list;
    // The list has 255 entries whatever the number of tracks; track t is at index t - 1.
    for (int t = 1; t <= 255; ++t)
        list.push_back(main_.TrackInfoGrid->Colors.Color(t));
    return list;
}

void InstallTrackColorMenu(TMainForm& main) {
    // The main window is the parent and so owns and deletes the object; it is found again by its
    // object name.
    new TrackColorMenu(main);
}

TrackColorMenu& TrackColorMenuOf(TMainForm& main) {
    return *main.findChild<TrackColorMenu*>("TrackColorMenu");
}

} // namespace tv
