// TEditNameForm: the name of an instrument or preset, with a preset's bank and program. Enter
// accepts, Escape cancels; the name field has the focus when the dialog opens.
#pragma once
#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace tv {

class TEditNameForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditNameForm(QWidget* parent = nullptr);

    QSpinBox* spedBank = nullptr;   // 0..255
    QSpinBox* spedPreset = nullptr; // 0..127
    QLineEdit* Edit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace tv
