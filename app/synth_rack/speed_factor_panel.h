// The Synth Rack's speed-factor panel: the factor by which the whole song plays faster or
// slower, the tempo it gives, fine steps, the frozen default for all files and the speed
// automation menu. The factor reaches the render at once.
#pragma once
#include <QWidget>

#include <cstddef>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace tv {

class AutomationMenu;
class TMainForm;
class Workspace;

class TSpeedFactorPanel : public QWidget {
    Q_OBJECT
public:
    TSpeedFactorPanel(Workspace& ws, TMainForm& main, QWidget* parent);

    // The factor changed (by the user, the new-BPM edit or automation).
    void edBPMChange();
    void spedNewBPMChange();
    void udBPMFineClick(bool up);
    void Reset_edBPM();
    void cbFreezeClick(bool ticked);
    // The open song's factor.
    void SongOpened();
    void SetFactor(double factor); // the factor's edit, its change handler runs
    double Factor() const;
    // Automation (window thread).
    void SetBPMFactor(size_t point);
    void RecordingStarted();
    void RecordingDone();
    void EraseExistingAutoBClick();
    bool RecordingSpeed() const;
    // The song's tempo and the tempo at the factor, for the rack's tempo display.
    std::function<void(double bpm, double newBpm)> TempoShown = [](double, double) {};

    QDoubleSpinBox* edBPM = nullptr;
    QDoubleSpinBox* spedNewBPM = nullptr;
    QLabel* stBPM = nullptr; // "Old:" tempo
    QToolButton* btnFineUp = nullptr;
    QToolButton* btnFineDown = nullptr;
    QCheckBox* cbFreeze = nullptr;
    QPushButton* btnBPMAuto = nullptr;
    AutomationMenu* automation = nullptr;

private:
    void BuildControls();
    void ShowNewBpm(double bpm);
    void MarkChanged();

    Workspace& ws_;
    TMainForm& main_;
    bool fromNewBpm_ = false; // edBPM.Tag: the change comes from the new-BPM edit
    bool setting_ = false;
    bool showingSong_ = false; // the open shows the song's own factor: no change of it
};

} // namespace tv
