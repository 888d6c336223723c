// TCustomMsgBox1: the editor's own message box ("Replace sample"): a picture by kind, the text,
// a check box ("Keep root and tuning data") and the buttons Yes, Yes to All, No and Cancel.
// Callers may relabel the check box and buttons or disable some, and restore them afterwards.
#pragma once
#include "platform/ui_host.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tv {

class TCustomMsgBox1 : public QDialog {
    Q_OBJECT
public:
    explicit TCustomMsgBox1(QWidget* parent = nullptr);

    DlgType DlgKind = DlgType::Confirmation;
    QLabel* Image1 = nullptr;
    QLabel* laMsg = nullptr;
    QCheckBox* cbKeepTuning = nullptr;
    QPushButton* btnYes = nullptr;
    QPushButton* btnYesToAll = nullptr;
    QPushButton* btnNo = nullptr;
    QPushButton* btnCancel = nullptr;

    // Back to the design's texts with every button enabled (the check state is kept).
    void RestoreLabels();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace tv
