/*
 * Edits one PanSpreadSettings through radio buttons, two sliders and check boxes. ShowFields
 * copies settings_ into the widgets and TakeDialogState copies them back, so edits to type and
 * amounts reach settings_ only when something is saved. The buttons end the dialog with their own
 * result codes, after which the caller reads Fields and UseOnAll. The showing_ flag separates
 * slider moves made by code from those of the user.
 */
#include "player/ui/pan_spread_form.h"

#include "platform/ini_file.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace tv {
namespace {

// The slider counts steps rather than percent: its value times kPanSpreadStep is the amount. The
// same bar serves both sides, so their positions can be copied directly when they are
// synchronised.
QSlider* AmountBar(QWidget* parent, const char* name) {
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(0, kPanSpreadPositions);
    bar->setPageStep(1);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(1);
    bar->setValue(4);
    bar->setMinimumWidth(bar->fontMetrics().averageCharWidth() * 28);
    return bar;
}

} // namespace

TPanSpreadDefaultsForm::TPanSpreadDefaultsForm(std::string iniFileName, QWidget* parent)
    : QDialog(parent), iniFileName_(std::move(iniFileName)) {
    setObjectName("TPanSpreadDefaultsForm");
    setWindowTitle("Pan Spread");

    auto* types = new QGroupBox("Spread type", this);
    rbNoSpread = new QRadioButton("No spread", types);
    rbNoSpread->setObjectName("rbNoSpread");
    rbPianoBack = new QRadioButton("Piano back (\"xyz\\\" in Pan)", types);
    rbPianoBack->setObjectName("rbPianoBack");
    rbPianoFront = new QRadioButton("Piano front  (\"xyz/\" in Pan)", types);
    rbPianoFront->setObjectName("rbPianoFront");
    auto* typeColumn = new QVBoxLayout(types);
    for (QRadioButton* b : {rbNoSpread, rbPianoBack, rbPianoFront}) {
        typeColumn->addWidget(b);
        // cbNoMidiPan is created only after this loop. That works because the lambda reads the
        // member when a button is clicked, not when it is connected.
        connect(b, &QRadioButton::clicked, this,
                [this] { cbNoMidiPan->setEnabled(!rbNoSpread->isChecked()); });
    }
    cbNoMidiPan = new QCheckBox("Ignore MIDI Pan (CC#10) (but not Balance, CC#8)", types);
    cbNoMidiPan->setObjectName("cbNoMidiPan");
    typeColumn->addWidget(cbNoMidiPan);

    auto* amounts = new QGroupBox("Amount", this);
    tbLeft = AmountBar(amounts, "tbLeft");
    tbRight = AmountBar(amounts, "tbRight");
    laLeft = new QLabel(amounts);
    laRight = new QLabel(amounts);
    for (QLabel* l : {laLeft, laRight}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Room for the widest text keeps the grid from shifting as the digits change.
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance("200 %"));
    }
    cbSync = new QCheckBox("Sync", amounts);
    cbSync->setObjectName("cbSync");
    cbSync->setChecked(true);
    auto* grid = new QGridLayout(amounts);
    grid->addWidget(new QLabel("Left Amount %", amounts), 0, 0);
    grid->addWidget(tbLeft, 0, 1);
    grid->addWidget(laLeft, 0, 2);
    grid->addWidget(new QLabel("Right Amount %", amounts), 1, 0);
    grid->addWidget(tbRight, 1, 1);
    grid->addWidget(laRight, 1, 2);
    grid->addWidget(cbSync, 2, 1);
    connect(tbLeft, &QSlider::valueChanged, this, [this] { BarMoved(tbLeft, tbRight); });
    connect(tbRight, &QSlider::valueChanged, this, [this] { BarMoved(tbRight, tbLeft); });
    // Written at the click, so Cancel does not take this choice back.
    connect(cbSync, &QCheckBox::clicked, this, [this](bool on) {
        settings_.LrSync = on;
        DirectIniFile(iniFileName_).WriteBool("Pan spread", "LR Sync", on);
    });

    cbUseOnAll = new QCheckBox("Assign to all tracks", this);
    cbUseOnAll->setObjectName("cbUseOnAll");
    // Ticking or unticking this runs SaveDefaults at once with the current state of all fields; a
    // later Cancel does not undo that write.
    connect(cbUseOnAll, &QCheckBox::clicked, this, [this] { SaveDefaults(); });

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Buttons in a QDialog are auto-default, so Enter would press whichever has the focus.
        // With this off, Enter on them goes to the default button, btnSaveForSong.
        b->setAutoDefault(false);
        return b;
    };
    btnReadDefaults = button("btnReadDefaults", "Read default values");
    btnReadDefaults->setToolTip("Read default values to be used for any midi file");
    btnSaveForSong = button("btnSaveForSong", "Save as an Arrangement feature");
    btnSaveForSong->setDefault(true);
    btnSaveAsDefault =
        button("btnSaveAsDefault", "Save as default for any midi file without Arrangement file");
    btnCancel = button("btnCancel", "Cancel");
    connect(btnReadDefaults, &QPushButton::clicked, this, [this] { btnReadDefaultsClick(); });
    // Only hands the values over: settings_ is filled before done returns control to the caller,
    // and no file is written here.
    connect(btnSaveForSong, &QPushButton::clicked, this, [this] {
        TakeDialogState();
        done(kSaveForSong);
    });
    connect(btnSaveAsDefault, &QPushButton::clicked, this, [this] {
        SaveDefaults();
        done(kSaveAsDefault);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(kCancel); });

    auto* column = new QVBoxLayout(this);
    column->addWidget(types);
    column->addWidget(amounts);
    column->addWidget(cbUseOnAll);
    column->addWidget(btnReadDefaults, 0, Qt::AlignLeft);
    column->addSpacing(fontMetrics().height() / 2);
    column->addWidget(btnSaveForSong);
    column->addWidget(btnSaveAsDefault);
    auto* cancelRow = new QHBoxLayout;
    cancelRow->addStretch();
    cancelRow->addWidget(btnCancel);
    column->addLayout(cancelRow);
    // The dialog keeps the size its layout asks for and cannot be resized by the user.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Must come last, because ShowFields touches nearly every widget created above.
    btnReadDefaultsClick();
}

void TPanSpreadDefaultsForm::btnReadDefaultsClick() {
    ReadPanSpreadSettings(DirectIniFile(iniFileName_), settings_);
    ShowFields();
}

// SetFields changes only settings_, so the widgets are refilled here before the dialog appears.
void TPanSpreadDefaultsForm::showEvent(QShowEvent* event) {
    ShowFields();
    QDialog::showEvent(event);
}

void TPanSpreadDefaultsForm::ShowFields() {
    // Without this flag, synchronised bars would spoil unequal amounts: for positions 2 and 6,
    // setting the left bar would pull the right to 2, then setting the right would pull the left
    // to 6.
    showing_ = true;
    const PanSpreadValues& v = settings_.Values;
    // A type other than 1 or 2 is shown as "No spread".
    QRadioButton* type = v.Type == 1 ? rbPianoBack : v.Type == 2 ? rbPianoFront : rbNoSpread;
    type->setChecked(true);
    tbLeft->setValue(AmountPosition(v.AmountLeft));
    tbRight->setValue(AmountPosition(v.AmountRight));
    cbNoMidiPan->setChecked(v.NoMidiPan);
    cbNoMidiPan->setEnabled(v.Type != 0);
    cbSync->setChecked(settings_.LrSync);
    cbUseOnAll->setChecked(settings_.UseOnAll);
    // setValue emits nothing when a bar already stands at the value, so the percent labels are
    // refreshed explicitly.
    ShowAmounts();
    showing_ = false;
}

// LrSync is left out because the click handler of cbSync already keeps it current in settings_.
void TPanSpreadDefaultsForm::TakeDialogState() {
    PanSpreadValues& v = settings_.Values;
    v.Type = rbPianoBack->isChecked() ? 1 : rbPianoFront->isChecked() ? 2 : 0;
    // The product must fit in a uint8_t, which limits kPanSpreadPositions times kPanSpreadStep to
    // 255.
    v.AmountLeft = uint8_t(tbLeft->value() * kPanSpreadStep);
    v.AmountRight = uint8_t(tbRight->value() * kPanSpreadStep);
    v.NoMidiPan = cbNoMidiPan->isChecked();
    settings_.UseOnAll = cbUseOnAll->isChecked();
}

void TPanSpreadDefaultsForm::SaveDefaults() {
    TakeDialogState();
    DirectIniFile ini(iniFileName_);
    WritePanSpreadDefaults(ini, settings_);
}

// Runs for either bar, with the moved one first. Setting the other bar re-enters this method
// through valueChanged; showing_ is true by then, so the inner call only updates the labels. While
// ShowFields runs, the flag likewise prevents any copying.
void TPanSpreadDefaultsForm::BarMoved(QSlider* moved, QSlider* other) {
    if (!showing_ && cbSync->isChecked() && other->value() != moved->value()) {
        showing_ = true;
        other->setValue(moved->value());
        showing_ = false;
    }
    ShowAmounts();
}

void TPanSpreadDefaultsForm::ShowAmounts() {
    laLeft->setText(QString("%1 %").arg(tbLeft->value() * kPanSpreadStep));
    laRight->setText(QString("%1 %").arg(tbRight->value() * kPanSpreadStep));
}

} // namespace tv
