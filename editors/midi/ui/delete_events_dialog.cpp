/*
 * Builds a modal dialog of seven check boxes and turns the ticks into a DeleteKinds value. The
 * constructor creates the boxes in a fixed order and wires the two buttons to QDialog's accept and
 * reject. Ask then loads the given states into the boxes, runs the dialog and reads the boxes back
 * by the same indexes. Since Ask resets the boxes on entry, ticks left from an earlier call do not
 * carry over.
 */
#include "editors/midi/ui/delete_events_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {
namespace {

// Indexes into cbKinds and CopyKindStates::Enabled. The order must match captions and names in the
// constructor, or a tick would delete another kind than its box says.
enum Box { kNotes, kPrograms, kControllers, kCurrent, kPitchWheel, kAftertouch, kPressure };

} // namespace

TfDelEvents::TfDelEvents(QWidget* parent) : QDialog(parent) {
    setObjectName("TfDelEvents");
    setWindowTitle("Delete Events");
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const char* const captions[] = {
        "Notes",       "Program changes", "Controllers",     "Only current Controller:",
        "Pitch wheel", "Aftertouch",      "Channel Pressure"};
    const char* const names[] = {"cbNotes",          "cbPrograms",   "cbControllers",
                                 "cbCurrentCtrl",    "cbPitchWheel", "cbAftertouch",
                                 "cbChannelPressure"};
    for (int i = 0; i < 7; ++i) {
        cbKinds[size_t(i)] = new QCheckBox(captions[i], this);
        cbKinds[size_t(i)]->setObjectName(names[i]);
    }
    laCurrentController = new QLabel(this);
    laCurrentController->setObjectName("laCurrentController");
    // Kinds 0 to 3 fill the left column and 4 to 6 the right one, which leaves cell (3, 1) free
    // for the controller's name beside its box.
    grid->addWidget(cbKinds[kNotes], 0, 0);
    grid->addWidget(cbKinds[kPrograms], 1, 0);
    grid->addWidget(cbKinds[kControllers], 2, 0);
    grid->addWidget(cbKinds[kCurrent], 3, 0);
    grid->addWidget(laCurrentController, 3, 1);
    grid->addWidget(cbKinds[kPitchWheel], 0, 1);
    grid->addWidget(cbKinds[kAftertouch], 1, 1);
    grid->addWidget(cbKinds[kPressure], 2, 1);
    column->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnDeleteNow = new QPushButton("Delete now!", this);
    btnDeleteNow->setObjectName("btnDeleteNow");
    btnDeleteNow->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    buttons->addWidget(btnDeleteNow);
    buttons->addWidget(btnCancel);
    column->addLayout(buttons);
    connect(btnDeleteNow, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<DeleteKinds> TfDelEvents::Ask(const CopyKindStates& states) {
    for (size_t i = 0; i < cbKinds.size(); ++i) {
        cbKinds[i]->setEnabled(states.Enabled[i]);
        // The tick comes from Enabled too: a disabled box is shown unticked, the user cannot tick
        // it, and its kind comes back false.
        cbKinds[i]->setChecked(states.Enabled[i]);
    }
    laCurrentController->setText(QString::fromStdString(states.CurrentControllerText));
    laCurrentController->setEnabled(states.Enabled[kCurrent]);
    // Closing the window or pressing Escape also rejects. Accepting with no box ticked is
    // different: it returns a DeleteKinds with the seven flags false.
    if (exec() != QDialog::Accepted) return std::nullopt;
    DeleteKinds kinds;
    kinds.Notes = cbKinds[kNotes]->isChecked();
    kinds.Programs = cbKinds[kPrograms]->isChecked();
    kinds.Controllers = cbKinds[kControllers]->isChecked();
    kinds.CurrentController = cbKinds[kCurrent]->isChecked();
    kinds.PitchWheel = cbKinds[kPitchWheel]->isChecked();
    kinds.Aftertouch = cbKinds[kAftertouch]->isChecked();
    kinds.ChannelPressure = cbKinds[kPressure]->isChecked();
    return kinds;
}

} // namespace tv
