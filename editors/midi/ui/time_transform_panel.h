// The roll's "Miscellaneous" page part for time: the song's resolution (PPQN) with its tempo
// correction, and "Stretch/shrink track(s)".
#pragma once
#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tv {

class TPianoRollForm;

class TimeTransformPanel : public QWidget {
    Q_OBJECT
public:
    TimeTransformPanel(TPianoRollForm& roll, QWidget* parent);

    // The PPQN field shows the song's resolution (without changing it).
    void ShowPPQN();
    void spedPPQNChange();
    void btnChangeBPM_PPQNClick();
    void btnApplyStretchClick();

    // The Synth Rack shows the tempo (quarter notes per minute) after a correction.
    std::function<void(double bpm)> ShowTempo = [](double) {};

    QSpinBox* spedPPQN = nullptr;
    QPushButton* btnChangeBPM_PPQN = nullptr;
    QLineEdit* edStretchAmount = nullptr;
    QPushButton* btnApplyStretch = nullptr;
    QCheckBox *cbStretchAll = nullptr, *cbChangedBPM = nullptr;

private:
    // The song's time changed: standard lengths, ranges and views follow.
    void TimesChanged();
    void ShowCurrentTempo();

    TPianoRollForm& roll_;
};

} // namespace tv
