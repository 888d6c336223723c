// TPastePosForm, the paste dialog: pastes a copy buffer or the clipboard's events into a track
// at the roll's cursor, optionally making room first, transposing and repeating bar by bar;
// with the source "Empty" it only inserts empty space. A tool window over the roll that stays
// open after a paste; a click in the roll moves its position.
#pragma once
#include "core/song_records.h"

#include <QWidget>

#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tv {

class PositionTrio;
class TPianoRollForm;

class TPastePosForm : public QWidget {
    Q_OBJECT
public:
    explicit TPastePosForm(TPianoRollForm& roll, QWidget* parent = nullptr);

    // Shows the dialog prepared for the roll's state (sources, track, position).
    void ShowDialog();
    void FormShow();
    // The position fields show the roll's cursor; the shift amount follows the source.
    void SetPosition();
    // Parses the clipboard into ClipNotes.
    void ReadClipboard();
    void UpdateMode();
    void btnOKClick();
    void btnCancelClick();
    void btnAtFirstEventClick();
    // A step of the shift amount's up-down.
    void udShiftAmountClick();

    int UseBuffer = 0; // 0..2 buffer #1..#3, -1 clipboard, -2 none
    int32_t ClipPPQN = 0;
    TrackEvents ClipNotes;

    QSpinBox *spedTrack = nullptr, *spedBar = nullptr, *spedBeat = nullptr, *spedTicks = nullptr;
    QSpinBox *spedNoteShift = nullptr, *spedRepeats = nullptr, *udShiftAmount = nullptr;
    QPushButton *btnOctaveDown = nullptr, *btnOctaveUp = nullptr, *btnAtFirstEvent = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;
    QCheckBox *cbInsert = nullptr, *cbShiftBars = nullptr, *cbShiftAllTracks = nullptr;
    QLineEdit* edShiftAmount = nullptr;
    QRadioButton* rbSources[5] = {}; // "Empty", "# 1", "# 2", "# 3", "Clipboard"
    QGroupBox* GroupBox3 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildPosition();
    QWidget* BuildSources();
    QWidget* BuildShift();
    QWidget* BuildManipulations();
    void Connect();
    // The source's events and the PPQN they were copied at; null for none.
    const TrackEvents* SourceEvents(int32_t* ppqn);
    void SetShiftAmount(int32_t ticks);
    void PositionChanged();
    void cbInsertClick();

    TPianoRollForm& roll_;
    PositionTrio* trio_ = nullptr;
    int32_t shiftTag_ = 0; // the up-down's last position
    int32_t shiftBars_ = 0;
    bool positioning_ = false;
};

} // namespace tv
