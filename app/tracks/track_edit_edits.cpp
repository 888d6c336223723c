// The Track Edit panel's edits: the value bars, pitch-shift quality, the channel's effect bus,
// mute and solo, the custom values and the buttons that run the main window's commands.
#include "app/hosts/render_vst_sources.h"
#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "app/startup/track_selection.h"
#include "app/synth_rack/synth_form.h"
#include "app/tracks/main_window_mixer.h"
#include "app/tracks/track_commands.h"
#include "app/tracks/track_edit_form.h"
#include "app/windows/main_window_setup.h"
#include "app/windows/vst_instruments_window.h"
#include "core/song.h"
#include "engine/live/render_live.h"
#include "engine/render_settings.h"
#include "options/ui/setup_form.h"
#include "player/track_edit_rules.h"
#include "player/ui/track_list.h"
#include "player/ui/track_mixer.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

#include <vector>

namespace tv {
namespace {

// Tracks count from 1, and the reference points into the open song, so an assignment through it
// changes the song at once. There is no range check here.
TrackInfoRec& Track(int t) {
    return Song().TrackInfo[size_t(t)];
}

// The panel's buttons that run a main-window command found by its object name; a button
// rests while its command is not in the program.
struct NamedCommand {
    const char* Button;
    // The object name of an action or button of the main window, looked up by MainCommand at each
    // use, so the command may be created after the panel.
    const char* Command;
};
constexpr NamedCommand kNamedCommands[] = {
    {"btnSoundFont", "btnSelSF2File"},
    {"btnPreset", "btnSelPreset"},
    {"btnSf2Overrides", "btnSf2Overrides"},
    {"btnGroupFile", "CreateGroupfile1"},
    {"btnDalmik", "mnuDalmik"},
    {"btnRecordAudio", "ArmForRecording1"},
    {"btnNewAudioTrack", "NewAudioTrack1"},
    {"btnChangeAudio", "ChangeAudioTrack1"},
};

// The main window's control of that name outside the panel.
QObject* MainCommand(TMainForm& main, const QWidget& panel, const char* name) {
    for (QObject* o : main.findChildren<QObject*>(name)) {
        auto* w = qobject_cast<QWidget*>(o);
        // When the panel sits inside the main window, the search also meets the panel's own
        // buttons. btnSf2Overrides has the same name on both sides; without this skip it could
        // find itself, and its click would call itself without end.
        if (w && (w == &panel || panel.isAncestorOf(w))) continue;
        if (qobject_cast<QAction*>(o) || qobject_cast<QAbstractButton*>(o)) return o;
    }
    return nullptr;
}

} // namespace

void TTrackEditForm::ConnectEdits() {
    for (int i = 0; i < kBars; ++i) {
        // valueChanged fires for changes from code as well as from the user, which is why SetData
        // blocks the bar's signals while it loads a track.
        connect(Bars[size_t(i)], &QScrollBar::valueChanged, this,
                [this, i](int position) { BarScrolled(i, position); });
        connect(CustomButtons[size_t(i)], &QToolButton::clicked, this,
                [this, i] { CustomClick(i); });
    }
    connect(pitchGroup_, &QButtonGroup::idClicked, this,
            [this](int quality) { PitchQualityClick(quality); });
    // activated reports only a choice made by the user, so showing another track's bus in SetData
    // assigns nothing.
    connect(cbFxBus, &QComboBox::activated, this, [this](int bus) { FxBusChange(bus); });
    connect(cbApplyToAll, &QCheckBox::clicked, this, [this] { ApplyToAllClick(); });
    connect(btnPanSpread, &QPushButton::clicked, this,
            [this] { MixerOf(main_).OpenPanSpread(ThisTrack); });
    connect(cbMute, &QCheckBox::clicked, this, [this] {
        MixerOf(main_).MuteTracksClick(false);
        SetData(ThisTrack);
    });
    connect(cbSolo, &QCheckBox::clicked, this, [this] {
        MixerOf(main_).SoloClick();
        SetData(ThisTrack);
    });
    connect(btnPlayAll, &QPushButton::clicked, this, [this] {
        // setChecked emits toggled but not clicked, so clearing the boxes does not run the mute
        // and solo handlers above.
        cbMute->setChecked(false);
        cbSolo->setChecked(false);
        MixerOf(main_).PlayAllClick();
    });
    for (QCheckBox* box : {cbNoHoldPedal, cbNoLegato}) {
        connect(box, &QCheckBox::toggled, this, [this] { PublishMuteControllers(); });
        // A user's click also sets the program-wide default.
        connect(box, &QCheckBox::clicked, this,
                [this, box](bool on) { (box == cbNoHoldPedal ? holdTag_ : legatoTag_) = on; });
    }
    for (const NamedCommand& c : kNamedCommands)
        if (auto* b = findChild<QPushButton*>(c.Button))
            connect(b, &QPushButton::clicked, this,
                    [this, command = c.Command] { RunMainCommand(command); });
    auto button = [this](const char* name) { return findChild<QPushButton*>(name); };
    connect(button("btnVSTi"), &QPushButton::clicked, this, [this, button] {
        const QPushButton* b = button("btnVSTi");
        btnAssignVSTiClick(main_, QRect(b->mapToGlobal(QPoint(0, 0)), b->size()));
        SetData(ThisTrack);
    });
    connect(button("btnMidiChnlSlot"), &QPushButton::clicked, this, [this] { MidiOutClick(); });
    connect(button("btnNewMidiTrack"), &QPushButton::clicked, this,
            [this] { TrackCommandsOf(main_).NewMidiTrack1Click(true); });
    connect(button("btnDeleteTrack"), &QPushButton::clicked, this,
            [this] { TrackCommandsOf(main_).Deletetrack1Click(); });
    connect(button("btnAddLayer"), &QPushButton::clicked, this,
            [this] { TrackCommandsOf(main_).btnAddTrackLayerClick(); });
    connect(button("btnMergeSplit"), &QPushButton::clicked, this, [this] {
        // Tested at the click because the hook can be set after the panel is built; SetData greys
        // the button while it is empty.
        if (hooks.ShowMergeSplit) hooks.ShowMergeSplit(ThisTrack);
    });
}

void TTrackEditForm::RestCommandlessButtons() {
    // This only disables, so SetData calls it after its own setEnabled calls; the other way round
    // btnSoundFont and btnPreset could be enabled without a command behind them.
    for (const NamedCommand& c : kNamedCommands)
        if (auto* b = findChild<QPushButton*>(c.Button); b && !MainCommand(main_, *this, c.Command))
            b->setEnabled(false);
}

void TTrackEditForm::RunMainCommand(const char* name) {
    // A name without a control gives null, both casts then give null too, and the click does
    // nothing.
    QObject* command = MainCommand(main_, *this, name);
    if (auto* action = qobject_cast<QAction*>(command))
        action->trigger();
    else if (auto* button = qobject_cast<QAbstractButton*>(command))
        button->click();
}

void TTrackEditForm::MidiOutClick() {
    // An existing but hidden setup window is turned to its first page; a visible one keeps the
    // page the user is on.
    if (auto* setup = main_.Windows.Get<TSetupForm1>(); setup && !setup->isVisible())
        setup->PageControl1->setCurrentIndex(0);
    ShowSetupForm(main_);
}

void TTrackEditForm::ApplyToAllClick() {
    // The space bar then starts and stops playing instead of toggling the box.
    if (ws_.Options.PlayKey() == kSpaceKey)
        if (auto* mixer = findChild<QWidget*>("paMixer")) mixer->setFocus();
}

void TTrackEditForm::BarScrolled(int bar, int position) {
    ShowValue(bar, position);
    // With no track loaded only the label follows the bar; the song stays as it is.
    if (ThisTrack == 0) return;
    const MixerKind kind = KindOfBar(bar);
    TrackList& grid = *main_.TrackInfoGrid;
    const GridFocus focus{grid.CurrentGridRow(), grid.Tag};
    // The rule gets the panel's facts as callbacks: which tracks have a mixer strip, and which are
    // selected, where an IsTrackSelected result of 0 or more counts as selected for the grid's
    // current row and Tag.
    const std::vector<int> targets = TrackEditTargets(
        kind, cbApplyToAll->isChecked(), [this](int t) { return HasStrip(t); },
        [&focus](int t) { return IsTrackSelected(t, focus) >= 0; });
    const MixerChange change = ApplyTrackEditValue(kind, position, targets);
    for (int t : change.PanChanged) {
        const TrackInfoRec& ti = Track(t);
        // Either engine may be absent. Both take the pan by MIDI channel, read from the record
        // that ApplyTrackEditValue has just updated.
        if (main_.Ws.Render) main_.Ws.Render->ChangePan(ti.MidiChnl, ti.NewPan);
        if (main_.Ws.Live) main_.Ws.Live->ChangePan(ti.MidiChnl, ti.NewPan);
    }
    // The mixer shows the kind edited here, with the new values.
    MixerOf(main_).ChooseKind(kind, false);
    grid.Refresh();
    main_.ArrHasChanged(true);
}

void TTrackEditForm::PitchQualityClick(int quality) {
    SetPitchQuality(quality, cbApplyToAll->isChecked());
    main_.TrackInfoGrid->Refresh();
    main_.ArrHasChanged(true);
}

void TTrackEditForm::FxBusChange(int bus) {
    TSynthForm* rack = main_.Windows.Get<TSynthForm>();
    if (rack && rack->NotAllowedNow("Cannot change bus assignment now!")) {
        // The combo box already shows the refused choice at this point; reloading the track puts
        // the stored bus back.
        SetData(ThisTrack);
        return;
    }
    AssignChannelBus(bus, main_.Doc.MidiChnlToVSTBus);
    main_.TrackInfoGrid->Refresh();
    PublishVstEffectChains(ws_);
    // Raised after the chains are published, so the flag announces chains that are already in
    // place.
    engine::LiveValues().newVSTEffects = true;
    main_.ArrHasChanged(true);
}

void TTrackEditForm::CustomClick(int bar) {
    MainWindowMixer& mixer = MixerOf(main_);
    // Minimum1Click is given no kind, so the mixer has to be switched to this bar's kind first.
    mixer.ChooseKind(KindOfBar(bar), false);
    const bool all = cbApplyToAll->isChecked();
    std::vector<bool> selected;
    // For "all tracks" the selection is borrowed: each track's flag is saved, every track with a
    // strip is selected for the mixer command, and the flags are put back. Track t is saved at
    // index t - 1, so with three tracks selected[2] returns to track 3. Without the box the vector
    // stays empty and the restoring loop does nothing.
    if (all)
        for (int t = 1; t <= Song().NumTracks; ++t) {
            selected.push_back(Track(t).Selected);
            Track(t).Selected = HasStrip(t);
        }
    mixer.Minimum1Click(std::nullopt, CustomButtons[size_t(bar)]);
    for (size_t i = 0; i < selected.size(); ++i)
        Track(int(i) + 1).Selected = selected[i];
    main_.TrackInfoGrid->Refresh();
    SetData(ThisTrack);
}

} // namespace tv
