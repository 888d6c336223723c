// TTrackEditForm, "Track Edit": the panel that shows and edits the focused track's settings
// (sound buttons, mixer values, pitch-shift quality, the effect bus of its channel, mute and
// solo, the two controllers muted for the whole song) and, on request, those of all selected
// or all tracks. It lives docked in its page of the main window or floats on top; most of its
// buttons run the main window's commands of the same meaning.
#pragma once
#include "player/mixer_values.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <functional>
#include <initializer_list>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QToolButton;
class QVBoxLayout;

namespace tv {

class TMainForm;
class Workspace;

class TTrackEditForm : public QWidget {
    Q_OBJECT
public:
    // Created docked into page (its page of the main window).
    TTrackEditForm(Workspace& ws, TMainForm& main, QWidget* page);

    // Shows the track's values and decides the buttons (the focused track changed).
    void SetData(int track);
    // "Track editor - " and the song's arrangement file name, else its MIDI file name.
    void UpdateCaption();
    // After a song was opened: the mute-controller boxes follow the arrangement rule, the
    // caption and the focused track are shown.
    void SongOpened(bool hasArrangement);

    // Floats as a stay-on-top dialog at (x, y), else at the last floating place, else centred
    // on the main window; closing the floating window docks it back into its page.
    void Showontop(int x, int y);
    void DockBack();
    bool Floating() const { return isWindow(); }
    int LastX() const { return lastX; }
    int LastY() const { return lastY; }

    // Colours of a colour scheme, and the group headers' gradient.
    void SetColorScheme(int scheme);
    void SetHeadGradient(const QColor& start, const QColor& end);

    // The mute-controller boxes: controller 64 or 68 events are skipped by the song render.
    bool NoPianoHold() const;
    bool NoLegato() const;

    // Dialogs of other windows; their buttons rest while absent.
    struct Hooks {
        std::function<void(int track)> ShowMergeSplit;
    } hooks;

    int ThisTrack = 0;

    // Value bars with their labels and custom buttons, in the order volume, pan, transpose,
    // velocity dynamics, low-pass filter.
    static constexpr int kBars = 5;
    std::array<QScrollBar*, kBars> Bars{};
    std::array<QLabel*, kBars> BarLabels{};
    std::array<QToolButton*, kBars> CustomButtons{};
    QCheckBox* cbApplyToAll = nullptr;
    QRadioButton* rbNormalPitch = nullptr;
    QRadioButton* rbPerfectPitch = nullptr;
    QComboBox* cbFxBus = nullptr;
    QPushButton* btnPanSpread = nullptr;
    QCheckBox* cbMute = nullptr;
    QCheckBox* cbSolo = nullptr;
    QPushButton* btnPlayAll = nullptr;
    QCheckBox* cbNoHoldPedal = nullptr;
    QCheckBox* cbNoLegato = nullptr;
    QCheckBox* cbAllTracks = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    QFrame* AddGroup(QVBoxLayout* column, const QString& caption);
    struct ButtonDef {
        const char* Name;
        const char* Caption;
    };
    // Command buttons in two columns; a row of widgets (null: a stretch).
    void AddButtons(QFrame* group, std::initializer_list<ButtonDef> buttons);
    void AddRow(QFrame* group, std::initializer_list<QWidget*> widgets);
    QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption);
    QWidget* BuildMixer();
    void ConnectEdits();
    QPushButton* CommandButton(QWidget* parent, const char* name, const QString& caption);
    void ReadMuteControllers();
    void PublishMuteControllers();
    void ShowValue(int bar, int value);
    bool HasStrip(int track) const;

    // Edits (track_edit_edits.cpp).
    void BarScrolled(int bar, int position);
    void PitchQualityClick(int quality);
    void FxBusChange(int bus);
    void CustomClick(int bar);
    void RunMainCommand(const char* name);
    void RestCommandlessButtons();
    void MidiOutClick();
    void ApplyToAllClick();

    Workspace& ws_;
    TMainForm& main_;
    QWidget* page_;
    QButtonGroup* pitchGroup_ = nullptr;
    std::array<QLabel*, 6> headers_{};
    std::array<QFrame*, 6> groups_{};
    bool holdTag_ = false; // the program-wide defaults of the two mute-controller boxes
    bool legatoTag_ = false;
    int lastX = -1, lastY = -1;
};

// The value kind of a bar.
MixerKind KindOfBar(int bar);

} // namespace tv
