/*
 * Turns band bars and stored presets into a set of gains and hands them to EqualizerChanged. A
 * bar's value is the negated gain, so gains_ and the bars must be changed together. A user's move
 * runs through BarChanged to Changed, which holds the report back while the bar is pressed. Flat
 * and the presets write all the bars with their signals blocked and then call Changed once. Entry
 * 0 of the preset list is the built-in flat setting; the entries after it are keys in the store.
 */
#include "editors/soundfont/ui/equalizer_panel.h"

#include "platform/ui_host.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace tv {
namespace {

constexpr const char* kFlat = "Flat";
constexpr const char* kBandCaptions[kEqBands] = {"80Hz",   "200Hz", "500Hz", "1.25kHz",
                                                 "2.5kHz", "5kHz",  "10kHz", "15kHz"};

} // namespace

EqualizerPanel::EqualizerPanel(DalmikStoreChoice store, QWidget* parent)
    : QGroupBox("Equalizer", parent), store_(std::move(store)) {
    // The bars over the presets and the normalising choice, so that the group stays narrow.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildBars(), 1);
    // Creates the combo box and buttons used below, so it must come before the list is filled.
    layout->addWidget(BuildPresets());
    cbEqualPresets->addItem(kFlat);
    for (const std::string& name : DalmikStore(store_).ReadSection(kEqSection))
        cbEqualPresets->addItem(QString::fromStdString(name));
    cbEqualPresets->setCurrentIndex(0);
    btnSave->setEnabled(false);
    UpdateRemove();
}

QWidget* EqualizerPanel::BuildBars() {
    auto* bars = new QWidget(this);
    auto* grid = new QGridLayout(bars);
    auto* scale = new QVBoxLayout;
    scale->addWidget(new QLabel("+15dB", bars));
    scale->addStretch();
    scale->addWidget(new QLabel("0dB", bars));
    scale->addStretch();
    scale->addWidget(new QLabel("-15dB", bars));
    grid->addLayout(scale, 0, 0);
    for (int b = 0; b < kEqBands; ++b) {
        auto* bar = new QSlider(Qt::Vertical, bars);
        bar->setRange(-15, 15);
        bar->setPageStep(5);
        // A vertical slider has its minimum at the bottom by default; the inversion spares a
        // second mapping, as gain is simply the negated value.
        bar->setInvertedAppearance(true); // position -15 at the top: +15 dB
        // Goes with the inverted appearance: the Up key lowers the value, which moves the handle
        // up and raises the gain.
        bar->setInvertedControls(true);
        bar->setTickPosition(QSlider::TicksBothSides);
        bar->setTickInterval(5);
        bar->setToolTip("0");
        bar->setMinimumHeight(90);
        Trackbars[b] = bar;
        grid->addWidget(bar, 0, b + 1, Qt::AlignHCenter);
        grid->addWidget(new QLabel(kBandCaptions[b], bars), 1, b + 1, Qt::AlignHCenter);
        connect(bar, &QSlider::valueChanged, this, [this, b] { BarChanged(b); });
        connect(bar, &QSlider::sliderPressed, this, [this, b] { pressed_[b] = true; });
        connect(bar, &QSlider::sliderReleased, this, [this, b] {
            // Cleared before the call, because Changed returns at once for a pressed bar. A whole
            // drag thus gives one report, on release.
            pressed_[b] = false;
            Changed(b);
        });
    }
    return bars;
}

QWidget* EqualizerPanel::BuildPresets() {
    auto* side = new QWidget(this);
    auto* rows = new QGridLayout(side);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel("Presets", side));
    cbEqualPresets = new QComboBox(side);
    column->addWidget(cbEqualPresets);
    auto* buttons = new QGridLayout;
    btnFlat = new QPushButton(kFlat, side);
    btnFlat->setToolTip("All bands to 0 dB");
    btnRemove = new QPushButton("Remove", side);
    btnRemove->setToolTip("Remove the selected preset");
    btnAddNew = new QPushButton("Add new", side);
    btnAddNew->setToolTip("Store the bands as a new preset");
    btnSave = new QPushButton("Save", side);
    btnSave->setToolTip("Store the bands under the selected preset");
    buttons->addWidget(btnFlat, 0, 0);
    buttons->addWidget(btnRemove, 0, 1);
    buttons->addWidget(btnAddNew, 1, 0);
    buttons->addWidget(btnSave, 1, 1);
    column->addLayout(buttons);
    auto* normalize = new QGroupBox("Normalize", side);
    auto* radios = new QVBoxLayout(normalize);
    rbNone = new QRadioButton("None", normalize);
    rbMean = new QRadioButton("Mean value (with clipping)", normalize);
    rbMaximum = new QRadioButton("Maximum value (no clipping)", normalize);
    for (QRadioButton* rb : {rbNone, rbMean, rbMaximum})
        radios->addWidget(rb);
    rbNone->setChecked(true);
    column->addStretch();
    rows->addLayout(column, 0, 0);
    rows->addWidget(normalize, 0, 1);
    cbEqLink = new QCheckBox("Apply equalizer to the stereo linked sample also", side);
    cbEqLink->setChecked(true);
    cbEqLink->setEnabled(false);
    rows->addWidget(cbEqLink, 1, 0, 1, 2);
    connect(btnFlat, &QPushButton::clicked, this, [this] { FlatPressed(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { RemovePreset(); });
    connect(btnAddNew, &QPushButton::clicked, this, [this] { SavePreset(true); });
    // With Flat (0) or nothing (-1) selected there is no stored entry to overwrite, so Save asks
    // for a name as "Add new" does.
    connect(btnSave, &QPushButton::clicked, this,
            [this] { SavePreset(cbEqualPresets->currentIndex() <= 0); });
    // Only a choice by the user emits activated; the setCurrentIndex calls in this class therefore
    // don't load a preset or recompute the sound.
    connect(cbEqualPresets, &QComboBox::activated, this, [this](int i) { ChoosePreset(i); });
    return side;
}

// Blocks the bars' signals through SetFlat and doesn't call Changed, so loading a sample causes no
// report.
void EqualizerPanel::Load(bool hasPartner) {
    SetFlat();
    cbEqLink->setEnabled(hasPartner);
}

EqNormalize EqualizerPanel::Normalize() const {
    return rbMean->isChecked()      ? EqNormalize::Mean
           : rbMaximum->isChecked() ? EqNormalize::Maximum
                                    : EqNormalize::None;
}

// The box is ticked by default and keeps its tick while disabled, so the tick alone would also say
// yes for a sample without a partner.
bool EqualizerPanel::ApplyToPartner() const {
    return cbEqLink->isEnabled() && cbEqLink->isChecked();
}

// Takes the gain during a drag too, though Changed reports it only on release. Example: value -6,
// above the middle, gives +6 dB.
void EqualizerPanel::BarChanged(int band) {
    if (Trackbars[band]->hasFocus()) gains_[band] = -Trackbars[band]->value();
    Changed(band);
}

// Brings the preset list, tooltip and buttons in line with the bars, then reports all the gains,
// not just this band's. Callers that have set several bars pass band 0 for the whole set.
void EqualizerPanel::Changed(int band) {
    QSlider* bar = Trackbars[band];
    if (pressed_[band] || !HasBank()) return;
    if (bar->hasFocus()) {
        // The bars no longer match Flat, so nothing is selected. A stored preset stays selected,
        // which lets Save overwrite it with the moved bars.
        if (cbEqualPresets->currentIndex() == 0) cbEqualPresets->setCurrentIndex(-1);
        btnSave->setEnabled(true);
    }
    bar->setToolTip(QString::number(gains_[band]));
    bool flat = true;
    for (QSlider* b : Trackbars)
        flat = flat && b->value() == 0;
    // All bars at 0 are the Flat entry, whichever entry was selected before.
    if (flat) cbEqualPresets->setCurrentIndex(0);
    UpdateRemove();
    EqualizerChanged(gains_, Normalize(), ApplyToPartner());
}

void EqualizerPanel::SetFlat() {
    for (int b = 0; b < kEqBands; ++b) {
        // Without the block each bar that moves would run BarChanged and could report a half-reset
        // set. Since BarChanged is skipped, gains_ is written here by hand.
        const QSignalBlocker block(Trackbars[b]);
        Trackbars[b]->setValue(0);
        Trackbars[b]->setToolTip("0");
        gains_[b] = 0;
    }
    cbEqualPresets->setCurrentIndex(0);
    btnRemove->setEnabled(false);
}

void EqualizerPanel::FlatPressed() {
    SetFlat();
    Changed(0);
    cbEqualPresets->setCurrentIndex(0);
    btnRemove->setEnabled(false);
}

// Loads a stored preset into the bars. When its text can't be parsed, bars and gains stay as they
// were.
void EqualizerPanel::ChoosePreset(int index) {
    if (index == 0) return FlatPressed();
    const std::string name = cbEqualPresets->itemText(index).toStdString();
    const auto values = ParseEqPreset(DalmikStore(store_).ReadString(kEqSection, name));
    if (!values) return;
    for (size_t b = 0; b < values->Gains.size(); ++b) {
        const QSignalBlocker block(Trackbars[b]);
        gains_[b] = values->Gains[b];
        Trackbars[b]->setValue(-gains_[b]);
        Trackbars[b]->setToolTip(QString::number(gains_[b]));
    }
    // One report for all the bands. An incomplete preset moves the bars and gains_ but isn't
    // reported here.
    if (values->Complete) Changed(0);
    UpdateRemove();
}

// Asks until the name is new or the user cancels; name is meant for use only when the result is
// true. The "?" offered at first counts as no answer and brings the question back. The list is
// searched, so "Flat" is refused as taken as well.
bool EqualizerPanel::AskNewName(std::string& name) const {
    for (;;) {
        name = "?";
        if (!Ui().InputQuery("Equalizer", "Name for new configuration", name)) return false;
        if (name == "?") continue;
        if (cbEqualPresets->findText(QString::fromStdString(name)) < 0) return true;
        if (MessageDlg("Name already exists", DlgType::Error, mbOK | mbCancel) != mrOk)
            return false;
    }
}

// Writes the bars under a new name, or over the selected preset. The gains are read back from the
// bars with the sign turned, so a bar at -6 is stored as 6.
void EqualizerPanel::SavePreset(bool askName) {
    std::string name;
    if (askName) {
        if (!AskNewName(name)) return;
    } else {
        name = cbEqualPresets->currentText().toStdString();
    }
    EqGains stored{};
    for (int b = 0; b < kEqBands; ++b)
        stored[b] = -Trackbars[b]->value();
    DalmikStore(store_).WriteString(kEqSection, name, EqPresetText(stored));
    if (askName) {
        cbEqualPresets->addItem(QString::fromStdString(name));
        // The new entry is the last one. Selecting it here loads nothing, as the bars already hold
        // its values.
        cbEqualPresets->setCurrentIndex(cbEqualPresets->count() - 1);
    }
    btnSave->setEnabled(false);
    UpdateRemove();
}

void EqualizerPanel::RemovePreset() {
    const int index = cbEqualPresets->currentIndex();
    if (index <= 0) {
        btnRemove->setEnabled(false);
        return;
    }
    DalmikStore(store_).DeleteKey(kEqSection, cbEqualPresets->itemText(index).toStdString());
    cbEqualPresets->removeItem(index);
    // The entry that moved up into the gap is taken, or the new last one. With Flat and three
    // presets, removing 3 leaves indexes 0 to 2 and selects 2; removing the only preset selects
    // Flat.
    const int next = std::min(index, cbEqualPresets->count() - 1);
    cbEqualPresets->setCurrentIndex(next);
    // setCurrentIndex doesn't emit activated, so the neighbour's gains must be loaded explicitly.
    ChoosePreset(next);
}

// Flat (0) and no selection (-1) have no key in the store to delete.
void EqualizerPanel::UpdateRemove() {
    btnRemove->setEnabled(cbEqualPresets->currentIndex() > 0);
}

} // namespace tv
