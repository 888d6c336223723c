// TNotAllowedForm, "Not allowed": a small tool window centred on its owner with a word-wrapped
// text and "OK"; it closes itself two seconds after it is shown. Callers give up their action
// after showing it (the Synth Rack's NotAllowedNow).
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace tv {

class TNotAllowedForm : public QDialog {
    Q_OBJECT
public:
    explicit TNotAllowedForm(QWidget* owner);

    QLabel* Label1;
    QPushButton* btnOK;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

// Shows the popup with text modally over owner (centred on owner's window).
void ShowNotAllowed(QWidget* owner, const QString& text);

} // namespace tv
