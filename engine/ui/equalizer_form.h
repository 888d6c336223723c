// The equalizer dialog: edits the ten gains and the on/off state of one output's equalizer
// and keeps named gain presets in the program settings (section "Equalizer10").
#pragma once
#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace tv::engine {

struct TEqualizer;

// What the dialog reports to or asks of the rest of the program.
struct EqualizerFormHooks {
    std::function<void()> ArrHasChanged = [] {};
    std::function<bool()> FileLoading = [] { return false; };
    // The level meter's EQ state of the output, and for the main output the Synth Rack button.
    std::function<void(int eqIx, bool enabled)> EqStateChanged = [](int, bool) {};
    std::function<int()> OutputRate = [] { return 44100; };
};

class TEqualizerForm : public QDialog {
    Q_OBJECT
public:
    explicit TEqualizerForm(QWidget* parent = nullptr);

    // Edits the equalizer of an output: -1 the main output, 0..63 a MIDI channel.
    void SetMyEqualizer(int eqIx);

    EqualizerFormHooks hooks;

    QComboBox* cbPresets10;
    QCheckBox* cbEnabled10;
    std::array<QSlider*, 10> tbXX{};
    std::array<QLabel*, 10> laXX{};
    QPushButton *btnOK, *btnFlat10, *btnSave10, *btnAdd10, *btnRemove10;
    TEqualizer* MyEqualizer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void TrackBarChange(int band);
    void cbPresets10Change(int index);
    void btnFlat10Click();
    void SaveOrAdd(bool save);
    void btnRemove10Click();
    void cbEnabled10Click(bool checked);
    void SetBars(const std::array<int8_t, 10>& gains);
    bool SelectPresetFor(const std::array<int8_t, 10>& gains);
    void UpdateRemoveButton();

    int eqIx_ = -1;
    bool settingUp_ = true;
};

} // namespace tv::engine
