/*
 * Builds the dialog that asks where a second MIDI file goes and by how much it is transposed.
 * Setup loads one merge's values into the widgets and has to run before the dialog is shown,
 * because the constructor leaves only placeholders. While the user works, a change of
 * transposition rewrites the second key's text; OK and Cancel merely end the dialog. Choice then
 * reads the widgets as they stand, whichever button closed it, so the caller has to check the
 * dialog's result itself.
 */
#include "editors/midi/ui/concat_dialog.h"

#include "core/song.h"
#include "editors/midi/concat_keys.h"
#include "editors/midi/ui/position_trio.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tv {
namespace {

constexpr int kTickMax = 100000;

// Without a loaded song a bar counts as 4 beats, so the position boxes have an answer even before
// there is a MidiIO.
int32_t BeatsOfBar(int32_t bar) {
    return Song().MidiIO ? Song().MidiIO->GetBeatsPerBar(bar) : 4;
}

QSpinBox* Spin(const char* name, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    return spin;
}

QLabel* Named(QLabel* label, const char* name) {
    label->setObjectName(name);
    return label;
}

} // namespace

TfrmConcatMidi::TfrmConcatMidi(QWidget* parent) : QDialog(parent) {
    setObjectName("TfrmConcatMidi");
    setWindowTitle("Merge  or Conatenate MIDI file");
    auto* header = new QLabel("Decide where to add the new MIDI data", this);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);

    auto* when = new QGroupBox("When", this);
    spedBar = Spin("spedBar", when);
    spedBeat = Spin("spedBeat", when);
    spedTicks = Spin("spedTicks", when);
    trio_ = new PositionTrio(spedBar, spedBeat, spedTicks, BeatsOfBar, this);
    // The 96 holds only until Setup sets the ranges again from the song's PPQN.
    trio_->SetRanges(96, kTickMax);
    laFirstNote = Named(new QLabel("--", when), "laFirstNote");
    cbAlignFirstNote = new QCheckBox("Align first note at this position", when);
    cbAlignFirstNote->setObjectName("cbAlignFirstNote");
    auto* position = new QGridLayout(when);
    position->addWidget(new QLabel("Bar", when), 0, 0);
    position->addWidget(new QLabel("Beat", when), 0, 1);
    position->addWidget(new QLabel("Tick fraction", when), 0, 2);
    position->addWidget(spedBar, 1, 0);
    position->addWidget(spedBeat, 1, 1);
    position->addWidget(spedTicks, 1, 2);
    position->addWidget(laFirstNote, 2, 0, 1, 3);
    position->addWidget(cbAlignFirstNote, 3, 0, 1, 3);

    auto* keys = new QGroupBox("Key signatures", this);
    auto* found = new QLabel("Tonvale2 has determined that the keys of the two files are:", keys);
    found->setWordWrap(true);
    laFirst = Named(new QLabel("First:", keys), "laFirst");
    laSecond = Named(new QLabel("First:", keys), "laSecond");
    spedTranspose = Spin("spedTranspose", keys);
    spedTranspose->setRange(-24, 24);
    auto* note = new QLabel(
        "Transpose notes (semitones). NOTE the percussion track will NOT be transposed!", keys);
    note->setWordWrap(true);
    auto* keyLayout = new QGridLayout(keys);
    keyLayout->addWidget(found, 0, 0, 1, 2);
    keyLayout->addWidget(laFirst, 1, 0);
    keyLayout->addWidget(laSecond, 1, 1);
    keyLayout->addWidget(spedTranspose, 2, 0);
    keyLayout->addWidget(note, 2, 1);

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
    layout->addWidget(header);
    layout->addWidget(when);
    layout->addWidget(keys);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(spedTranspose, &QSpinBox::valueChanged, this, &TfrmConcatMidi::TransposeChanged);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Nothing is kept from an earlier merge, so one dialog object can serve several. The order matters
// for the transposition: resetting it from, say, 5 to 0 fires TransposeChanged, which still sees
// the previous KeySig and Mode and writes their text. laSecond is therefore filled last, after the
// new key is stored.
void TfrmConcatMidi::Setup(const ConcatDialogSetup& setup) {
    trio_->SetRanges(Song().MidiIO ? Song().MidiIO->PPQN : 96, kTickMax);
    trio_->Set({setup.Bar, setup.Beat, setup.Tick});
    spedTranspose->setValue(0);
    laFirstNote->setText(QString::fromStdString(setup.FirstNoteText));
    cbAlignFirstNote->setChecked(false);
    cbAlignFirstNote->setEnabled(setup.AlignEnabled);
    laFirst->setText(QString::fromStdString(setup.FirstKeyText));
    KeySig = setup.SecondKey;
    Mode = setup.SecondMode;
    laSecond->setText(QString::fromStdString(setup.SecondKeyText));
}

// The text comes from the file's own key and the whole shift, not from the text on show, so
// stepping through 1, 2 and 3 ends at a shift of 3 and does not accumulate.
void TfrmConcatMidi::TransposeChanged(int semitones) {
    laSecond->setText(QString::fromStdString(SecondKeyText(KeySig, Mode, semitones)));
}

ConcatChoice TfrmConcatMidi::Choice() const {
    const BarBeatTick at = trio_->Get();
    ConcatChoice choice;
    choice.Bar = at.Bar;
    choice.Beat = at.Beat;
    choice.Tick = at.Tick;
    choice.Align = cbAlignFirstNote->isChecked();
    choice.Transpose = spedTranspose->value();
    return choice;
}

} // namespace tv
