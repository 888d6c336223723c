// TfrmModulCurves ("Modulator curve types (Response vs Controller value)"): the 16 modulator
// source curves side by side; the caller sets TDP, shows the dialog and reads TDP back.
#pragma once
#include <QDialog>

#include <array>
#include <cstdint>

class QRadioButton;

namespace tv {

class TfrmModulCurves : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModulCurves(QWidget* parent = nullptr);

    // Checks the radio button of TDP (also done when shown).
    void ShowCurrent();
    // Drawing area n (1..16) was clicked.
    void AreaClicked(int n);

    int nw = 0, nh = 0; // size of every drawing area
    int Margin = 10;    // drawing margin, scaled to the screen
    uint8_t TDP = 0;    // the current curve code
    std::array<QRadioButton*, 16> rbType{};
    std::array<QWidget*, 16> Areas{};

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace tv
