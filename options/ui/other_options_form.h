// "Other Options": the song options' window. It shows and edits the program's one SongOptions
// value; what a change means to the song, the render and the stored files goes through its
// hooks, which the program fills. It docks as the "Other options" page of the main window or
// floats on its own; closing the floating window docks it back.
#pragma once
#include "options/song_options.h"

#include <QWidget>

#include <functional>
#include <string_view>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace tv {

struct OtherOptionsHooks {
    // The storing rule: with an arrangement the arrangement is marked changed, else the keys
    // go straight into the settings file.
    std::function<bool()> HasArrangement = [] { return false; };
    std::function<void()> ArrHasChanged = [] {};
    std::function<void(std::string_view key)> StoreDefaultKey = [](std::string_view) {};
    // A rate was chosen from the list (the engine's filter tables follow); SetsamplesPerSec
    // also tells the plug-in host.
    std::function<void(int rate)> RateChosen = [](int) {};
    std::function<void(int rate)> TellPluginHost = [](int) {};
    // Values a running render reads at once.
    std::function<void()> LiveValuesChanged = [] {};
    // The silence in beats for the song; false when refused (the edit goes back).
    std::function<bool(int beats)> SilenceChanged = [](int) { return true; };
    std::function<void()> ApplySilence = [] {};
    // FadeOutSec2BBT: the three fields of the fade's start.
    std::function<void(int& bar, int& beat, int& tick)> FadeOutSec2BBT = [](int&, int&, int&) {};
    std::function<void()> PercChannelsChanged = [] {};
    std::function<int()> ChannelBase = [] { return 0; };
    std::function<void()> ScaleTuning = [] {};
    std::function<void()> RecordMidi = [] {};
    // "Select sound": true when a sound was chosen (the options hold it).
    std::function<bool()> SelectMetronomeSound = [] { return false; };
    // Docking: the page's tab hides while floating; DockBack puts the form into its page.
    std::function<void()> Undocked = [] {};
    std::function<void()> DockBack = [] {};
};

class TOtherOptionsForm : public QWidget {
    Q_OBJECT
public:
    TOtherOptionsForm(SongOptions& options, QWidget* parent = nullptr);

    OtherOptionsHooks hooks;

    // Shows the options' values without counting them as changes.
    void ShowOptions();
    // SetsamplesPerSec: the rate becomes current (added to the list when missing).
    void SetsamplesPerSec(int rate);
    int GetsamplesPerSec() const;
    void UpdateCaption(const std::string& fileName);
    // Floats at (x, y), else at its last place, else beside mainWindow.
    void Showontop(int x, int y, QWidget& mainWindow);
    bool Floating() const { return isWindow(); }
    int LastX() const { return lastX; }
    int LastY() const { return lastY; }
    // The fade's start fields.
    void FadeOutSec2BBT();
    // Controls that rest while a render runs; the rate button also while the live engine runs.
    void SetRenderRunning(bool running);
    void SetLiveEngineRunning(bool running);
    void SetMidiInputPresent(bool present) {
        midiInputPresent_ = present;
        EnableRecordMidi();
    }
    // The metronome page gets the keyboard focus on "ON".
    void FocusMetronome();
    void SetColorScheme(int scheme);
    void SetHeadGradient(const QColor& start, const QColor& end);

    // Controls, by the names other windows and tests reach them.
    QPushButton *btnSampleRate, *btnAddSRate, *btnDelSRate;
    QSlider* tbOutputVolume;
    QLabel* laVolFactor;
    QPushButton* btnMainVolPresets;
    QSpinBox* spedInitialSilence;
    QPushButton* btnApplySilence;
    QSpinBox* spedStdAPitch;
    QFrame* gbFadeOut;
    QCheckBox* cbFadeOut;
    QDoubleSpinBox* spedMidiFadeOut;
    QLineEdit *edFadeBar, *edFadeBeat, *edfadeTick;
    QPushButton *btnScaleTuning, *btnRecordMidi;
    QCheckBox* cbStopAtEnd;
    QRadioButton *rbOverlapNothing, *rbOverlapTurnOff, *rbOverlapCombine;
    QCheckBox* cbCutShort;
    QComboBox* cbCutShortTime;
    QCheckBox* cbMetronome;
    QComboBox* cbMetronomeVol;
    QSlider* tbMetronomePan;
    QCheckBox *cbMetronomeInEmptyBars, *cbMetronomeFirstOnly, *cbMetronomeToFile,
        *cbUseSelectedMetroSound;
    QPushButton* btnMetroSound;
    QCheckBox* cbUseSBLiveCutOff;
    QPushButton* btnUseSBLiveCutOff;
    QPushButton *btnMidiChnls, *btnLayerChnls;
    QMenu *pmSampleRates, *pmMidiChans, *pmLayerChans;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    QFrame* Panel(const QString& name, const QString& caption);
    void Store(std::string_view key);
    void ShowRates();
    void ChooseRate(int rate);
    void btnAddSRateClick();
    void btnDelSRateClick();
    void tbOutputVolumeChange(int position);
    void spedInitialSilenceChange(int beats);
    void btnApplySilenceClick();
    void OverlapClick(int tag);
    void EnableCutShort();
    void cbMetronomeVolChange(int index);
    void btnMetroSoundClick();
    void ShowPercChannels();
    void TogglePercChannel(int bit);
    void EnableRecordMidi();
    void EnableMetroSound();

    SongOptions& o_;
    QButtonGroup* overlap_ = nullptr;
    std::vector<QFrame*> panels_;
    std::vector<QLabel*> headers_;
    int lastX = -1, lastY = -1;
    bool rendering_ = false, liveRunning_ = false, midiInputPresent_ = false;
};

} // namespace tv
