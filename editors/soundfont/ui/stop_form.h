// TStopForm ("Saving files..."): the small window shown while presets are written to files,
// with the file being written and a "Stop" button that hides it; the export checks whether it
// is still shown.
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace tv {

class TStopForm : public QDialog {
    Q_OBJECT
public:
    explicit TStopForm(QWidget* parent = nullptr);

    QLabel* StaticText1 = nullptr;
    QPushButton* btnStop = nullptr;

    // Stop was pressed (the window is no longer shown).
    bool Stopped() const { return !isVisible(); }
};

} // namespace tv
