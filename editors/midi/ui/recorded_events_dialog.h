// "Recorded MIDI events" (TfRecordedMidiEvents): which recorded channels the song takes and
// how (replacing the tracks' events, after them, or mixed with them), and the bar where the
// first recorded note lands. Made for each recording.
#pragma once
#include "editors/midi/recorded_events.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tv {

class TfRecordedMidiEvents : public QDialog {
    Q_OBJECT
public:
    explicit TfRecordedMidiEvents(const std::vector<RecordedLine>& lines,
                                  QWidget* parent = nullptr);

    // What OK takes: the checked lines' channels, the choice and the bar.
    RecordingChoice Choice() const;

    QListWidget* CheckListBox1;
    QPushButton* btnCheckAll;
    QPushButton* btnUncheckAll;
    QRadioButton* rbReplace;
    QRadioButton* rbAppend;
    QRadioButton* rbMix;
    QCheckBox* cbAtBar;
    QSpinBox* spedAtBar;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void CheckEvery(bool checked);
    void UseChosen();
};

} // namespace tv
