/*
 * Gathers the options for quantizing the edited track and runs QuantizeTrack with them. The
 * constructor only builds and wires the controls; each showing refills the resolutions and takes
 * grid and scope from the roll. A resolution picked here goes back to the roll's grid at once,
 * while the notes change only on Apply.
 */
#include "editors/midi/ui/quantize_dialog.h"

#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/note_quantize.h"
#include "editors/midi/piano_roll_coords.h"
#include "editors/midi/ui/batch_edit_page.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/standard_length_combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {
namespace {

constexpr int kSixteenth = 7; // "1/16" until the user chooses

int Ppqn() {
    const TMidiIO* io = Song().MidiIO.get();
    return io ? io->PPQN : 0;
}

// The grid track bar's position (1..8) whose step is ticks at ppqn; 0 for none.
int GridPositionOf(int ppqn, int ticks) {
    // The grid is given in steps per quarter: 24 ticks at 96 per quarter is a division of 4, and
    // the position with that division is returned. Ticks that do not divide the quarter evenly,
    // such as 36, have no position.
    if (ticks <= 0 || ppqn % ticks != 0) return 0;
    for (int position = 1; position <= 8; ++position)
        if (GridDivision(position) == ppqn / ticks) return position;
    return 0;
}

} // namespace

TfQuantize::TfQuantize(TPianoRollForm& roll, QWidget* parent) : QDialog(parent), roll_(roll) {
    setObjectName("TfQuantize");
    setWindowTitle("Move to grid snap and rezise notes");
    auto* column = new QVBoxLayout(this);

    // Each set of radio buttons has its own group box as parent, which keeps the choice of notes
    // and the choice of direction independent of each other.
    auto* which = new QGroupBox("Select what to modify", this);
    auto* whichColumn = new QVBoxLayout(which);
    rbAllNotes = new QRadioButton("The whole track (ALL notes)", which);
    rbAllNotes->setObjectName("rbAllNotes");
    rbSelectedNotes = new QRadioButton("Selected notes only", which);
    rbSelectedNotes->setObjectName("rbSelectedNotes");
    rbAllNotes->setChecked(true);
    whichColumn->addWidget(rbAllNotes);
    whichColumn->addWidget(rbSelectedNotes);
    column->addWidget(which);

    auto* resolution = new QHBoxLayout;
    resolution->addWidget(new QLabel("Resolution:", this));
    cbResolution = new QComboBox(this);
    cbResolution->setObjectName("cbResolution");
    resolution->addWidget(cbResolution, 1);
    column->addLayout(resolution);

    cbMoveNotes = new QCheckBox("Move notes", this);
    cbMoveNotes->setObjectName("cbMoveNotes");
    cbMoveNotes->setChecked(true);
    column->addWidget(cbMoveNotes);
    auto* snap = new QGroupBox("Move to Snap", this);
    snap->setObjectName("gbMoveToSnap");
    auto* snapRow = new QHBoxLayout(snap);
    rbForward = new QRadioButton("Forward", snap);
    rbBackward = new QRadioButton("Backward", snap);
    rbClosest = new QRadioButton("Closest", snap);
    rbForward->setChecked(true);
    for (QRadioButton* b : {rbForward, rbBackward, rbClosest})
        snapRow->addWidget(b);
    column->addWidget(snap);
    cbMoveOthers = new QCheckBox("Also move other than note events", this);
    cbMoveOthers->setObjectName("cbMoveOthers");
    cbMoveOthers->setToolTip("Only notes are moved; other events keep their ticks");
    column->addWidget(cbMoveOthers);
    cbResizeNotes = new QCheckBox("Resize notes", this);
    cbResizeNotes->setObjectName("cbResizeNotes");
    cbResizeNotes->setChecked(true);
    column->addWidget(cbResizeNotes);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnApply = new QPushButton("Apply", this);
    btnApply->setObjectName("btnApply");
    btnApply->setDefault(true);
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    buttons->addWidget(btnApply);
    buttons->addWidget(btnClose);
    column->addLayout(buttons);

    // Switching the moving off only blocks input to the direction and the resolution;
    // btnApplyClick still reads both.
    connect(cbMoveNotes, &QCheckBox::toggled, this, [snap, this](bool on) {
        snap->setEnabled(on);
        cbResolution->setEnabled(on);
    });
    // activated comes only from a choice by the user. The index set in showEvent therefore does
    // not write the grid back to the roll.
    connect(cbResolution, &QComboBox::activated, this, [this] { cbResolutionChange(); });
    connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfQuantize::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Refilled at each showing, since the lengths depend on the song's ticks per quarter. It must
    // precede the search for the grid, which looks among the items' tick values; a grid not found
    // there leaves the selection made by the filling.
    FillStandardLengths(cbResolution, Ppqn(), kSixteenth);
    const int grid = cbResolution->findData(roll_.GridTicks());
    if (grid >= 0) cbResolution->setCurrentIndex(grid);
    // Only the scope of selected notes picks the second button; every other scope falls back to
    // the whole track.
    const bool selected = roll_.BatchPage->Scope() == NoteScope::SelectedNotes;
    (selected ? rbSelectedNotes : rbAllNotes)->setChecked(true);
}

void TfQuantize::cbResolutionChange() {
    const int position = GridPositionOf(Ppqn(), cbResolution->currentData().toInt());
    // A length that is no grid step, for which the position is 0, still serves for quantizing but
    // leaves the roll's grid as it was.
    if (position > 0) roll_.SetGridPosition(position);
}

// Does nothing without an edit model. The dialog stays open afterwards, so several settings can be
// applied in turn, each to the result of the last.
void TfQuantize::btnApplyClick() {
    MidiEditModel* model = roll_.EditModel();
    if (!model) return;
    QuantizeOptions options;
    options.Resolution = cbResolution->currentData().toInt();
    options.AllNotes = rbAllNotes->isChecked();
    options.MoveNotes = cbMoveNotes->isChecked();
    // Forward is what remains when neither of the other two is checked.
    options.Direction = rbBackward->isChecked()  ? SnapDirection::Backward
                        : rbClosest->isChecked() ? SnapDirection::Closest
                                                 : SnapDirection::Forward;
    options.ResizeNotes = cbResizeNotes->isChecked();
    // The roll and the lane are repainted only when the track really changed.
    if (QuantizeTrack(*model, roll_.EditTrack(), options) != QuantizeResult::Changed) return;
    roll_.RepaintAll();
    roll_.hooks.RepaintLane();
}

} // namespace tv
