/*
 * Edits one marker of the current song in place, not on a copy. Edit loads the marker into the
 * fields and remembers its tick. From then on a change in a spin box is wrapped into a valid
 * position, shown again, written to the marker and reported through Moved. Rejecting the dialog
 * writes the remembered tick back and reports that move as well.
 */
#include "editors/midi/ui/marker_form.h"

#include "core/song.h"
#include "editors/midi/position_wrap.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace tv {
namespace {

QSpinBox* TimeEdit(QWidget* parent, const char* name) {
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(name);
    // Without keyboard tracking the value changes when typing is finished, so entering 12 does not
    // first move the marker to bar 1.
    edit->setKeyboardTracking(false);
    return edit;
}

} // namespace

TMarkerForm::TMarkerForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TMarkerForm");
    setWindowTitle("Edit Marker");
    setModal(true);
    auto* form = new QFormLayout(this);
    edBar = TimeEdit(this, "edBar");
    edBar->setRange(1, 100000);
    edBeat = TimeEdit(this, "edBeat");
    edTick = TimeEdit(this, "edTick");
    edName = new QLineEdit(this);
    edName->setObjectName("edName");
    edName->setMinimumWidth(220);
    form->addRow("Bar", edBar);
    form->addRow("Beat", edBeat);
    form->addRow("Tick fraction", edTick);
    form->addRow("Name", edName);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    btnOK->setObjectName("btnOK");
    btnCancel = buttons->button(QDialogButtonBox::Cancel);
    btnCancel->setObjectName("btnCancel");
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected last: setRange above already lifts edBar from 0 to 1, which would otherwise run
    // EditChanged during construction.
    for (QSpinBox* edit : {edBar, edBeat, edTick})
        connect(edit, &QSpinBox::valueChanged, this, [this] { EditChanged(); });
}

bool TMarkerForm::Edit(int markerIndex) {
    const auto& markers = Song().Markers;
    const TMidiIO* io = Song().MidiIO.get();
    if (!io || io->PPQN <= 0 || markerIndex < 0 || size_t(markerIndex) >= markers.size())
        return false;
    which = markerIndex;
    const TMarker& marker = *markers[size_t(markerIndex)];
    edName->setText(QString::fromStdString(marker.Txt));
    // oldtime stays at this tick for reject, while newtime follows the edits.
    oldtime = newtime = marker.When;
    int32_t bar = 1, beat = 1, tick = 0;
    io->GetBarBeatTick(marker.When, bar, beat, tick);
    ShowPosition(bar, beat, tick);
    ApplyTime();
    // show() returns at once, so the dialog is still open when Edit returns true.
    show();
    raise();
    activateWindow();
    edName->setFocus();
    return true;
}

// The edits show the position; the beat edit reaches one past the bar's beats and the tick
// edit -1 and PPQN, so that an arrow there wraps into the neighbouring beat or bar.
void TMarkerForm::ShowPosition(int32_t bar, int32_t beat, int32_t tick) {
    const TMidiIO& io = *Song().MidiIO;
    // Without the blockers, a new value or a range that clamps the old one would re-enter
    // EditChanged with the position half updated.
    const QSignalBlocker b1(edBar), b2(edBeat), b3(edTick);
    edBar->setValue(bar);
    // The range comes before the value because setValue clamps to it. A bar of 4 beats gives 0 to
    // 5.
    edBeat->setRange(0, std::max(io.GetBeatsPerBar(bar), 1) + 1);
    edBeat->setValue(beat);
    edTick->setRange(-1, io.PPQN);
    edTick->setValue(tick);
}

void TMarkerForm::EditChanged() {
    const TMidiIO* io = Song().MidiIO.get();
    if (!io || io->PPQN <= 0) return;
    const BarBeatTick p = WrapPosition(
        {edBar->value(), edBeat->value(), edTick->value()},
        [io](int32_t bar) { return io->GetBeatsPerBar(bar); }, io->PPQN, io->PPQN);
    // The wrapped position must be shown first, since ApplyTime reads the spin boxes and not p.
    ShowPosition(p.Bar, p.Beat, p.Tick);
    ApplyTime();
}

void TMarkerForm::ApplyTime() {
    const TMidiIO* io = Song().MidiIO.get();
    auto& markers = Song().Markers;
    // The index is checked again because the marker list can change while the dialog is open.
    if (!io || which < 0 || size_t(which) >= markers.size()) return;
    newtime =
        io->GetWhenFromBarBeat(double(edBar->value()), double(edBeat->value())) + edTick->value();
    markers[size_t(which)]->When = newtime;
    Moved(newtime, true);
}

void TMarkerForm::reject() {
    auto& markers = Song().Markers;
    if (which >= 0 && size_t(which) < markers.size()) {
        // The tick is restored before Moved runs, so a listener that reads the marker finds the
        // old place. The false asks for no centring.
        markers[size_t(which)]->When = oldtime;
        Moved(oldtime, false);
    }
    QDialog::reject();
}

} // namespace tv
