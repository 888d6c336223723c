// "Merge  or Conatenate MIDI file" (TfrmConcatMidi): where a second MIDI file's data go in the
// song (bar, beat, tick, optionally aligned on its first note) and its transposition, shown
// beside the keys of both files.
#pragma once
#include "core/song_merge.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tv {

class PositionTrio;

class TfrmConcatMidi : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConcatMidi(QWidget* parent = nullptr);

    // Fills the dialog from what the merge prepared (transposition 0).
    void Setup(const ConcatDialogSetup& setup);
    ConcatChoice Choice() const;

    QSpinBox* spedBar;
    QSpinBox* spedBeat;
    QSpinBox* spedTicks;
    QLabel* laFirstNote;
    QCheckBox* cbAlignFirstNote;
    QLabel* laFirst;
    QLabel* laSecond;
    QSpinBox* spedTranspose;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    uint8_t KeySig = 0;
    std::string Mode = "Maj";

private:
    void TransposeChanged(int semitones);

    PositionTrio* trio_;
};

} // namespace tv
