// The piano roll's "Edit track" page: moves the events of the edited track or of all MIDI tracks
// by bars, beats and ticks, or deletes them, all or only those EARLIER or LATER than a limit,
// with the old events of the destination replaced or merged; the choices are saved to and
// loaded from the settings file.
#pragma once
#include "editors/midi/event_shift_command.h"
#include "editors/midi/shift_settings.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QSpinBox;

namespace tv {

class MidiEditModel;
class PositionTrio;

// What the page asks of the roll and the program; each has a quiet default.
struct EditTrackPageHooks {
    std::function<int()> EditTrack = [] { return 0; };
    // A limit edit of the user: the roll's cursor goes to the tick.
    std::function<void(int32_t tick)> MoveCursor = [](int32_t) {};
    // Events moved or deleted: the roll's scroll range and surfaces follow.
    std::function<void()> EventsShifted = [] {};
    // The song's play range moved: the Synth Rack's start and stop fields show it.
    std::function<void()> PlayRangeMoved = [] {};
};

class TEditTrackPage : public QWidget {
    Q_OBJECT
public:
    explicit TEditTrackPage(QWidget* parent = nullptr);

    // Without a model "Apply" stays disabled.
    void SetEditModel(MidiEditModel* model);
    // A new song: the amount and limit fields take its resolution and bar size.
    void SongOpened();
    // A click in the roll: the limit fields show the position (no cursor move).
    void ShowLimit(int bar, int beat, int tick);

    void btnApplyShiftClick();
    void btnSaveChangePositionClick();
    // fromUser: the "Load settings" button (it reports "Nothing saved!"); the song's open
    // loads quietly.
    void btnLoadChangePositionClick(bool fromUser);

    // The command the controls describe.
    ShiftCommand Command() const;
    ShiftSettings Settings() const;

    EditTrackPageHooks hooks;

    QRadioButton *rbMoveEvents = nullptr, *rbDeleteEvents = nullptr;
    QSpinBox *spedShiftBars = nullptr, *spedShiftBeats = nullptr, *spedShiftTicks = nullptr;
    QRadioButton *rbToStart = nullptr, *rbToEnd = nullptr;
    QCheckBox* cbAllTracks = nullptr;
    QRadioButton *rbMoveAll = nullptr, *rbMoveBelowLimit = nullptr, *rbMoveAboveLimit = nullptr;
    QSpinBox *spedLimitBar = nullptr, *spedLimitBeat = nullptr, *spedLimitTicks = nullptr;
    QRadioButton *rbMergeNewOld = nullptr, *rbReplaceOld = nullptr;
    QLabel* laHandleOldEvents = nullptr;
    QPushButton* btnApplyShift = nullptr;
    QPushButton *btnSaveChangePosition = nullptr, *btnLoadChangePosition = nullptr;

private:
    QWidget* BuildAction();
    QWidget* BuildAmount();
    QWidget* BuildRange();
    QWidget* BuildOldEvents();
    void Connect();
    // "Move" / "Delete" chosen: captions and enabling follow.
    void ActionChanged();
    // An amount field stepped: wrap-around, then "Apply"'s enabling.
    void AmountStepped();
    void spedShiftBarsChange();
    void RangeChanged();
    void UpdateOldEventActions();
    void spedLimitBarChange();
    void SetAmount(const ShiftAmount& a);
    void ApplyRead(const ReadShiftSettings& r);

    MidiEditModel* model_ = nullptr;
    PositionTrio* limit_ = nullptr;
    bool quiet_ = false; // the code sets fields: no wrap, no cursor move
};

} // namespace tv
