// TfPontaro, "The Pontaro system": the modal practice companion of the Synth Rack. The user
// sets a From/To range by bars and beats, repeats it, changes the speed factor and moves the
// range while the song plays, mostly with shortcut keys from "Pontaro shortcuts.txt". While
// it is shown it drives the rack's range, loop and speed controls; closing gives the rack its
// range and loop boxes back.
#pragma once
#include "player/practice_range.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QAction;
class QActionGroup;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tv {

class TMainForm;
class TPlayRangePanel;
class TSpeedFactorPanel;
class TSynthForm;
class Workspace;

class TfPontaro : public QDialog {
    Q_OBJECT
public:
    TfPontaro(Workspace& ws, TMainForm& main, TSynthForm& rack);
    ~TfPontaro() override;

    // The shortcut file's keys onto the commands (and the close keys onto the main window's
    // "Pontaro system" item).
    void LoadShortcuts();
    // The rack's play position while the window is visible.
    void PlayPosition(int bar, int beat, int tick);
    // done: play ended ("&Play", pause disabled); else playing.
    void SetPlayCaption(bool done);
    // Runs the popup command with that number (0..22).
    void RunCommand(int command);

    void btnPlayClick();
    void btnPauseClick();
    void ApplySpeed();
    void SpeedStep(double step, bool up);
    void ShowShortcutsDialog();

    const PracticeRange& Range() const { return range_; }
    BarBeat PlayedPosition() const { return {PPBar, PPBeat}; }

    QLineEdit* Original_BPM = nullptr;
    QLineEdit* New_BPM = nullptr;
    QDoubleSpinBox* Speed_factor = nullptr;
    std::array<QRadioButton*, 3> rgChange{}; // "&From", "&Both", "&To"
    QSpinBox* Bar_From = nullptr;
    QSpinBox* Beat_From = nullptr;
    QSpinBox* Bar_To = nullptr;
    QSpinBox* Beat_To = nullptr;
    QPushButton* btnPlay = nullptr;
    QPushButton* btnPause = nullptr;
    QCheckBox* cbRepeat = nullptr;
    QLabel* stPlayPos = nullptr;
    QPushButton* btnPosToFrom = nullptr;
    QPushButton* btnPosToTo = nullptr;
    QLabel* stRenderInfo = nullptr;
    QPushButton* btnClose = nullptr;
    QMenu* PopupMenu1 = nullptr;
    // The numbered commands; the action's data is its number.
    std::array<QAction*, 23> Commands{};

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenu();
    void Connect();
    void FormShow();
    void FormHide();
    void SetChangeWhat(PracticeEnds ends);
    void ToEdits(); // the range into the edits, without their change handlers
    void SetRackRange(BarBeat from, BarBeat to);
    void RepeatChanged(bool on);
    bool RackPlaying() const;

    Workspace& ws_;
    TMainForm& main_;
    TSynthForm& rack_;
    TPlayRangePanel& rackRange_;
    TSpeedFactorPanel& rackSpeed_;
    PracticeRange range_;
    QActionGroup* changeItems_ = nullptr;

    uint16_t PPBar = 1, PPBeat = 1;
    uint16_t BarStart0 = 1, BeatStart0 = 1, BarStop0 = 1, BeatStop0 = 1;
    bool SynthForm_cbLoop = false, SynthForm_cbStartLoopFrom = false,
         SynthForm_cbContAfterLoop = false;
    bool CannotClose = false;
    bool shown_ = false; // the rack's settings are saved and replaced
};

} // namespace tv
