// The wave editor's "Equalizer" group: eight band bars, the stored presets of [Equalizer],
// the normalisation choice and the stereo-partner choice. Processing is the caller's: the
// panel reports the settings whenever the sound must be recomputed.
#pragma once
#include "editors/soundfont/dalmik_store.h"
#include "editors/soundfont/equalizer.h"

#include <QGroupBox>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSlider;

namespace tv {

class EqualizerPanel : public QGroupBox {
    Q_OBJECT
public:
    EqualizerPanel(DalmikStoreChoice store, QWidget* parent = nullptr);
    // A sample was loaded: the bars flat without processing; the partner box enabled with one.
    void Load(bool hasPartner);
    EqGains Gains() const { return gains_; }
    EqNormalize Normalize() const;
    bool ApplyToPartner() const;

    // The working wave must be recomputed with these settings (no call without a bank).
    std::function<void(const EqGains&, EqNormalize, bool partner)> EqualizerChanged =
        [](const EqGains&, EqNormalize, bool) {};
    std::function<bool()> HasBank = [] { return true; };

    std::array<QSlider*, kEqBands> Trackbars{};
    QComboBox* cbEqualPresets = nullptr;
    QPushButton* btnFlat = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnAddNew = nullptr;
    QPushButton* btnSave = nullptr;
    QRadioButton* rbNone = nullptr;
    QRadioButton* rbMean = nullptr;
    QRadioButton* rbMaximum = nullptr;
    QCheckBox* cbEqLink = nullptr;

private:
    QWidget* BuildBars();
    QWidget* BuildPresets();
    void BarChanged(int band);
    void Changed(int band);
    void SetFlat();
    void FlatPressed();
    void ChoosePreset(int index);
    void SavePreset(bool askName);
    void RemovePreset();
    bool AskNewName(std::string& name) const;
    void UpdateRemove();

    DalmikStoreChoice store_;
    EqGains gains_{};
    std::array<bool, kEqBands> pressed_{}; // mouse button down on the bar
};

} // namespace tv
