// The multi-track copy window's markers lane: the song's markers, a click centring the view
// on one, "Add Marker" and "Play from Marker".
#include "core/markers.h"
#include "core/midi_io.h"
#include "core/round_even.h"
#include "core/song.h"
#include "editors/midi/ui/copy_window_form.h"
#include "platform/ui_host.h"

#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace tv {

// Row i always stands for Markers[i], which the click and play handlers rely on. Signals are
// blocked so that clearing and selecting the first row do not act like a user's choice.
void TAllCopyPasteForm::FillMarkers() {
    const QSignalBlocker quiet(lbMarkers);
    lbMarkers->clear();
    const TMidiIO* io = Song().MidiIO.get();
    const auto& markers = Song().Markers;
    for (size_t i = 0; i < markers.size(); ++i) {
        QString text = QString::fromStdString(markers[i]->Txt);
        // The first marker is listed without its position.
        if (i > 0 && io) {
            int32_t bar = 0, beat = 0, tick = 0;
            io->GetBarBeatTick(markers[i]->When, bar, beat, tick);
            text += QString::asprintf(" [%.3d:%.2d:%.3d]", bar, beat, tick);
        }
        auto* item = new QListWidgetItem(text, lbMarkers);
        // The marker delegate reads this track number to choose the swatch.
        item->setData(Qt::UserRole, int(markers[i]->Track));
    }
    if (lbMarkers->count() > 0) lbMarkers->setCurrentRow(0);
}

void TAllCopyPasteForm::MarkerClicked(int row) {
    const auto& markers = Song().Markers;
    // The row may be -1 or outlive a shortened marker list, so it is checked against the current
    // one.
    if (row < 0 || size_t(row) >= markers.size() || !Song().MidiIO) return;
    const int32_t x = RoundEven(markers[size_t(row)]->When * TickWidth);
    // Puts the marker mid-view: x 1000 in a 600 pixel viewport scrolls to 700. The scroll bar
    // clamps values near either end of the song.
    sbOverview->horizontalScrollBar()->setValue(x - sbOverview->viewport()->width() / 2);
    ShowMarksAt(x);
    Ui().SetStatusText(0, CopyPositionText(*Song().MidiIO, markers[size_t(row)]->When));
}

void TAllCopyPasteForm::btnAddMarkerClick() {
    const TMidiIO* io = Song().MidiIO.get();
    if (!io) return;
    // A hidden play mark is passed as none, so its leftover position is not mistaken for a chosen
    // one.
    const std::optional<int32_t> mark =
        stPlayPos->isVisible() ? std::optional<int32_t>(PlayPosX) : std::nullopt;
    const int32_t tick = CopyMarkTick(hooks.PlayTick(), mark, TickWidth);
    const std::string where = CopyPositionText(*io, tick);
    Ui().SetStatusText(0, where);
    std::string name = "At ";
    if (!Ui().InputQuery("Add marker at " + where, "Give marker a unique name/number", name))
        return;
    AddMarker(name, tick, mrtUser, 0); // the list refills through the marker observers
    // The new marker's item (markers may be kept sorted by time).
    const auto& markers = Song().Markers;
    // Searching from the end takes the last entry when several user markers share the tick.
    for (size_t i = markers.size(); i-- > 0;)
        if (markers[i]->When == tick && markers[i]->TypeOf == mrtUser) {
            lbMarkers->setCurrentRow(int(i));
            break;
        }
}

void TAllCopyPasteForm::btnPlayFromMarkerClick() {
    if (!hooks.PlayFromMarker) return;
    // While its own play runs the button stops it.
    if (btnPlayFromMarker->text() == "Stop") {
        if (hooks.PlayTick() && hooks.Play) hooks.Play();
        PlayEnded();
        return;
    }
    const int row = lbMarkers->currentRow();
    const auto& markers = Song().Markers;
    // Without a valid row the play starts at tick 0 and the hook gets index -1.
    const bool chosen = row >= 0 && size_t(row) < markers.size();
    const int32_t tick = chosen ? markers[size_t(row)]->When : 0;
    PlayPosX = 0;
    stPlayPos->move(0, 0);
    // Shifted left by half its width so that its middle points at x 0.
    imStartAt->move(-imStartAt->width() / 2, 0);
    // Asked before the hook starts the player; if something is already playing, the caption stays
    // as it is.
    if (!hooks.PlayTick()) {
        btnPlayFromMarker->setText("Stop");
        stPlayPos->show();
        btnPause->setEnabled(bool(hooks.Pause));
    }
    hooks.PlayFromMarker(chosen ? row : -1, tick);
}

} // namespace tv
