// The Synth Rack's master-volume panel: left and right gain bars and edits in three scales,
// their captions, "Sync", "Fix!" after a level test, "Freeze", the level bars with their peak
// lines and the volume automation menu. The gains live in the song settings and reach the
// engine at once.
#pragma once
#include "player/master_volume.h"

#include <QWidget>

#include <array>
#include <atomic>
#include <optional>

class QAction;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace tv {

class AutomationMenu;
class TMainForm;
class Workspace;
namespace engine {
struct BlockLevels;
}

class TMasterVolumePanel : public QWidget {
    Q_OBJECT
public:
    TMasterVolumePanel(Workspace& ws, TMainForm& main, QWidget* parent);

    enum { kLeft = 0, kRight = 1 };
    // Applies a gain to one side (SetLeftVolume/SetRightVolume).
    void SetVolume(int side, double gain);
    void sbVolumeScroll(int side);
    void spedVolChange(int side);
    // Chooses a scale, or re-applies the current one (none).
    void mnuVolScale(std::optional<VolScale> chosen);
    void mnuSetToSameNowClick();
    void btnFixVolumesClick();
    // One update of the level bars with the oldest queued levels (none: the queue is empty).
    void ShowVolLevels(const engine::BlockLevels* queued);
    void ResetVolumes();
    // The open song's settings into the controls and the engine.
    void SongOpened();
    VolScale Scale() const { return scale_; }
    double CurrentVol(int side) const;
    bool Frozen() const;

    // Automation: the render marks a due point (its thread), the window applies it.
    void MarkLevel(int side, size_t point) { due_[size_t(side)] = int(point); }
    void SetAutoVolumes();
    void RecordingStarted();
    void RecordingDone();
    void CreateNewAutomationClick();
    void AddVolumeLevelClick();
    void EraseExistingAutoClick();
    bool RecordingVolume() const;
    bool UsingExistingAutomation() const;
    int BarPosition(int side) const;

    QScrollBar* sbVolume[2] = {};
    QDoubleSpinBox* spedVol[2] = {};
    QLabel* laVol[2] = {};    // "Left: ..." / "Right: ..."
    QLabel* maxLevel[2] = {}; // peak texts
    QWidget* pbVol[2] = {};   // level bars
    QLabel* stVolumeTicks = nullptr;
    QCheckBox* cbSyncVolLR = nullptr;
    QAction* mnuConstantDifference = nullptr;
    QAction* mnuProportional = nullptr;
    QAction* mnuSetToSameNow = nullptr;
    QPushButton* btnLogVols = nullptr;
    QAction* mnuScale[3] = {};
    QPushButton* btnFixVolumes = nullptr;
    QCheckBox* cbFreezeVolumes = nullptr;
    QPushButton* btnVolAuto = nullptr;
    AutomationMenu* automation = nullptr;

    // The level bar of one side, for its painting.
    double Level(int side) const { return levels_[size_t(side)].Value; }
    int PeakPixelLevel(int side) const;
    bool BarsShown() const;

private:
    void BuildControls();
    void Connect();
    void ShowGain(int side, double gain); // bar, edit and caption without handlers
    void ShowMaxLevel(int side, double gain);
    void MarkChanged();
    bool Loading() const;
    void SetMainautoVol(int side);

    Workspace& ws_;
    TMainForm& main_;
    VolScale scale_ = VolScale::Linear;
    std::array<DecayingLevel, 2> levels_;
    std::array<std::atomic<int>, 2> due_{-1, -1}; // point due per side; -1 none
    bool setting_ = false;                        // controls set by code: handlers stay quiet
    bool building_ = false;                       // "Create a new automation" runs
};

} // namespace tv
