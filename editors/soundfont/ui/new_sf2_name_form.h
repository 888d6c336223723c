// TfNewSF2Name ("New file name"): the name of a bank made by New. OK is enabled only for a
// name a file may have; the two hint labels light up when it may not.
#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tv {

class TfNewSF2Name : public QDialog {
    Q_OBJECT
public:
    explicit TfNewSF2Name(QWidget* parent = nullptr);

    // Sets the text of the edit box (the hints follow it).
    void SetName(const QString& name);
    QString Name() const;

    QLineEdit* Edit;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QLabel* laInvalid;
    QLabel* laInvalidChars;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EditChange();
};

} // namespace tv
