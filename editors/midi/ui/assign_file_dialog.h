// "Assign file" (TAssignFileDlg): which program changes of a track with several get the sound
// file being assigned: the whole track, the current program change only, or from it to the
// end.
#pragma once
#include "banks/assignment_host.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace tv {

class TAssignFileDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAssignFileDlg(QWidget* parent = nullptr);

    // rgAssignTo's item and the box as the dialog holds them.
    AssignFileChoice Choice() const;

    QRadioButton* rbWholeTrack;
    QRadioButton* rbCurrentOnly;
    QRadioButton* rbToEnd;
    QCheckBox* cbToWholeTrack;
    QPushButton* btnOK;
};

} // namespace tv
