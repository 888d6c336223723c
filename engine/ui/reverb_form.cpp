/*
 * Builds the two-page reverb dialog and carries the user's changes into the running reverb objects
 * and the ReverbSettings record of the output in MidiChnl. SetReveerbdata picks that output and
 * fills the controls; FormShow then sets the page and the plate preset from the record's Model.
 * Model holds two choices in one number: 3 is the third preset with the plate page chosen, -3 the
 * same preset kept while the classic page is chosen. settingUp_ stops values set by code from
 * coming back as user edits.
 */
#include "engine/ui/reverb_form.h"

#include "core/common.h"
#include "engine/effects/effect_sections.h"
#include "engine/effects/reverb_instances.h"
#include "engine/effects/reverb_settings.h"
#include "engine/render_settings.h"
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
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>

namespace tv::engine {
namespace {

QSlider* Bar(QWidget* parent, const char* name, int max) {
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(0, max);
    bar->setMinimumWidth(180);
    return bar;
}

// The minimum width and right alignment keep the four numbers in line while their digit count
// changes.
QLabel* ValueText(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setMinimumWidth(40);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

TFmReverb::TFmReverb(EffectSections& effects, QWidget* parent)
    : QDialog(parent), effects_(effects) {
    setObjectName("FmReverb");
    setWindowTitle("Reveerb");
    auto* column = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    column->addWidget(PageControl1);

    tabClassic = new QWidget;
    auto* grid = new QGridLayout(tabClassic);
    tbAmount = Bar(tabClassic, "tbAmount", 100);
    tbWidth = Bar(tabClassic, "tbWidth", 100);
    // Room size has six steps, 0 to 5, and not a percentage; the text beside it shows step * 20 +
    // 10, so 10 to 110.
    tbRoom = Bar(tabClassic, "tbRoom", 5);
    tbDamp = Bar(tabClassic, "tbDamp", 100);
    tbRoom->setTickPosition(QSlider::TicksBelow);
    tbRoom->setPageStep(1);
    stAmount = ValueText(tabClassic);
    stWidth = ValueText(tabClassic);
    stRoomSize = ValueText(tabClassic);
    stDamp = ValueText(tabClassic);
    const struct {
        const char* caption;
        QSlider* bar;
        QLabel* text;
    } rows[] = {{"&Amount", tbAmount, stAmount},
                {"&Width", tbWidth, stWidth},
                {"&Room size", tbRoom, stRoomSize},
                {"&Damping", tbDamp, stDamp}};
    for (int r = 0; r < 4; ++r) {
        auto* label = new QLabel(rows[r].caption, tabClassic);
        // The buddy makes the label's Alt shortcut move the focus to its bar.
        label->setBuddy(rows[r].bar);
        grid->addWidget(label, r, 0);
        grid->addWidget(rows[r].bar, r, 1);
        grid->addWidget(rows[r].text, r, 2);
    }
    PageControl1->addTab(tabClassic, "Classic");

    tabMVerb = new QWidget;
    auto* plate = new QVBoxLayout(tabMVerb);
    auto* info = new QLabel("A plate reverb with five presets. The preset chosen here is "
                            "used by every output while this page is chosen.",
                            tabMVerb);
    info->setWordWrap(true);
    plate->addWidget(info);
    rgMReverb = new QGroupBox("Presets", tabMVerb);
    auto* presets = new QVBoxLayout(rgMReverb);
    rgMReverbItems = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        auto* item = new QRadioButton(kPresets[i], rgMReverb);
        presets->addWidget(item);
        // The button id is the preset's index in kPresets, so idClicked delivers that index
        // directly and SelectPresetByCode can find the button by it.
        rgMReverbItems->addButton(item, i);
    }
    plate->addWidget(rgMReverb);
    plate->addStretch();
    PageControl1->addTab(tabMVerb, "MVeerb");

    auto* buttons = new QHBoxLayout;
    cbEnabled = new QCheckBox("Enabled", this);
    btnOK = new QPushButton("OK", this);
    btnOK->setDefault(true);
    buttons->addWidget(cbEnabled);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    column->addLayout(buttons);

    // The connections come after the bars and pages are built, so the currentChanged that Qt sends
    // when the first tab is added reaches no handler.
    connect(tbAmount, &QSlider::valueChanged, this, [this](int v) { tbAmountChange(v); });
    connect(tbWidth, &QSlider::valueChanged, this, [this](int v) { tbWidthChange(v); });
    connect(tbRoom, &QSlider::valueChanged, this, [this](int v) { tbRoomChange(v); });
    connect(tbDamp, &QSlider::valueChanged, this, [this](int v) { tbDampChange(v); });
    // clicked fires for the user's action but not for setChecked, so loading an output's state
    // needs no guard here.
    connect(cbEnabled, &QCheckBox::clicked, this, [this](bool on) { cbEnabledClick(on); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (!settingUp_) PageControl1Change(index);
    });
    // idClicked is also silent when a button is checked by code, which is why SelectPresetByCode
    // calls rgMReverbClick itself.
    connect(rgMReverbItems, &QButtonGroup::idClicked, this,
            [this](int index) { rgMReverbClick(index, true); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });

    settingUp_ = true;
    // Any nonzero live model opens the plate page. The guard matters: PageControl1Change would
    // otherwise rewrite the main output's Model, as MidiChnl is still -1, and report a change.
    PageControl1->setCurrentIndex(LiveValues().ReverbModel.load() == 0 ? 0 : 1);
    settingUp_ = false;
}

// Points the dialog at an output and loads its record. The bar handlers return at once while
// settingUp_ is set, so nothing goes back to the reverb or the record, and each value text must
// therefore be written here as well.
void TFmReverb::SetReveerbdata(int midiChnl) {
    MidiChnl = midiChnl;
    const TReverbSettings& r = ReverbSettings(midiChnl);
    settingUp_ = true;
    tbAmount->setValue(r.Amount);
    stAmount->setText(QString::number(r.Amount));
    tbWidth->setValue(r.Width);
    stWidth->setText(QString::number(r.Width));
    tbRoom->setValue(r.Room);
    // Same formula as in tbRoomChange; step 3 shows as 70.
    stRoomSize->setText(QString::number(r.Room * 20 + 10));
    tbDamp->setValue(r.Damping);
    // Reads the bar and not the record, so the text shows the value after the bar has limited it
    // to 0..100; 35 shows as 0.35.
    stDamp->setText(QString::number(tbDamp->value() / 100.0, 'f', 2));
    cbEnabled->setChecked(r.Enabled);
    settingUp_ = false;
    setWindowTitle(midiChnl < 0 ? QString("Reveerb - main output")
                                : QString("Reveerb - channel %1").arg(midiChnl));
    // Opened again for another output while it shows: its page and preset follow.
    if (isVisible()) FormShow();
}

void TFmReverb::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Brings the page and the plate preset in line with the record. A Model of 0 or below shows the
// classic page; a Model of 3 shows the plate page and loads preset index 2, "Dark", without
// reporting a change.
void TFmReverb::FormShow() {
    const int model = ReverbSettings(MidiChnl).Model;
    settingUp_ = true;
    PageControl1->setCurrentIndex(model <= 0 ? 0 : 1);
    settingUp_ = false;
    if (model > 0) SelectPresetByCode(model - 1);
    // Must stay last: SelectPresetByCode ends in rgMReverbClick, which puts the preset number plus
    // one into ReverbModel, and here the page index replaces it.
    LiveValues().ReverbModel = PageControl1->currentIndex();
}

// The four bar handlers share one pattern: ignore values set by code, pass the position to the
// running comb reverb, store it in the record, refresh the text and report the change.
void TFmReverb::tbAmountChange(int position) {
    if (settingUp_) return;
    CombReverb(MidiChnl).SetAmount(position);
    ReverbSettings(MidiChnl).Amount = position;
    stAmount->setText(QString::number(position));
    MarkChanged();
}

void TFmReverb::tbWidthChange(int position) {
    if (settingUp_) return;
    CombReverb(MidiChnl).SetWidth(position);
    ReverbSettings(MidiChnl).Width = position;
    stWidth->setText(QString::number(position));
    MarkChanged();
}

void TFmReverb::tbRoomChange(int position) {
    if (settingUp_) return;
    CombReverb(MidiChnl).SetRoomSize(position);
    stRoomSize->setText(QString::number(position * 20 + 10));
    ReverbSettings(MidiChnl).Room = position;
    MarkChanged();
}

void TFmReverb::tbDampChange(int position) {
    if (settingUp_) return;
    // The comb reverb takes a fraction while the record keeps the whole bar position, so position
    // 35 goes out as 0.35 and is stored as 35.
    CombReverb(MidiChnl).SetDamp(float(position) / 100);
    ReverbSettings(MidiChnl).Damping = position;
    stDamp->setText(QString::number(position / 100.0, 'f', 2));
    MarkChanged();
}

void TFmReverb::cbEnabledClick(bool checked) {
    CombReverb(MidiChnl).Mute();
    ReverbSettings(MidiChnl).Enabled = checked;
    hooks.ReverbStateChanged(MidiChnl, checked);
    MarkChanged();
}

// The plate preset number lives on in Model's sign while the classic page is chosen.
void TFmReverb::PageControl1Change(int index) {
    LiveValues().ReverbModel = index;
    TReverbSettings& r = ReverbSettings(MidiChnl);
    if (index == 1) {
        r.Model = std::abs(r.Model);
        // A Model of 0 holds no preset number, so no preset is selected and the record stays at 0
        // until the user picks one.
        if (r.Model > 0) SelectPresetByCode(r.Model - 1);
    } else {
        r.Model = -std::abs(r.Model);
    }
    MarkChanged();
}

void TFmReverb::SelectPresetByCode(int index) {
    // Rejects numbers without a button; button() would return null for them and the next line
    // would dereference it.
    if (index < 0 || index > 4) return;
    rgMReverbItems->button(index)->setChecked(true);
    rgMReverbClick(index, false);
}

// Loads a preset into the output's plate reverb and stores it as index + 1, leaving 0 free for no
// preset. Runs for the user's click and, with byUser false, when a stored preset is shown again,
// which must not mark the song as changed.
void TFmReverb::rgMReverbClick(int index, bool byUser) {
    TMVerb& plate = PlateReverb(MidiChnl);
    if (hooks.RenderPlaying())
        plate.SelectProg(index);
    else
        plate.SelectProgram(index);
    ReverbSettings(MidiChnl).Model = index + 1;
    if (byUser) MarkChanged();
    LiveValues().ReverbModel = index + 1;
}

void TFmReverb::btnOKClick() {
    // A channel's values are already in its record through the handlers, so OK just closes the
    // dialog for channels.
    if (MidiChnl < 0) {
        const TReverbSettings& r = ReverbSettings(-1);
        MainReverbSettings main;
        main.Amount = r.Amount;
        main.RoomWidth = r.Width;
        main.RoomSize = r.Room;
        main.Damping = r.Damping;
        main.Enabled = cbEnabled->isChecked();
        // The default keeps only the page, 0 or 1, not the signed preset number that the record's
        // Model holds.
        main.Model = PageControl1->currentIndex();
        effects_.SetMainReverb(main);
        DirectIniFile ini(Common().IniFileName);
        ini.WriteInteger("Reveerb", "Room width", main.RoomWidth);
        ini.WriteInteger("Reveerb", "Amount", main.Amount);
        ini.WriteInteger("Reveerb", "Room size", main.RoomSize);
        ini.WriteBool("Reveerb", "Enabled", main.Enabled);
        ini.WriteInteger("Reveerb", "Damping", main.Damping);
        ini.WriteInteger("Reveerb", "Model", main.Model);
    }
    accept();
}

} // namespace tv::engine
