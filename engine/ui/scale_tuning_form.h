// "Scale Tuning": shows and edits the tuning in force (engine/tuning/scale_tuning.h): the named
// tunings of "Tuning scales.txt", the key note, the eleven deviations with their factors, SCALA
// imports and the octave stretch values stored with the tuning.
#pragma once
#include <QDialog>

#include <array>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tv::engine {

class ScaleTuning;

class TScaleTuningForm : public QDialog {
    Q_OBJECT
public:
    explicit TScaleTuningForm(ScaleTuning& tuning, QWidget* parent = nullptr);

    // Shows the model's state in the controls.
    void Refresh();

    QComboBox *cbTuningScales, *clRootKey, *cbSmallStep;
    std::array<QLabel*, 12> laNotes{};                // note names from the key note upward
    std::array<QLabel*, 12> paFactors{};              // factor panels, the key note's first
    std::array<QDoubleSpinBox*, 11> spedDeviations{}; // notes 1..11 above the key note
    QPushButton *btnSave, *btnDelete, *btnMakeDefault, *btnCloseApply, *btnOpenScala, *btnMapScala,
        *btnReset;
    QDoubleSpinBox* spedCentsOctave;
    QSpinBox* spedAnchor;
    QLabel* laAnchor;
    std::array<QRadioButton*, 3> rbCenter{};

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void ShowNoteNames();
    void DeviationChanged(int note, double cents);
    void cbSmallStepChange(int index);

    ScaleTuning& tuning_;
    bool refreshing_ = false;
};

} // namespace tv::engine
