// The track mixer on the main window: the mixer panel beside the track grid (strips kept
// level with the grid's rows), the track-function and quick-value menus, the custom values,
// and the play switches of the tracks (mute, inactivate, solo, layer solo, play all) with the
// row buttons, the grid's double click and the voice-limit box. Running engines hear pan
// changes at once and silence tracks through their per-track notes-off flags.
#pragma once
#include "player/mixer_values.h"

#include <QObject>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QComboBox;
class QMenu;
class QSplitter;
class QToolButton;
class QWidget;

namespace tv {

class TMainForm;
class TrackMixer;

// What the custom-value window is asked for: the kind, the current custom value, the button
// it opens under and whether its "don't display again" box starts ticked.
struct CustomValueAsk {
    MixerKind Kind = MixerKind::Volume;
    int Value = 0;
    QWidget* Button = nullptr;
    bool DontAsk = false;
};
struct CustomValueAnswer {
    int Value = 0;
    bool DontAsk = false;
};

class MainWindowMixer : public QObject {
    Q_OBJECT
public:
    explicit MainWindowMixer(TMainForm& main);

    // Value kinds (TrackVolume1Click .. TrackLowPassFilterClick); fromMenu: a user's choice.
    void ChooseKind(MixerKind kind, bool fromMenu);
    MixerKind Kind() const { return kind_; }
    QString GetMixerValueKind() const;
    void FocusMixer();

    // Strips: one per track with a channel or audio, level with the grid.
    void CreateMoveMixer(int track);
    void RebuildStrips();
    void AdjustPanels();
    // A bar's value into the selected tracks (TrackBarScroll through ApplyTrackBar).
    void ApplyTrackBar(int track);
    void ApplyValue(MixerKind kind, int track, int value);
    // A value set outside the mixer (a remote command) shows in the track's strip and changes
    // the arrangement as the mixer's own edits do.
    void ShowSetValue(MixerKind kind, int track);
    bool HasStrip(int track);
    // Value fields and the extended view's up-down.
    void MixEditEnter(int track, int index);
    void MixEditCommit(int track, int index);
    void ShowMixerUpDown();
    void udMixer3Click();
    void StepUp1Click(bool up, bool coarse);
    void MixerPageControlChange();
    // Quick values: Minimum, Default, Maximum or (nothing) the custom value, whose window
    // opens under askUnder (else under the mixer's custom button).
    void Minimum1Click(std::optional<QuickValue> which, QWidget* askUnder = nullptr);

    // Play switches.
    void MuteTracksClick(bool activation);
    void SoloClick();
    void PlayAllClick();
    void MutePlayLayers1Click();
    void MuteButtonMouseDown(int track);
    void SoloButtonMouseDown(int track);
    void LayerSoloButtonMouseDown(int track);
    void UpdateMuteSoloButtons();
    void TrackInfoGridDblClick();
    void cbVoiceLimitChange(bool user);
    // The value fields in the look's colours: selected tracks' on the button colour.
    void ColourFields();

    // Settings: the panel width (unscaled) and whether it is collapsed, the custom values.
    int MixerPanelWidth() const { return panelWidth_; }
    bool MixerPanelHidden() const;
    UserMixerValues User;

    TrackMixer* Panel = nullptr;
    QSplitter* MixerSplitter = nullptr;
    QMenu* pmTrackExtras = nullptr; // the track-function menu
    QMenu* pmTrackVolume = nullptr; // the quick-value menu
    std::array<QAction*, kMixerKinds> KindItems{};
    QComboBox* cbVoiceLimit = nullptr;

    // Calls into windows that land later; each does nothing until installed.
    std::function<void(int track)> OpenPanSpread = [](int) {};
    std::function<void(int track)> SelectTrackMarker = [](int) {}; // solo: "Track %d" marker
    std::function<void(int hundredths)> StepBpm = [](int) {};      // +-10 or +-1
    std::function<void(bool up)> StepMasterVolume = [](bool) {};
    // The custom-value window; nothing on Cancel.
    std::function<std::optional<CustomValueAnswer>(const CustomValueAsk&)> AskCustomValue;
    // The keys held (tests script them).
    std::function<Qt::KeyboardModifiers()> Modifiers;

private:
    void BuildMenus();
    void ConnectPanel();
    void ConnectGrid();
    void WireRowButtons();
    void ApplyStartSettings();
    void ConfigureBar(int track);
    void ShowTexts(int track);
    void GridSelected(int track);
    void TellEngine(int track);
    void SetImage(QToolButton* button, int image);
    // Shows a change in the strips (the bar a user moved keeps its place) and the grid.
    void ShowChange(MixerKind kind, int movedTrack, int value, const MixerChange& change);
    int FirstSelectedStrip();
    bool eventFilter(QObject* watched, QEvent* event) override;

    TMainForm& main_;
    MixerKind kind_ = MixerKind::Volume;
    bool switching_ = false;  // a kind is being switched: bars ignore changes
    bool committing_ = false; // a field's value is being applied
    int panelWidth_ = 145;
    bool started_ = false;
};

// Creates the mixer on the main window (beside the track grid) with its menus.
void InstallTrackMixer(TMainForm& main);
// The main window's mixer.
MainWindowMixer& MixerOf(TMainForm& main);

} // namespace tv
