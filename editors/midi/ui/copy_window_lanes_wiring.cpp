// The multi-track copy window's lanes and track column wired to their handlers.
#include "core/common.h"
#include "core/core_hooks.h"
#include "editors/midi/ui/copy_window_form.h"
#include "editors/midi/ui/copy_window_lanes.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

namespace tv {

// Needs the widgets to exist and is meant to run once: a second call would connect each signal
// here again, so one click would run its handler twice.
void TAllCopyPasteForm::ConnectLanes() {
    ConnectTransport();
    const double scale = Common().ScreenScale;
    // The hook is read when the lambda runs, so a TrackColor hook set after this call still takes
    // effect.
    auto color = [this](int track) { return hooks.TrackColor(track); };
    lbMarkers->setItemDelegate(new CopyMarkerDelegate(color, scale, lbMarkers));
    clbTracks1->setItemDelegate(new CopyTrackDelegate(
        color, [this] { return CurrentTrack; }, scale, clbTracks1));
    // Markers added, moved or removed anywhere show here too.
    markerWatch_ = Hooks().Views.Markers.Subscribe({[this](const TMarker&) { FillMarkers(); },
                                                    [this] { FillMarkers(); },
                                                    [this](size_t) { FillMarkers(); }});
    connect(lbMarkers, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { MarkerClicked(lbMarkers->row(item)); });
    connect(btnAddMarker, &QPushButton::clicked, this, &TAllCopyPasteForm::btnAddMarkerClick);
    connect(btnPlayFromMarker, &QPushButton::clicked, this,
            &TAllCopyPasteForm::btnPlayFromMarkerClick);
    connect(btnAddLyrics, &QPushButton::clicked, this, &TAllCopyPasteForm::btnAddLyricsClick);
    connect(cbShowLyrics, &QCheckBox::toggled, this, &TAllCopyPasteForm::cbShowLyricsClick);
    connect(clbTracks1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { TrackItemClicked(clbTracks1->row(item)); });
    // itemChanged also fires when code sets a check state, not just on a user's tick. Methods that
    // set many states at once, such as SetSolo, therefore block the list's signals first;
    // otherwise TrackItemTicked would run for each changed row.
    connect(clbTracks1, &QListWidget::itemChanged, this, &TAllCopyPasteForm::TrackItemTicked);
    connect(btnSolo, &QPushButton::clicked, this, &TAllCopyPasteForm::btnSoloClick);
    connect(btnPlayAll, &QPushButton::clicked, this, &TAllCopyPasteForm::btnPlayAllClick);
}

} // namespace tv
