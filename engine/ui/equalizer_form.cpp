/*
 * Builds the ten-band equalizer dialog and connects its sliders and preset list to one equalizer
 * at a time. SetMyEqualizer chooses that equalizer, and until it has run the controls change no
 * gains. Sliders hold the negated gain, so each transfer between slider and gain flips the sign.
 * Presets are stored as ten gains under their name in the settings; list entry 0 is flat and "From
 * Arrangement" is an entry without a stored value. While settingUp_ is set, slider moves made by
 * code are not taken for the user's.
 */
#include "engine/ui/equalizer_form.h"

#include "core/common.h"
#include "engine/effects/effect_values.h"
#include "engine/effects/equalizer.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <string>

namespace tv::engine {
namespace {

constexpr const char* kSection = "Equalizer10";
constexpr const char* kFlat = "Flat";
constexpr const char* kFromArr = "From Arrangement";
constexpr const char* kBarNames[10] = {"tb32Hz", "tb65Hz", "tb125Hz", "tb250Hz", "tb500Hz",
                                       "tb1kHz", "tb2kHz", "tb4kHz",  "tb8kHz",  "tb16kHz"};
constexpr const char* kLabelNames[10] = {"la32Hz", "la65Hz", "la125Hz", "la250Hz", "la500HzA",
                                         "la1kHz", "la2kHz", "la4kHz",  "la8kHz",  "la16kHz"};

DirectIniFile Settings() {
    return DirectIniFile(Common().IniFileName);
}

// The ten gains of a settings preset value; false unless it has exactly ten parts.
bool PresetGains(const std::string& value, std::array<int8_t, 10>& gains) {
    const auto parts = SplitValues(value, 10);
    if (parts.size() != 10) return false;
    // Limits each gain to the range of the sliders, so a stored 20 loads as 15.
    for (size_t i = 0; i < 10; ++i)
        gains[i] = static_cast<int8_t>(std::clamp(IntOr(parts[i], 0), -15, 15));
    return true;
}

std::string JoinGains(const std::array<int8_t, 10>& gains) {
    std::string text;
    for (size_t i = 0; i < gains.size(); ++i)
        text += (i ? "," : "") + std::to_string(gains[i]);
    return text;
}

} // namespace

TEqualizerForm::TEqualizerForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Equalizer");
    auto* grid = new QGridLayout(this);
    cbPresets10 = new QComboBox(this);
    cbPresets10->setObjectName("cbPresets10");
    cbEnabled10 = new QCheckBox("Enabled", this);
    cbEnabled10->setObjectName("cbEnabled10");
    grid->addWidget(cbPresets10, 0, 0, 1, 6);
    grid->addWidget(cbEnabled10, 0, 6, 1, 4);
    for (int band = 0; band < 10; ++band) {
        QSlider* bar = new QSlider(Qt::Vertical, this);
        bar->setObjectName(kBarNames[band]);
        bar->setRange(-15, 15);
        bar->setInvertedAppearance(true); // position is the negative gain: up means more
        // TrackBarChange subtracts the same 101 to get the band back, so the two must change
        // together.
        bar->setProperty("tag", 101 + band);
        tbXX[band] = bar;
        laXX[band] = new QLabel(this);
        laXX[band]->setObjectName(kLabelNames[band]);
        grid->addWidget(bar, 1, band, Qt::AlignHCenter);
        grid->addWidget(laXX[band], 2, band, Qt::AlignHCenter);
        // Unlike the signals connected below, valueChanged also fires when code moves a slider,
        // which is why TrackBarChange has to filter. The band is captured by value because the
        // loop variable is gone when the signal arrives.
        connect(bar, &QSlider::valueChanged, this, [this, band] { TrackBarChange(band); });
    }
    auto* buttons = new QHBoxLayout;
    btnFlat10 = new QPushButton("Flat", this);
    btnSave10 = new QPushButton("Save", this);
    btnAdd10 = new QPushButton("Add new", this);
    btnRemove10 = new QPushButton("Remove", this);
    btnOK = new QPushButton("OK", this);
    for (auto [b, name] : {std::pair{btnFlat10, "btnFlat10"},
                           {btnSave10, "btnSave10"},
                           {btnAdd10, "btnAdd10"},
                           {btnRemove10, "btnRemove10"},
                           {btnOK, "btnOK"}}) {
        b->setObjectName(name);
        // Buttons in a QDialog are auto-default, so Enter could otherwise press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 3, 0, 1, 10);
    connect(btnFlat10, &QPushButton::clicked, this, [this] { btnFlat10Click(); });
    connect(btnSave10, &QPushButton::clicked, this, [this] { SaveOrAdd(true); });
    connect(btnAdd10, &QPushButton::clicked, this, [this] { SaveOrAdd(false); });
    connect(btnRemove10, &QPushButton::clicked, this, [this] { btnRemove10Click(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // activated, like clicked below, fires for user actions only, so the form can set the index or
    // the check mark without running these handlers.
    connect(cbPresets10, &QComboBox::activated, this, [this](int i) { cbPresets10Change(i); });
    connect(cbEnabled10, &QCheckBox::clicked, this, [this](bool on) { cbEnabled10Click(on); });
    FormCreate();
}

void TEqualizerForm::FormCreate() {
    cbPresets10->addItem(kFlat);
    DirectIniFile ini = Settings();
    for (const std::string& name : ini.ReadSection(kSection)) {
        std::array<int8_t, 10> gains{};
        if (PresetGains(ini.ReadString(kSection, name), gains))
            cbPresets10->addItem(QString::fromStdString(name));
    }
    cbPresets10->setCurrentIndex(0);
    btnRemove10->setEnabled(false);
}

void TEqualizerForm::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TEqualizerForm::FormShow() {
    const int rate = hooks.OutputRate();
    for (int band = 0; band < 10; ++band) {
        // The centres are scaled from 44100 to the output rate: a centre of 1000 at a rate of
        // 48000 gives 1088 and is shown as 1 kHz.
        const double hz = std::nearbyint(double(TEqualizer::kCentres[band]) * rate / 44100);
        laXX[band]->setText(hz < 1000 ? QString("%1 Hz").arg(int(hz))
                                      : QString("%1 kHz").arg(int(std::nearbyint(hz / 1000))));
    }
}

void TEqualizerForm::SetMyEqualizer(int eqIx) {
    settingUp_ = true;
    eqIx_ = eqIx;
    // Index -1 is the main output and takes slot 0, so channel n is found at slot n + 1.
    MyEqualizer = &Equalizers()[static_cast<size_t>(eqIx + 1)];
    setWindowTitle(eqIx < 0 ? QString("Equalizer - main output")
                            : QString("Equalizer - channel %1").arg(eqIx));
    cbEnabled10->setChecked(MyEqualizer->Enabled);
    SetBars(MyEqualizer->Gains);
    const auto& gains = MyEqualizer->Gains;
    // The order decides what is shown when several cases fit: flat comes first, then the
    // arrangement's gains, then a stored preset with equal gains, and no selection if nothing
    // fits.
    if (std::all_of(gains.begin(), gains.end(), [](int8_t g) { return g == 0; })) {
        cbPresets10->setCurrentIndex(0);
    } else if (MyEqualizer->GotFromArr && gains == MyEqualizer->GainsFromArr) {
        if (cbPresets10->findText(kFromArr) < 0) cbPresets10->addItem(kFromArr);
        cbPresets10->setCurrentIndex(cbPresets10->findText(kFromArr));
    } else if (!SelectPresetFor(gains)) {
        cbPresets10->setCurrentIndex(-1);
    }
    UpdateRemoveButton();
    settingUp_ = false;
}

// Presets are recognised by their ten gains as numbers, in the order of the settings file.
bool TEqualizerForm::SelectPresetFor(const std::array<int8_t, 10>& gains) {
    DirectIniFile ini = Settings();
    for (const std::string& name : ini.ReadSection(kSection)) {
        std::array<int8_t, 10> preset{};
        if (!PresetGains(ini.ReadString(kSection, name), preset) || preset != gains) continue;
        const int index = cbPresets10->findText(QString::fromStdString(name));
        // A stored preset that the list lacks cannot be selected, so the search goes on for
        // another with the same gains.
        if (index < 0) continue;
        cbPresets10->setCurrentIndex(index);
        return true;
    }
    return false;
}

void TEqualizerForm::SetBars(const std::array<int8_t, 10>& gains) {
    // Restores the earlier value instead of clearing it, because SetMyEqualizer calls this in the
    // middle of its own setup.
    const bool wasSettingUp = settingUp_;
    settingUp_ = true;
    for (int band = 0; band < 10; ++band) {
        tbXX[band]->setValue(-gains[band]);
        tbXX[band]->setToolTip(QString::number(gains[band]));
    }
    settingUp_ = wasSettingUp;
}

// Flat, no selection and the arrangement's entry have no stored preset behind them, so there is
// nothing to remove.
void TEqualizerForm::UpdateRemoveButton() {
    btnRemove10->setEnabled(cbPresets10->currentIndex() > 0 &&
                            cbPresets10->currentText() != kFromArr);
}

void TEqualizerForm::TrackBarChange(int band) {
    QSlider* bar = tbXX[band];
    // Besides the setup flag, the focus test drops changes to a slider the user is not working on.
    if (settingUp_ || !MyEqualizer || !bar->hasFocus()) return;
    // A moved slider ends the flat state, and the test below restores it once all ten are back at
    // 0. Another preset stays selected, so Save can overwrite it with the changed gains.
    if (cbPresets10->currentIndex() == 0) cbPresets10->setCurrentIndex(-1);
    btnSave10->setEnabled(true);
    const int gain = -bar->value();
    bar->setToolTip(QString::number(gain));
    if (std::all_of(tbXX.begin(), tbXX.end(), [](QSlider* b) { return b->value() == 0; }))
        cbPresets10->setCurrentIndex(0);
    UpdateRemoveButton();
    if (!hooks.FileLoading()) hooks.ArrHasChanged();
    MyEqualizer->SetGain(static_cast<int8_t>(bar->property("tag").toInt() - 101),
                         static_cast<int8_t>(gain));
}

void TEqualizerForm::cbPresets10Change(int index) {
    hooks.ArrHasChanged();
    UpdateRemoveButton();
    if (!MyEqualizer || index < 0) return;
    const QString name = cbPresets10->itemText(index);
    std::array<int8_t, 10> gains{};
    // Flat is recognised by its position, so no settings value is looked up for it.
    if (index == 0) {
        btnFlat10Click();
        return;
    }
    if (name == kFromArr) {
        gains = MyEqualizer->GainsFromArr;
    } else if (!PresetGains(Settings().ReadString(kSection, name.toStdString()), gains)) {
        // A preset that is gone from the settings or does not have ten parts leaves sliders and
        // gains as they were.
        return;
    }
    // Moving the sliders this way does not reach the equalizer, so the loop below hands it the
    // gains itself.
    SetBars(gains);
    for (int band = 0; band < 10; ++band)
        MyEqualizer->SetGain(static_cast<int8_t>(band), gains[band]);
}

// Also serves as the common way back to flat when entry 0 is chosen and after a preset is removed.
void TEqualizerForm::btnFlat10Click() {
    SetBars({});
    if (MyEqualizer) MyEqualizer->ClearBands();
    cbPresets10->setCurrentIndex(0);
    btnRemove10->setEnabled(false);
}

// With save set and a stored preset selected, that preset is overwritten without a question. In
// the other cases, such as Flat or "From Arrangement" being selected, a name is asked for.
void TEqualizerForm::SaveOrAdd(bool save) {
    std::string name;
    const int selected = cbPresets10->currentIndex();
    if (save && selected > 0 && cbPresets10->currentText() != kFromArr) {
        name = cbPresets10->currentText().toStdString();
    } else {
        name = "?";
        // A "?" stands for a name not yet accepted: leaving it unchanged or entering one already
        // listed asks again, and cancelling either box ends without storing anything.
        while (name == "?") {
            if (!Ui().InputQuery("Equalizer - 10 bands", "Name for new configuration", name))
                return;
            if (name != "?" && cbPresets10->findText(QString::fromStdString(name)) >= 0) {
                if (MessageDlg("Name already exists", DlgType::Error, mbOK | mbCancel) != mrOk)
                    return;
                name = "?";
            }
        }
    }
    std::array<int8_t, 10> gains{};
    // The gains come from the sliders and not from the equalizer, so saving does not depend on one
    // being chosen.
    for (int band = 0; band < 10; ++band)
        gains[band] = static_cast<int8_t>(-tbXX[band]->value());
    Settings().WriteString(kSection, name, JoinGains(gains));
    const QString qName = QString::fromStdString(name);
    if (cbPresets10->findText(qName) < 0) cbPresets10->addItem(qName);
    cbPresets10->setCurrentIndex(cbPresets10->findText(qName));
    btnSave10->setEnabled(true);
    UpdateRemoveButton();
}

void TEqualizerForm::btnRemove10Click() {
    const int index = cbPresets10->currentIndex();
    if (index <= 0) return;
    // The stored value goes first, while the selected entry still supplies its name; removing the
    // entry changes the selection.
    Settings().DeleteKey(kSection, cbPresets10->currentText().toStdString());
    cbPresets10->removeItem(index);
    btnFlat10Click();
}

void TEqualizerForm::cbEnabled10Click(bool checked) {
    if (!MyEqualizer) return;
    MyEqualizer->Enabled = checked;
    // Passes the index given to SetMyEqualizer, -1 for the main output, and not the slot number,
    // which is one higher.
    hooks.EqStateChanged(eqIx_, checked);
}

} // namespace tv::engine
