/*
 * Sets the song's range start, brings the rack's range panel in line with it when there is one,
 * and then starts playing through the main window's play-to-line button.
 */
#include "app/windows/play_from_marker.h"

#include "app/main_window.h"
#include "app/synth_rack/play_range_panel.h"
#include "app/synth_rack/synth_form.h"
#include "core/song.h"
#include "player/play_range.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace tv {

void PlayFromMarker(TMainForm& main, int marker, int32_t tick) {
    Song().PlayRangeStart = tick;
    TSynthForm* rack = main.Windows.Get<TSynthForm>();
    if (auto* panel = rack ? rack->findChild<TPlayRangePanel*>() : nullptr) {
        if (marker >= 0 && panel->Range().StartMarkerChosen(marker)) {
            panel->rbMarkers->setChecked(true);
            panel->rbMarkersClick(false);
            // Signals are blocked so that setting the index runs no slot connected to the combo
            // box.
            const QSignalBlocker quiet(panel->cbStartFromMarker);
            panel->cbStartFromMarker->setCurrentIndex(marker);
        }
        panel->ShowRangeTimes();
    }
    main.btnPlayClick(main.btnPlayToLine);
}

} // namespace tv
