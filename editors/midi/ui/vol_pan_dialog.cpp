/*
 * Lets the user insert a volume or pan controller into a track or change the value of an existing
 * one; the kind is fixed at construction. Prepare() must run before each showing: it sets the
 * track, reads the controllers into rows_ and fills the grid, whose row numbers are indexes into
 * rows_. The spin box holds the value that counts, while the slider and the pan label follow it
 * through ValueChanged(). Nothing is written to the model until accept().
 */
#include "editors/midi/ui/vol_pan_dialog.h"

#include "core/song.h"
#include "editors/midi/ui/position_trio.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tv {
namespace {

// Pan is stored as 0 to 127 but shown relative to this centre: stored 64 is shown as 0.
constexpr int kPanCentre = 64;

// Tells the position fields how many beats a bar has; without MIDI data it answers 4.
int32_t BeatsOfBar(int32_t bar) {
    return Song().MidiIO ? Song().MidiIO->GetBeatsPerBar(bar) : 4;
}

QSpinBox* Spin(const char* name, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    return spin;
}

} // namespace

TfAddCtrl::TfAddCtrl(MidiEditModel& model, ControllerKind kind, QWidget* parent)
    : QDialog(parent), model_(model), kind_(kind) {
    const bool pan = kind == ControllerKind::Pan;
    setObjectName(pan ? "TfAddPanCtrl" : "TfAddVolCtrl");
    setWindowTitle(pan ? "Insert New Pan Controller" : "Insert New Volume Controller");
    StringGrid1 = new QTableWidget(1, 2, this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->setHorizontalHeaderLabels({"Position", "Value"});
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setColumnWidth(0, 130);
    rbChange = new QRadioButton("Change existing (select above)", this);
    rbChange->setObjectName("rbChange");
    rbInsert = new QRadioButton("Insert new (at time position below)", this);
    rbInsert->setObjectName("rbInsert");
    rbInsert->setChecked(true);

    auto* position = new QGroupBox("Position", this);
    spedBar = Spin("spedBar", position);
    spedBeat = Spin("spedBeat", position);
    spedTicks = Spin("spedTicks", position);
    trio_ = new PositionTrio(spedBar, spedBeat, spedTicks, BeatsOfBar, this);
    auto* click =
        new QLabel("You can also click in the Pianoroll to define the position", position);
    click->setWordWrap(true);
    auto* fields = new QGridLayout(position);
    fields->addWidget(new QLabel("Bar", position), 0, 0);
    fields->addWidget(new QLabel("Beat", position), 0, 1);
    fields->addWidget(new QLabel("Tick", position), 0, 2);
    fields->addWidget(spedBar, 1, 0);
    fields->addWidget(spedBeat, 1, 1);
    fields->addWidget(spedTicks, 1, 2);
    fields->addWidget(click, 2, 0, 1, 3);

    spedValue = Spin(pan ? "spedPan" : "spedVolume", this);
    spedValue->setRange(0, 127);
    tbValue = new QSlider(Qt::Horizontal, this);
    tbValue->setObjectName(pan ? "tbPan" : "tbVolume");
    // The pan slider runs from -64 to 64. Its right end gives 64 + 64 = 128, which the spin box
    // limits to 127. Only pan gets the label laPan, so other code tests the pointer first.
    if (pan) {
        tbValue->setRange(-kPanCentre, kPanCentre);
        laPan = new QLabel(this);
        laPan->setObjectName("laPan");
    } else {
        tbValue->setRange(0, 127);
    }
    auto* value = new QHBoxLayout;
    value->addWidget(new QLabel(pan ? "Value (0 - 127)" : "Value (0-127)", this));
    value->addWidget(spedValue);
    value->addWidget(tbValue, 1);
    if (laPan) value->addWidget(laPan);

    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1);
    layout->addWidget(rbChange);
    layout->addWidget(rbInsert);
    layout->addWidget(position);
    layout->addLayout(value);
    layout->addLayout(buttons);
    resize(340, 420);

    connect(spedValue, &QSpinBox::valueChanged, this, &TfAddCtrl::ValueChanged);
    // The slider only writes to the spin box, whose signal then updates the label; for pan the
    // centre is added, so -14 becomes 50.
    connect(tbValue, &QSlider::valueChanged, this,
            [this, pan](int v) { spedValue->setValue(pan ? v + kPanCentre : v); });
    connect(StringGrid1, &QTableWidget::cellClicked, this,
            [this](int row, int) { RowClicked(row); });
    connect(rbChange, &QRadioButton::clicked, this, [this] { ChangeChosen(true); });
    connect(rbInsert, &QRadioButton::clicked, this, [this] { ChangeChosen(false); });
    connect(btnOK, &QPushButton::clicked, this, &TfAddCtrl::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfAddCtrl::reject);
    spedValue->setValue(100);
    ValueChanged(100);
}

// Loads the dialog for track t, with Insert chosen and the position taken from the cursor. If the
// track already has such controllers, the first one's position and value then fill the fields.
void TfAddCtrl::Prepare(int t, int32_t cursorTick) {
    track = t;
    const TMidiIO* io = Song().MidiIO.get();
    const int32_t ppqn = io ? io->PPQN : 96;
    trio_->SetRanges(ppqn, ppqn);
    BarBeatTick at;
    // A cursor before the start of the song counts as tick 0.
    if (io) io->GetBarBeatTick(std::max(cursorTick, 0), at.Bar, at.Beat, at.Tick);
    trio_->Set(at);
    rows_ = ControllerRows(model_, track, kind_);
    StringGrid1->clearContents();
    // An empty list still gets one blank row, so a grid row is not necessarily a valid index into
    // rows_; RowClicked() and accept() both check for that.
    StringGrid1->setRowCount(std::max<int>(int(rows_.size()), 1));
    for (size_t r = 0; r < rows_.size(); ++r) {
        StringGrid1->setItem(int(r), 0,
                             new QTableWidgetItem(QString::fromStdString(rows_[r].Position)));
        StringGrid1->setItem(int(r), 1, new QTableWidgetItem(QString::number(rows_[r].Value)));
    }
    rbChange->setEnabled(!rows_.empty());
    rbInsert->setChecked(true);
    // setChecked() does not emit clicked, so ChangeChosen() has not run and the grid must be
    // disabled here to match Insert.
    StringGrid1->setEnabled(false);
    if (!rows_.empty()) {
        StringGrid1->selectRow(0);
        RowClicked(0);
    }
}

void TfAddCtrl::RowClicked(int row) {
    // Covers both a missing current row, which is -1, and the blank row of an empty list.
    if (row < 0 || size_t(row) >= rows_.size()) return;
    const ControllerRow& r = rows_[size_t(row)];
    trio_->Set({r.Bar, r.Beat, r.Tick});
    spedValue->setValue(r.Value);
}

// The grid can be used only while Change is chosen. Choosing it loads the current row, so the
// fields show the event about to be changed; going back to Insert leaves the fields as they are.
void TfAddCtrl::ChangeChosen(bool change) {
    StringGrid1->setEnabled(change);
    if (change) RowClicked(StringGrid1->currentRow());
}

void TfAddCtrl::ValueChanged(int value) {
    const bool pan = kind_ == ControllerKind::Pan;
    // Without the blocker the slider would answer by setting the spin box again. For pan, a value
    // of 100 puts the slider at 100 - 64 = 36 and the label at "Pan = 36".
    const QSignalBlocker block(tbValue);
    tbValue->setValue(pan ? value - kPanCentre : value);
    if (laPan) laPan->setText(QString("Pan = %1").arg(value - kPanCentre));
}

void TfAddCtrl::accept() {
    const int value = spedValue->value();
    // A change affects only the value of the selected event; the position fields are not read.
    // DefaultsChanged() is called only if the change succeeded.
    if (rbChange->isChecked()) {
        const int row = StringGrid1->currentRow();
        if (row >= 0 && size_t(row) < rows_.size() &&
            ChangeController(model_, rows_[size_t(row)].Event, value))
            DefaultsChanged();
    } else if (const TMidiIO* io = Song().MidiIO.get()) {
        const BarBeatTick at = trio_->Get();
        // The song gives the tick where the beat starts, and the tick field is added to it: a beat
        // at 576 with tick 10 gives 586.
        const int32_t when = io->GetWhenFromBarBeat(double(at.Bar), double(at.Beat)) + at.Tick;
        InsertController(model_, track, kind_, when, value);
    }
    // The dialog closes with OK even if there was no row to change or no MIDI data to insert into.
    QDialog::accept();
}

} // namespace tv
