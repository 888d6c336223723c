// The wave editor's "Calculated root && correction" group: the result text, "Set root and
// correction to calculated  values", "Frequency spectrum" and "Log Y-scale".
#pragma once
#include "editors/soundfont/root_key_detect.h"

#include <QGroupBox>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tv {

class RootKeyPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit RootKeyPanel(QWidget* parent = nullptr);
    // A new analysis of the loaded sample (FSize 0: no spectrum, the box disabled and cleared).
    void ShowAnalysis(const PitchAnalysis& a, bool middleCIsC3);
    // The wave area could not show the spectrum: the box is unchecked again.
    void SpectrumFailed();

    // "Frequency spectrum" toggled by the user: the wave area switches its drawing.
    std::function<void(bool shown)> SpectrumToggled = [](bool) {};
    std::function<void(bool logScale)> LogScaleToggled = [](bool) {};
    // "Set root and correction to calculated  values" pressed.
    std::function<void()> SetRootPressed = [] {};
    // The analysis each load runs on the loaded sample.
    std::function<PitchAnalysis(const PitchSource&)> Analyse = [](const PitchSource& s) {
        return CalcFFT(s);
    };

    QLabel* stFFTData = nullptr;
    QPushButton* btnSetFFTData = nullptr;
    QCheckBox* btnShowFFT = nullptr;
    QCheckBox* cbLogScale = nullptr;
};

} // namespace tv
