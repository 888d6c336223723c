// TfVUMeters, "Channel output level": the master meter and one meter group per MIDI channel in
// use (caption, preset label, meter, EQ and RV buttons with their boxes). The levels come from
// the Synth Rack's master level queue and the engine's channel level table; the groups are
// rebuilt with the track grid.
#pragma once
#include <QWidget>

#include <array>
#include <deque>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace tv {

class TFBVUMeter;
class VerticalLabel;

// One queued level pair in sample units (the Synth Rack's TVolLevel).
struct TVolLevel {
    float Vol_L = 0;
    float Vol_R = 0;
};

// What the window asks of the rest of the program: -1 is the main output.
struct VUMetersHooks {
    std::function<void(int chnl)> ShowEqualizer = [](int) {};
    std::function<void(int chnl)> ShowReverb = [](int) {};
    // A channel's caption, preset label or meter was clicked: the first track on it.
    std::function<void(int track)> SelectTrack = [](int) {};
    // The main output's EQ or reverb switch changed (the Synth Rack's button images).
    std::function<void(bool enabled)> MainEqualizerState = [](bool) {};
    std::function<void(bool enabled)> MainReverbState = [](bool) {};
    // Docked in a page: the page's tab hides when the window floats, and closing the floating
    // window docks it back (true: it docked, the window stays).
    std::function<void()> Undocked = [] {};
    std::function<bool()> DockBack = [] { return false; };
};

class TfVUMeters : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxGroups = 63;

    explicit TfVUMeters(QWidget* parent = nullptr);

    // Adds a group for a MIDI channel (none for a channel that has one, or beyond 63 groups).
    void CreateMeter(int chnl);
    void DeleteMeters();
    // Deletes the groups and adds one for each MIDI and layer track in grid order.
    void RebuildFromTracks();
    void ResizeWindow();
    void ShowPreset(int track);
    // One show-levels update: the oldest master pair (none: nothing is shown) and each
    // channel's oldest queued pair.
    void ShowVolLevels(const std::deque<TVolLevel>& master);
    // One master level message: queues each metered channel's level pair.
    void AddChnlVolLevels();
    void ShowMaxLevels();
    void ResetLevels();
    void NullMax();
    void FlagChnl(int chnl);
    void ChangeChnlNumbers();
    void UpdateCaption(const std::string& arrFileName, const std::string& midiFileName,
                       bool hasArrangement);
    void SetReverbState(int midiChl, bool checked);
    void SetEQState(int midiChl, bool checked);
    // Floats the window at (x, y), or where it was, or centred on the main window; a docked
    // window leaves its page and stays on top.
    void Showontop(int x, int y, QWidget* mainWindow);
    // The width the channel groups need.
    int UsedWidth() const { return wantedWidth_; }

    VUMetersHooks hooks;
    int lastX = -1, lastY = -1;
    int addChnls = 0;

    TFBVUMeter* VUMeterMain = nullptr;
    QPushButton *btnEQMain = nullptr, *btnREMain = nullptr;
    QCheckBox *cbEQMain = nullptr, *cbREMain = nullptr;
    std::array<QPushButton*, 64> btnEQs{}, btnREs{};
    std::array<QCheckBox*, 64> cbEQs{}, cbREs{};
    std::array<QLabel*, 64> AllLabels{};
    std::array<QWidget*, 64> AllPanels{};
    std::array<TFBVUMeter*, 64> AllVUMeters{};
    std::array<VerticalLabel*, 64> AllMidiProgs{};
    std::array<uint8_t, 64> ChnlMap{};
    std::array<std::deque<TVolLevel>, 64> ChnlVolumes;
    std::array<TVolLevel, 64> MaxChnlVolumes{};

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMaster();
    QString ChannelCaption(int chnl) const;
    void cbEQsClick(int chnl, bool checked);
    void cbREsClick(int chnl, bool checked);
    void ChannelClicked(int chnl);

    QScrollArea* ScrollBox1 = nullptr;
    QWidget* paChnls = nullptr;
    int wantedWidth_ = 0;
};

} // namespace tv
