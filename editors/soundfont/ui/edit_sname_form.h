// TEditSNameForm: a sample's name beside its index. Enter accepts, Escape cancels; the name
// field has the focus when the dialog opens.
#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;

namespace tv {

class TEditSNameForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditSNameForm(QWidget* parent = nullptr);

    QLabel* stIndex = nullptr; // "%.4d" of the sample's index, written by the caller
    QLineEdit* Edit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace tv
