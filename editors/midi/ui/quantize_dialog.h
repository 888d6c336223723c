// TfQuantize ("Move to grid snap and rezise notes"): the roll's quantize of the edited track's
// notes, shown modally from the batch page's "Snap / Quantize   notes".
#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace tv {

class TPianoRollForm;

class TfQuantize : public QDialog {
    Q_OBJECT
public:
    explicit TfQuantize(TPianoRollForm& roll, QWidget* parent = nullptr);

    QRadioButton *rbAllNotes = nullptr, *rbSelectedNotes = nullptr;
    QComboBox* cbResolution = nullptr;
    QCheckBox* cbMoveNotes = nullptr;
    QRadioButton *rbForward = nullptr, *rbBackward = nullptr, *rbClosest = nullptr;
    QCheckBox *cbMoveOthers = nullptr, *cbResizeNotes = nullptr;
    QPushButton *btnApply = nullptr, *btnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The chosen resolution moves the roll's grid when it is one of the grid's steps.
    void cbResolutionChange();
    void btnApplyClick();

    TPianoRollForm& roll_;
};

} // namespace tv
