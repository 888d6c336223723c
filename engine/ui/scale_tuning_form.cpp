/*
 * Lays out the scale tuning dialog and keeps it in step with a ScaleTuning object, which holds the
 * actual state. Edits go into that object through small handlers; actions that can change many
 * values at once, such as selecting, saving or resetting a scale, call it and then Refresh, which
 * reads everything back into the controls. While Refresh runs, refreshing_ and signal blockers
 * keep the values it sets from being written back as edits. The notes are numbered 0 to 11 from
 * the key note, whose deviation is fixed at 0.
 */
#include "engine/ui/scale_tuning_form.h"

#include "core/names.h"
#include "engine/tuning/scale_tuning.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tv::engine {
namespace {

constexpr const char* kKeyNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                       "F#", "G",  "G#", "A",  "A#", "B"};
// The texts run parallel to kStepValues in cbSmallStepChange, with "1.0" handled there as the
// fallback; a change of order or number must be made in both places.
constexpr const char* kSteps[7] = {"0.000001", "0.00001", "0.0001", "0.001", "0.01", "0.1", "1.0"};

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Push buttons in a dialog are auto-default unless told otherwise, and the focused one would
    // then take the Enter key. Switched off here, Enter goes to btnCloseApply, the one button made
    // default.
    b->setAutoDefault(false);
    return b;
}

// A sunken field for a factor. The starting text is the factor of an unchanged note, and note 0
// keeps it because Refresh rewrites only notes 1 to 11.
QLabel* Panel(QWidget* parent, const QString& name) {
    auto* l = new QLabel("1.00000000", parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Measured from a text as long as the factors, so the column does not jump while values
    // change.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance("0.00000000") + 12);
    return l;
}

} // namespace

TScaleTuningForm::TScaleTuningForm(ScaleTuning& tuning, QWidget* parent)
    : QDialog(parent), tuning_(tuning) {
    setObjectName("ScaleTuningForm");
    setWindowTitle("Scale Tuning");
    BuildControls();
    Refresh();
}

// Creates all controls first and connects them at the end, so the starting values set during
// construction trigger no handler, apart from the deviation boxes, which are connected as they are
// made. Refresh relies on every control made here and must run after it.
void TScaleTuningForm::BuildControls() {
    auto* columns = new QHBoxLayout(this);

    // The notes: name, deviation in cents and its factor, from the key note upward.
    auto* notesBox = new QGroupBox("Deviation from equal temperament (cents)", this);
    auto* notes = new QGridLayout(notesBox);
    notes->addWidget(new QLabel("Note", notesBox), 0, 0);
    notes->addWidget(new QLabel("Cents", notesBox), 0, 1);
    notes->addWidget(new QLabel("Factor", notesBox), 0, 2);
    for (int i = 0; i < 12; ++i) {
        laNotes[size_t(i)] = new QLabel(notesBox);
        laNotes[size_t(i)]->setObjectName(QString("laNote%1").arg(i));
        laNotes[size_t(i)]->setMinimumWidth(
            laNotes[size_t(i)]->fontMetrics().horizontalAdvance("C#") + 8);
        paFactors[size_t(i)] = Panel(notesBox, QString("paFactor%1").arg(i));
        notes->addWidget(laNotes[size_t(i)], i + 1, 0);
        notes->addWidget(paFactors[size_t(i)], i + 1, 2);
        // The key note gets a plain "0" and no edit box. That shifts the edit boxes by one against
        // the labels and factors: note 7 is spedDeviations[6], but laNotes[7] and paFactors[7], in
        // grid row 8.
        if (i == 0) {
            auto* fixed = new QLabel("0", notesBox);
            fixed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            notes->addWidget(fixed, 1, 1);
            continue;
        }
        auto* edit = new QDoubleSpinBox(notesBox);
        edit->setObjectName(QString("spedDeviation%1").arg(i));
        // One octave down or up, 1200 cents each way.
        edit->setRange(-1200, 1200);
        // Six decimals are needed for the smallest step, 0.000001, to have an effect, as the box
        // rounds its value to this precision.
        edit->setDecimals(6);
        edit->setSingleStep(1.0);
        edit->setAlignment(Qt::AlignRight);
        spedDeviations[size_t(i - 1)] = edit;
        notes->addWidget(edit, i + 1, 1);
        connect(edit, &QDoubleSpinBox::valueChanged, this,
                [this, i](double v) { DeviationChanged(i, v); });
    }
    notes->setRowStretch(13, 1); // spare height below the notes, not inside a row
    columns->addWidget(notesBox);

    auto* side = new QVBoxLayout;
    auto* scaleRow = new QGridLayout;
    cbTuningScales = new QComboBox(this);
    cbTuningScales->setObjectName("cbTuningScales");
    cbTuningScales->setEditable(true);
    // A typed name is not added to the list when Enter is pressed. It stays in the edit field
    // until btnSave reads it, and Refresh then rebuilds the list from the tuning's names.
    cbTuningScales->setInsertPolicy(QComboBox::NoInsert);
    cbTuningScales->setToolTip("Enter a new name for your own!");
    cbTuningScales->setMinimumContentsLength(40);
    clRootKey = new QComboBox(this);
    clRootKey->setObjectName("clRootKey");
    for (const char* key : kKeyNames)
        clRootKey->addItem(key);
    auto* scaleLabel = new QLabel("&Scale:", this);
    scaleLabel->setBuddy(cbTuningScales);
    auto* keyLabel = new QLabel("&Key note:", this);
    keyLabel->setBuddy(clRootKey);
    scaleRow->addWidget(scaleLabel, 0, 0);
    scaleRow->addWidget(cbTuningScales, 0, 1);
    scaleRow->addWidget(keyLabel, 1, 0);
    scaleRow->addWidget(clRootKey, 1, 1, Qt::AlignLeft);
    cbSmallStep = new QComboBox(this);
    cbSmallStep->setObjectName("cbSmallStep");
    for (const char* step : kSteps)
        cbSmallStep->addItem(step);
    // Selects "1.0", which matches the step the deviation boxes were given above.
    cbSmallStep->setCurrentIndex(6);
    auto* stepLabel = new QLabel("S&tep:", this);
    stepLabel->setBuddy(cbSmallStep);
    scaleRow->addWidget(stepLabel, 2, 0);
    scaleRow->addWidget(cbSmallStep, 2, 1, Qt::AlignLeft);
    side->addLayout(scaleRow);

    btnSave = Button(this, "btnSave", "Save Scale Tuning in file");
    btnDelete = Button(this, "btnDelete", "Delete");
    btnMakeDefault = Button(this, "btnMakeDefault", "Make Default");
    btnReset = Button(this, "btnReset", "Reset");
    btnReset->setToolTip("Reset to Equal Temperament");
    auto* fileButtons = new QGridLayout;
    fileButtons->addWidget(btnSave, 0, 0, 1, 2);
    fileButtons->addWidget(btnDelete, 1, 0);
    fileButtons->addWidget(btnMakeDefault, 1, 1);
    fileButtons->addWidget(btnReset, 2, 0);
    side->addLayout(fileButtons);

    auto* scalaBox = new QGroupBox("SCALA", this);
    auto* scala = new QVBoxLayout(scalaBox);
    btnOpenScala = Button(scalaBox, "btnOpenScala", "Open SCALA scale file");
    btnMapScala = Button(scalaBox, "btnMapScala", "Map scale to MIDI octave");
    scala->addWidget(btnOpenScala);
    scala->addWidget(btnMapScala);
    side->addWidget(scalaBox);

    auto* stretchBox = new QGroupBox("Stretch/shrink octave", this);
    auto* stretch = new QGridLayout(stretchBox);
    spedCentsOctave = new QDoubleSpinBox(stretchBox);
    spedCentsOctave->setObjectName("spedCentsOctave");
    spedCentsOctave->setRange(-100, 100);
    spedCentsOctave->setDecimals(6);
    spedCentsOctave->setSuffix(" cents");
    spedAnchor = new QSpinBox(stretchBox);
    spedAnchor->setObjectName("spedAnchor");
    spedAnchor->setRange(0, 127);
    laAnchor = new QLabel(stretchBox);
    laAnchor->setObjectName("laAnchor");
    stretch->addWidget(new QLabel("Octave size:", stretchBox), 0, 0);
    stretch->addWidget(spedCentsOctave, 0, 1, 1, 2);
    stretch->addWidget(new QLabel("Anchor note:", stretchBox), 1, 0);
    stretch->addWidget(spedAnchor, 1, 1);
    stretch->addWidget(laAnchor, 1, 2);
    auto* centerBox = new QGroupBox("Strech octave center", stretchBox);
    auto* center = new QVBoxLayout(centerBox);
    const char* centers[3] = {"Start at note 0", "Center around Middle C (60)",
                              "Center around Standard A (68)"};
    for (int i = 0; i < 3; ++i) {
        rbCenter[size_t(i)] = new QRadioButton(centers[i], centerBox);
        center->addWidget(rbCenter[size_t(i)]);
    }
    rbCenter[0]->setChecked(true);
    stretch->addWidget(centerBox, 2, 0, 1, 3);
    side->addWidget(stretchBox);
    side->addStretch();
    btnCloseApply = Button(this, "btnCloseApply", "Close and apply");
    btnCloseApply->setDefault(true);
    side->addWidget(btnCloseApply);
    columns->addLayout(side);

    // activated fires only for the user's choice, so the setCurrentIndex in Refresh does not
    // select the scale again. The index is passed on as it is, so the list must keep the order of
    // tuning_.Names().
    connect(cbTuningScales, &QComboBox::activated, this, [this](int index) {
        tuning_.Select(index);
        Refresh();
    });
    connect(clRootKey, &QComboBox::currentIndexChanged, this, [this](int key) {
        // currentIndexChanged also fires when Refresh sets the key, hence the guard; Refresh calls
        // ShowNoteNames itself.
        if (refreshing_) return;
        tuning_.SetRootKey(key);
        ShowNoteNames();
    });
    connect(cbSmallStep, &QComboBox::currentIndexChanged, this,
            [this](int index) { cbSmallStepChange(index); });
    connect(spedCentsOctave, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        // Without the guard a refresh would write back the value as the box holds it, limited to
        // -100..100 and rounded to six decimals.
        if (!refreshing_) tuning_.AddOctaveSize = float(v);
    });
    connect(spedAnchor, &QSpinBox::valueChanged, this, [this](int v) {
        // The box's range 0..127 fits into uint8_t, so the cast loses nothing.
        if (!refreshing_) tuning_.AnchorNote = uint8_t(v);
        laAnchor->setText(QString::fromStdString(LongNoteName(v)));
    });
    connect(btnSave, &QPushButton::clicked, this, [this] {
        // The name comes from the edit text and not from the selected entry, so a newly typed name
        // can be saved.
        tuning_.SaveScaleTuning(cbTuningScales->currentText().trimmed().toStdString());
        Refresh();
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        tuning_.Delete();
        Refresh();
    });
    connect(btnMakeDefault, &QPushButton::clicked, this, [this] {
        tuning_.MakeDefault();
        Refresh();
    });
    connect(btnReset, &QPushButton::clicked, this, [this] {
        tuning_.Reset();
        Refresh();
    });
    connect(btnOpenScala, &QPushButton::clicked, this, [this] {
        tuning_.OpenScalaScale();
        Refresh();
    });
    connect(btnMapScala, &QPushButton::clicked, this, [this] {
        tuning_.MapScaleToMidiOctave();
        Refresh();
    });
    connect(btnCloseApply, &QPushButton::clicked, this, [this] {
        // Applies before accept, so the tuning is already in place when the dialog reports its
        // result.
        tuning_.CloseAndApply();
        accept();
    });
}

// Reads the whole state of the tuning object into the controls. Call it after anything that may
// change that object from outside the single edits; it does not alter the tuning itself.
void TScaleTuningForm::Refresh() {
    refreshing_ = true;
    cbTuningScales->clear();
    for (const std::string& name : tuning_.Names())
        cbTuningScales->addItem(QString::fromStdString(name));
    cbTuningScales->setCurrentIndex(tuning_.Selected());
    // Comes after setCurrentIndex, which puts the entry's own name into the edit field; ListText
    // may be a different text from that name.
    cbTuningScales->setEditText(QString::fromStdString(tuning_.ListText()));
    cbTuningScales->lineEdit()->setCursorPosition(0); // a long SCALA text shows its start
    clRootKey->setCurrentIndex(tuning_.RootKey());
    for (int i = 1; i <= 11; ++i) {
        QDoubleSpinBox* edit = spedDeviations[size_t(i - 1)];
        // DeviationChanged does not look at refreshing_, so the box's signals are blocked instead,
        // until the end of each loop pass. The factor text therefore has to be set here too.
        const QSignalBlocker block(edit);
        edit->setValue(tuning_.Deviation(i));
        edit->setEnabled(tuning_.DeviationsEnabled());
        paFactors[size_t(i)]->setText(QString::fromStdString(FactorText(tuning_.Deviation(i))));
    }
    btnSave->setEnabled(tuning_.SaveEnabled());
    btnDelete->setEnabled(tuning_.DeleteEnabled());
    btnMapScala->setEnabled(tuning_.MapEnabled());
    btnMakeDefault->setToolTip(QString::fromStdString(tuning_.DefaultScaleName()));
    spedCentsOctave->setValue(tuning_.AddOctaveSize);
    spedAnchor->setValue(tuning_.AnchorNote);
    // Needed although the spedAnchor handler sets the same text: valueChanged does not fire when
    // the value stays the same, for instance on the first refresh with anchor note 0.
    laAnchor->setText(QString::fromStdString(LongNoteName(tuning_.AnchorNote)));
    ShowNoteNames();
    refreshing_ = false;
}

void TScaleTuningForm::ShowNoteNames() {
    // Counts up from the key note and wraps at the octave: with root key 9 (A), note 4 is (9 + 4)
    // % 12 = 1, C#.
    for (int i = 0; i < 12; ++i)
        laNotes[size_t(i)]->setText(kKeyNames[(tuning_.RootKey() + i) % 12]);
}

// Handles one edited note, 1 to 11. Only its own factor depends on the value, so no full Refresh
// is run, which would also reset a scale name the user is typing.
void TScaleTuningForm::DeviationChanged(int note, double cents) {
    tuning_.SetDeviation(note, cents);
    paFactors[size_t(note)]->setText(QString::fromStdString(FactorText(cents)));
}

void TScaleTuningForm::cbSmallStepChange(int index) {
    static constexpr double kStepValues[6] = {0.000001, 0.00001, 0.0001, 0.001, 0.01, 0.1};
    // Index 3 gives 0.001. Index 6 and the -1 of an empty selection both fall outside the table
    // and give 1.0.
    const double step = index >= 0 && index < 6 ? kStepValues[index] : 1.0;
    for (QDoubleSpinBox* edit : spedDeviations)
        edit->setSingleStep(step);
    spedCentsOctave->setSingleStep(step);
}

void TScaleTuningForm::showEvent(QShowEvent* event) {
    // The tuning object is told first, so that Refresh shows whatever state it has after that
    // call.
    tuning_.Shown();
    Refresh();
    QDialog::showEvent(event);
}

} // namespace tv::engine
