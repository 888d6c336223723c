// TEditNoteFrame, the piano roll's "Edit note" page: the edited track's selected note (note,
// velocity, length, position) written back at once, its standard length with "Dot",
// "Duplicate" one key higher, "Locate" and the two options of the roll's mouse editing.
#pragma once
#include "editors/midi/standard_lengths.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tv {

class PositionTrio;

// What the panel asks of the roll.
struct EditNoteHooks {
    // The values into the track's selected note (the roll's EditNoteApply).
    std::function<void(int note, int vel, int32_t length, int32_t when)> Apply =
        [](int, int, int32_t, int32_t) {};
    // A copy of the note one key higher at when; the new note's index, -1 when refused.
    std::function<int(int note, int vel, int32_t length, int32_t when)> Duplicate =
        [](int, int, int32_t, int32_t) { return -1; };
    // The roll scrolls to the tick and centres the key's row.
    std::function<void(int32_t when, int note)> Locate = [](int32_t, int) {};
    // An option box was clicked: its [Pianoroll] key and value.
    std::function<void(const char* key, bool on)> WriteOption = [](const char*, bool) {};
};

class TEditNoteFrame : public QWidget {
    Q_OBJECT
public:
    TEditNoteFrame(bool insertWhenMove, bool snapEnd, QWidget* parent = nullptr);

    // Fills the panel from the track's selected note; no note: zeros, 1:1:0, group disabled.
    void ShowSelectedNote(int track);
    // The entries of the roll's standard lengths; the selection survives, else entry 4.
    void SetStandardLengths(int ppqn);
    // NoteWhen into the position trio, the length matched to a standard entry.
    void SetNumbers();
    // The panel's values to the roll, unless it is filling itself.
    void ApplyChanges();
    // A resize shows its length without writing back.
    void ShowLength(int32_t length);
    // The roll's snapping is on: "Snap end to grid (and not length)" may be used.
    void SetSnapping(bool on);

    EditNoteHooks hooks;
    int32_t NoteWhen = 0;
    bool Updating = false;

    QGroupBox* gbNote = nullptr;
    QSpinBox *spedNote = nullptr, *spedVel = nullptr, *spedLength = nullptr;
    QSpinBox *spedBar = nullptr, *spedBeat = nullptr, *spedTicks = nullptr;
    QLabel* laNoteName = nullptr;
    QComboBox* cbNoteLengths = nullptr;
    QCheckBox* cbDot = nullptr;
    QPushButton *btnApplyNote = nullptr, *btnApplyVel = nullptr, *btnApplyLength = nullptr,
                *btnWhen = nullptr, *btnDuplicate = nullptr, *btnLocate = nullptr;
    QCheckBox *cbInsertWhenMove = nullptr, *cbSnapLengthToGrid = nullptr;

private:
    void cbNoteLengthsChange();
    void btnDuplicateClick();
    void EnableNote(bool on);
    int32_t PositionTick() const;

    std::vector<StandardLength> lengths_;
    PositionTrio* trio_ = nullptr;
    int track_ = 0;
};

} // namespace tv
