// The multi-track copy window's track column: the tracks' play switches with "Play track
// solo" and "Play all tracks", and the instrument buttons opening the program pickers.
#include "core/layer_tracks.h"
#include "core/names.h"
#include "core/song.h"
#include "editors/midi/track_program.h"
#include "editors/midi/ui/copy_window_form.h"
#include "platform/ui_host.h"

#include <QListWidget>
#include <QPushButton>

namespace tv {
namespace {

// Track numbers start at 1 in this column. The reference points into the song, so writing through
// it changes the song.
TrackInfoRec& Track(int t) {
    return Song().TrackInfo[size_t(t)];
}

// A track counts as drums by its channel or by bank 128, and this decides both the caption and
// which picker opens.
bool Drums(const TrackInfoRec& ti) {
    return IsDrumChannel(ti.MidiChnl) || ti.DefBank == 128;
}

QString InstrumentCaption(const TrackInfoRec& ti) {
    if (ti.NumNotes <= 0) return "No notes";
    return QString::fromStdString(Drums(ti) ? DrumPatch(ti.DefPreset)
                                            : GMProgramNames()[ti.DefPreset & 127]);
}

} // namespace

// Rebuilds the list and the buttons together, so that list row t - 1 and instrumentButtons[t - 1]
// both belong to track t. Other methods index them on that basis.
void TAllCopyPasteForm::RefillTrackColumn() {
    const QSignalBlocker quiet(clbTracks1);
    clbTracks1->clear();
    // The buttons must be deleted before the next line, which drops just the pointers.
    qDeleteAll(instrumentButtons);
    instrumentButtons.clear();
    // 0 means that no playable track has been found yet; the loop stores the first one.
    CurrentTrack = 0;
    for (int t = 1; t <= Rows(); ++t) {
        const TrackInfoRec& ti = Track(t);
        auto* item =
            new QListWidgetItem(QString::asprintf("%.2d ", t) + QString::fromStdString(ti.TrName));
        item->setData(Qt::UserRole, QString::fromStdString(ti.TrName));
        item->setSizeHint(QSize(clbTracks1->width(), RowHeight));
        const bool enabled = ti.NumNotes > 0 && ti.Active;
        // The enabled flag set here is what the other methods read to tell whether a track can
        // play. A track that is inactive or has no notes shows an empty box that cannot be ticked.
        item->setFlags(enabled ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                               : Qt::ItemIsUserCheckable);
        item->setCheckState(enabled && ti.Play ? Qt::Checked : Qt::Unchecked);
        clbTracks1->addItem(item);
        if (enabled && CurrentTrack == 0) CurrentTrack = t;
        auto* button = new QPushButton(InstrumentCaption(ti), btnGrInstruments);
        button->setObjectName(QString("btnInstrument%1").arg(t));
        button->setGeometry(0, (t - 1) * RowHeight, btnGrInstruments->width(), RowHeight);
        connect(button, &QPushButton::clicked, this, [this, t] { InstrumentClicked(t); });
        button->show();
        instrumentButtons.push_back(button);
    }
    // Falls back to track 1 even when the list is empty, which is why both uses below compare with
    // the count first.
    if (CurrentTrack == 0) CurrentTrack = 1;
    if (CurrentTrack <= clbTracks1->count()) clbTracks1->setCurrentRow(CurrentTrack - 1);
    btnSolo->setEnabled(CurrentTrack <= clbTracks1->count() &&
                        (clbTracks1->item(CurrentTrack - 1)->flags() & Qt::ItemIsEnabled));
}

// With solo on, clicking a playable track moves the solo to it.
void TAllCopyPasteForm::TrackItemClicked(int row) {
    QListWidgetItem* item = clbTracks1->item(row);
    if (!item) return;
    CurrentTrack = row + 1;
    const bool enabled = item->flags() & Qt::ItemIsEnabled;
    btnSolo->setEnabled(enabled);
    if (enabled && btnSolo->isChecked()) SetSolo(CurrentTrack);
    clbTracks1->viewport()->update();
}

void TAllCopyPasteForm::SetSolo(int track) {
    // Without the block, ticking the solo track would call TrackItemTicked, which calls SetSolo
    // again.
    const QSignalBlocker quiet(clbTracks1);
    for (int row = 0; row < clbTracks1->count(); ++row) {
        QListWidgetItem* item = clbTracks1->item(row);
        const bool enabled = item->flags() & Qt::ItemIsEnabled;
        const bool plays = row + 1 == track && enabled;
        item->setCheckState(plays ? Qt::Checked : Qt::Unchecked);
        // Play is left alone for disabled tracks, though their boxes are cleared.
        if (enabled) Track(row + 1).Play = plays;
    }
}

void TAllCopyPasteForm::TrackItemTicked(QListWidgetItem* item) {
    const int track = clbTracks1->row(item) + 1;
    if (track < 1 || track > Rows()) return;
    const bool on = item->checkState() == Qt::Checked;
    Track(track).Play = on;
    // Ticking a track under solo makes it the solo track and silences the others; unticking one
    // just mutes it.
    if (on && btnSolo->isChecked()) {
        CurrentTrack = track;
        clbTracks1->setCurrentRow(track - 1);
        SetSolo(track);
    }
}

void TAllCopyPasteForm::btnSoloClick() {
    // Switching solo off keeps the ticks as they are, so the other tracks stay silent until they
    // are ticked or btnPlayAllClick runs.
    if (btnSolo->isChecked()) SetSolo(CurrentTrack);
}

void TAllCopyPasteForm::btnPlayAllClick() {
    // Solo goes off first, or the next tick would silence the other tracks again. setChecked does
    // not emit clicked, so btnSoloClick does not run.
    btnSolo->setChecked(false);
    const QSignalBlocker quiet(clbTracks1);
    for (int row = 0; row < clbTracks1->count(); ++row) {
        QListWidgetItem* item = clbTracks1->item(row);
        if (!(item->flags() & Qt::ItemIsEnabled)) continue;
        item->setCheckState(Qt::Checked);
        Track(row + 1).Play = true;
    }
}

void TAllCopyPasteForm::InstrumentClicked(int track) {
    if (track < 1 || track > Rows() || size_t(track) > instrumentButtons.size()) return;
    const TrackInfoRec& ti = Track(track);
    if (ti.NumNotes <= 0) {
        MessageRequest box;
        box.text = "No notes";
        Ui().ShowMessage(box);
        return;
    }
    const auto& choose = Drums(ti) ? hooks.ChooseDrumKit : hooks.ChooseGmProgram;
    if (!choose) return;
    const std::optional<int> program = choose(ti.DefPreset);
    // No choice, or the program the track already has, leaves the song and WindowChanged
    // untouched.
    if (!program || *program == ti.DefPreset) return;
    if (!SetTrackProgram(model_, track, *program)) return;
    // Reads the track again, so the caption shows what the song holds after the change.
    instrumentButtons[size_t(track - 1)]->setText(InstrumentCaption(Track(track)));
    WindowChanged = true;
}

} // namespace tv
