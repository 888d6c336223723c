// TSynthForm, the "Synth Rack": the player's control window with the play progress and the
// transport. It lives docked in the main window's "Synth Rack" page or floats on top, follows
// the song render through the transport's signals and steers it through the workspace's render.
// The level display, speed factor, play range, effect chains and the reverb dialog are other
// windows' parts; they reach the rack through its hooks.
#pragma once
#include "app/startup/play_request.h"
#include "app/startup/process_cpu_load.h"
#include "engine/engine_host.h"
#include "player/ui/transport_images.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tv {

class TMainForm;
class Workspace;

class TSynthForm : public QWidget, public SynthRackPlayHost {
    Q_OBJECT
public:
    // Created docked into page (the main window's "Synth Rack" page).
    TSynthForm(Workspace& ws, TMainForm& main, QWidget* page);
    ~TSynthForm() override;

    // Undocks as a floating stay-on-top window at (x, y), else at the last floating place,
    // else centred on the main window. While a position or level handler runs it retries
    // later instead of waiting.
    void Showontop(int x, int y);
    // Docks back into the page (closing the floating window does this).
    void DockBack();
    bool Floating() const { return isWindow(); }
    int LastX() const { return lastX; }
    int LastY() const { return lastY; }
    void UpdateCaption();
    void SetColorScheme(int scheme);
    // The head's gradient (the position line) in the look's colours.
    void SetHeadGradient(const QColor& start, const QColor& end);
    // A visual style's own colours in place of a colour scheme's.
    void ClearSchemeColours();
    // The transport buttons' images (the white list under dark styles).
    void SetBtnImages(const TransportImageList& images);

    // Transport commands.
    void btnPlayClick();
    void btnPlayTestmodeClick();
    void btnPauseClick();
    void Stop();
    void btnBackwardClick();
    void btnForwardClick();
    void btnForwardBarsClick(bool ctrl);
    void btnBackwardBarsClick(bool ctrl);
    void btnAddMarkerNowClick();
    void btnPlayNextSongClick();
    void btnMetronomeClick();
    void btnEqualizerClick();
    void btnReveerbClick();
    // What a play request asks of the rack: pause, the level-test button and the lock of the
    // play buttons while a list song plays to its end.
    void PauseSynth() override { btnPauseClick(); }
    // Looping switched on with the count "oo".
    bool InfiniteLoop() override;
    void SetTestButton(bool enabled, const std::string& caption) override;
    void LockPlayButtons(uint8_t previous, bool locked) override;

    // What the render reports (the design's position, tempo and level messages).
    void MsgPlayPosition(bool live);
    void MsgTempoChange(int microsPerQuarter);
    // The song's tempo and the tempo at the speed factor, in beats per minute.
    void ShowTempo(double bpm, double newTempo);
    void MsgChannelLevels(const engine::BlockLevels& levels);
    void MsgShowLevels();
    void ShowPlayPosition();
    // Transport buttons for playing (true) or stopped.
    void TransportPlaying(bool playing);
    // True, after the "Not allowed" popup with msg, while a render writes one file per
    // channel: the caller then gives up its change.
    bool NotAllowedNow(const QString& msg);

    // The parts other windows own. Each does nothing until its owner sets it.
    struct RackHooks {
        std::function<void()> ShowReverbDialog = [] {};
        std::function<void()> PlayNextSong = [] {};
        // The metronome settings window; its button is disabled while this is empty.
        std::function<void()> ShowMetronomeOption;
        // The oldest queued master peaks, for the level display.
        std::function<void(const engine::BlockLevels&)> ShowVolLevels =
            [](const engine::BlockLevels&) {};
        // The process's CPU load for the main window's gauge.
        std::function<void(int percent)> ShowCpuLoad = [](int) {};
        // The pause button's image and hint for the other windows' pause buttons.
        std::function<void(int image, const QString& hint)> PauseButtonChanged =
            [](int, const QString&) {};
        // The play position for the practice window while it is visible.
        std::function<void(int bar, int beat, int tick)> PracticePosition = [](int, int, int) {};
    } hooks;

    // CPU statistics of the current render.
    struct CpuStatistics {
        double Sum = 0;
        int Samples = 0, Max = 0, MaxBar = 0;
    };
    const CpuStatistics& CpuStats() const { return cpu_; }
    size_t QueuedLevels() const { return levels_.size(); }

    // Controls (named for tests and the other parts of the rack).
    QLabel* lblInfo = nullptr;     // the position text
    QLabel* lblBPM = nullptr;      // the song's tempo
    QLineEdit* edNewBPM = nullptr; // the tempo at the speed factor
    QLabel* lblSongLength = nullptr;
    QWidget* pbRange = nullptr; // the range paint box the position button slides over
    QPushButton* btnPlayPos = nullptr;
    QPushButton* btnPlay = nullptr;
    QPushButton* btnPlayTestmode = nullptr;
    QPushButton* btnPause = nullptr;
    QPushButton* btnBackward = nullptr;
    QPushButton* btnForward = nullptr;
    QPushButton* btnBackwardBars = nullptr;
    QPushButton* btnForwardBars = nullptr;
    QPushButton* btnAddMarkerNow = nullptr;
    QPushButton* btnPlayNextSong = nullptr;
    QPushButton* btnMetronome = nullptr;
    QPushButton* btnEqualizer = nullptr;
    QPushButton* btnReveerb = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FormCreate();
    const TransportImageList* btnImages_ = &TransportImages(false);
    void ConnectTransport();
    void ReadReverbSettings();
    bool RenderSteerable() const; // a render exists and does not write a file
    void JumpToBar(int bar, const char* status);
    int CurrentBar(int32_t tick) const;
    void SetPauseLook(bool paused);
    void Status(int panel, const std::string& text);
    void SampleCpu(int bar, bool testMode);
    void PositionButtonReleased();
    QWidget* PageTab() const;
    void ShowSongLength();

    Workspace& ws_;
    TMainForm& main_;
    QWidget* page_;
    int lastX = -1, lastY = -1;
    bool inMsgShowVolLevel = false;
    bool inMsgShowPlayPosition = false;
    int dragOffset_ = -1; // the position button's grab offset; -1 = free
    std::deque<engine::BlockLevels> levels_;
    ProcessCpuLoad cpuLoad_;
    CpuStatistics cpu_;
    std::chrono::steady_clock::time_point statusShown_{};
    bool statusPending_ = false; // a status text waits to give way to "Playing..."
};

} // namespace tv
