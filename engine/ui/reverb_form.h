// The reverb dialog "Reveerb": edits the reverb of the main output or of one MIDI channel. The
// four bars go at once to the output's running comb reverb and to its settings record; the
// pages choose the reverb model of every output; OK keeps the main output's values as the
// program's defaults ([Reveerb] of the settings file).
#pragma once
#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;

namespace tv::engine {

class EffectSections;

struct ReverbFormHooks {
    std::function<void()> ArrHasChanged = [] {};
    // A song render plays: a plate preset waits for the reverb's next block.
    std::function<bool()> RenderPlaying = [] { return false; };
    // The output's reverb was switched on or off (its RV box; for the main output also the
    // Synth Rack's "Reveerb" button).
    std::function<void(int midiChnl, bool enabled)> ReverbStateChanged = [](int, bool) {};
};

class TFmReverb : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kPresets[5] = {"Subtle", "Cupboard", "Dark", "Club", "Stadium"};

    // effects keeps the main output's defaults.
    explicit TFmReverb(EffectSections& effects, QWidget* parent = nullptr);

    // Edits an output: -1 the main output, 0..63 a MIDI channel.
    void SetReveerbdata(int midiChnl);

    ReverbFormHooks hooks;

    QTabWidget* PageControl1 = nullptr;
    QWidget *tabClassic = nullptr, *tabMVerb = nullptr;
    QSlider *tbAmount = nullptr, *tbWidth = nullptr, *tbRoom = nullptr, *tbDamp = nullptr;
    QLabel *stAmount = nullptr, *stWidth = nullptr, *stRoomSize = nullptr, *stDamp = nullptr;
    QGroupBox* rgMReverb = nullptr;
    QButtonGroup* rgMReverbItems = nullptr;
    QCheckBox* cbEnabled = nullptr;
    QPushButton* btnOK = nullptr;
    int MidiChnl = -1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void tbAmountChange(int position);
    void tbWidthChange(int position);
    void tbRoomChange(int position);
    void tbDampChange(int position);
    void cbEnabledClick(bool checked);
    void PageControl1Change(int index);
    void rgMReverbClick(int index, bool byUser);
    void SelectPresetByCode(int index);
    void btnOKClick();
    void MarkChanged() { hooks.ArrHasChanged(); }

    EffectSections& effects_;
    bool settingUp_ = false;
};

} // namespace tv::engine
