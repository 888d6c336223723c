// TDalmikSetupForm ("Setup"): the editor's keyboard layout (middle C as C3 or C5) and its
// pitch-shifting method, which is written to the store at the click.
#pragma once
#include "editors/soundfont/dalmik_store.h"

#include <QDialog>

#include <functional>

class QRadioButton;
class QPushButton;

namespace tv {

class TDalmikSetupForm : public QDialog {
    Q_OBJECT
public:
    TDalmikSetupForm(DalmikStoreChoice store, bool middleCIsC3, QWidget* parent = nullptr);

    // Run at each show (the editor stops its live sound).
    std::function<void()> OnShow = [] {};
    // "&OK" with the chosen layout: true for middle C as C3.
    std::function<void(bool c3)> MiddleCChosen = [](bool) {};

    // Layout 0 (C3) or 1 (C5) before the dialog shows.
    void SetLayout(int layout);
    int Layout() const;
    int PitchShiftMethod() const;

    QRadioButton* rbMiddleC3 = nullptr;
    QRadioButton* rbMiddleC5 = nullptr;
    QRadioButton* rbPitchNormal = nullptr;
    QRadioButton* rbPitchPerfect = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void PitchShiftClick(int method);

    DalmikStoreChoice store_;
    int pitchTag_ = 0;
};

} // namespace tv
