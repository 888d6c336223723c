/*
 * Carries out what the grid's header buttons offer for the focused track or the selected ones. A
 * button press opens a menu, whose aboutToShow handler first brings marks and enabled entries up
 * to date from the song; the chosen action then changes the track records, has the sound
 * assignment follow where needed, and refreshes the grid. Choosers and dialogs are reached through
 * replaceable hooks. Changes to the output port and the SysEx message are refused while an engine
 * runs, whereas resetting banks needs the live engine and controller reports need a running one.
 */
#include "app/tracks/track_header_commands.h"

#include "app/main_window.h"
#include "app/tracks/main_window_mixer.h"
#include "app/tracks/midi_out_menu.h"
#include "app/tracks/track_commands.h"
#include "banks/sf2_pool.h"
#include "banks/sound_assignment.h"
#include "core/channel_change.h"
#include "core/layer_tracks.h"
#include "core/midi_out_port.h"
#include "core/song.h"
#include "editors/midi/ui/midi_program_pickers.h"
#include "engine/live/render_live.h"
#include "engine/midi_out/external_ports.h"
#include "engine/render_globals.h"
#include "engine/run_state.h"
#include "options/ui/setup_form.h"
#include "platform/serial_port.h"
#include "platform/ui_host.h"
#include "player/track_header_rules.h"
#include "player/track_texts.h"
#include "player/ui/track_grid_model.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <array>

namespace tv {
namespace {

// Tracks count from 1, and at() throws on an index outside the list, so callers check the focused
// track's range before they come here.
TrackInfoRec& Track(int track) {
    return Song().TrackInfo.at(size_t(track));
}

constexpr std::array<uint8_t, 6> kGm2SystemOn = {0xF0, 0x7E, 0x7F, 0x09, 0x03, 0xF7};

} // namespace

TrackHeaderCommands::TrackHeaderCommands(TMainForm& main) : QObject(&main), main_(main) {
    setObjectName("TrackHeaderCommands");
    hooks.ChooseGmProgram = [this](int program) {
        return ChooseMidiProgram(&main_, program, main_.Ws.Options.ChannelNumbers);
    };
    hooks.ChooseDrumKit = [this](int program) {
        return ChooseMidiPercussion(&main_, program, main_.Ws.Options.ChannelNumbers);
    };
    BuildMenus();
    ConnectButtons();
}

void TrackHeaderCommands::BuildMenus() {
    pmMidiChnl = new QMenu(&main_);
    pmMidiChnl->setObjectName("pmMidiChnl");
    // The channel is stored as the action's data, with -1 for None. pmMidiChnlPopup reads it back
    // to set state and caption, so the plain number given here is only a first text.
    auto item = [this](QMenu* menu, int chnl) {
        QAction* a = menu->addAction(chnl < 0 ? "None" : QString::number(chnl));
        a->setCheckable(true);
        a->setData(chnl);
        connect(a, &QAction::triggered, this, [this, chnl] { SetMidiChnl(chnl); });
    };
    item(pmMidiChnl, -1);
    for (int c = 0; c < 16; ++c)
        item(pmMidiChnl, c);
    // These entries are children of the submenu, yet pmMidiChnlPopup still reaches them because
    // findChildren searches recursively. Their data runs from 16 to 31.
    QMenu* slot2 = pmMidiChnl->addMenu("Slot 2");
    for (int c = 16; c < 32; ++c)
        item(slot2, c);
    // This action already exists under the main window and is merely shown here as well. It is
    // left out when absent, and it does not become a child of this menu, so the popup handler does
    // not touch it.
    if (auto* renumber = main_.findChild<QAction*>("mnuRenumberAll")) {
        pmMidiChnl->addSeparator();
        pmMidiChnl->addAction(renumber);
    }
    connect(pmMidiChnl, &QMenu::aboutToShow, this, [this] { pmMidiChnlPopup(); });

    pmBanksOnOff = new QMenu(&main_);
    pmBanksOnOff->setObjectName("pmBanksOnOff");
    QAction* disable = pmBanksOnOff->addAction("Disable banks for selected tracks");
    // pmBanksOnOffPopup looks up this action and the enable action by object name and uses the
    // result directly, so the names must stay the same in both places.
    disable->setObjectName("Disablebanks1");
    QAction* enable = pmBanksOnOff->addAction("Enable banks for selected tracks");
    enable->setObjectName("Enablebanks1");
    pmBanksOnOff->addSeparator();
    QAction* reset = pmBanksOnOff->addAction("Reset all bank assignments (live mode)");
    reset->setObjectName("ResetAllbanks");
    connect(disable, &QAction::triggered, this, [this] { Disablebanks1Click(true); });
    connect(enable, &QAction::triggered, this, [this] { Disablebanks1Click(false); });
    connect(reset, &QAction::triggered, this, [this] { ResetAllbanksClick(); });
    connect(pmBanksOnOff, &QMenu::aboutToShow, this, [this] { pmBanksOnOffPopup(); });

    TMidiOutMenu& out = MidiOutMenuOf(main_);
    out.hooks.SetMidiOutPort = [this](int tag) { SetMidiOutPort(tag); };
    out.hooks.MidiOutSendGM2SysEx = [this] { MidiOutSendGM2SysEx(); };
    connect(&out, &QMenu::aboutToShow, this, [this] { pmMidiOutPopup(); });
}

void TrackHeaderCommands::ConnectButtons() {
    TrackList& grid = *main_.TrackInfoGrid;
    // Menu buttons react to the press, so the menu is up while the mouse is still down; the dialog
    // buttons wait for the full click. A button the grid does not have is passed over.
    auto onPress = [&](const char* name, auto handler) {
        if (QToolButton* b = grid.HeaderButton(name))
            connect(b, &QToolButton::pressed, this, handler);
    };
    auto onClick = [&](const char* name, auto handler) {
        if (QToolButton* b = grid.HeaderButton(name))
            connect(b, &QToolButton::clicked, this, handler);
    };
    onPress("btnMidiChannel", [this] { btnMidiChannelMouseDown(); });
    onPress("btnBanks", [this] { PopupBelow(*pmBanksOnOff, "btnBanks"); });
    onPress("btnMidiOutPort", [this] { PopupBelow(MidiOutMenuOf(main_), "btnMidiOutPort"); });
    onClick("btnMidiProg", [this] { btnMidiProgClick(); });
    // The hook is looked at when the button is clicked, so a dialog installed after this
    // connection works too. A track without a channel (-1) opens no dialog.
    auto dialog = [this](std::function<void(int)>& hook) {
        const int t = main_.GetFocusedTrack();
        if (hook && t >= 1 && t <= Song().NumTracks && Track(t).MidiChnl >= 0) hook(t);
    };
    onClick("btnVol", [this, dialog] { dialog(hooks.VolumeDialog); });
    onClick("btnPan", [this, dialog] { dialog(hooks.PanDialog); });
    onClick("btnTracks", [this] {
        if (hooks.TrackOrderDialog) hooks.TrackOrderDialog();
    });
    // The three dialog hooks are still empty during construction, so their buttons start disabled.
    // Whoever installs a hook later has to call EnableDialogButtons again.
    EnableDialogButtons();
}

void TrackHeaderCommands::EnableDialogButtons() {
    TrackList& grid = *main_.TrackInfoGrid;
    const std::pair<const char*, bool> buttons[] = {{"btnVol", bool(hooks.VolumeDialog)},
                                                    {"btnPan", bool(hooks.PanDialog)},
                                                    {"btnTracks", bool(hooks.TrackOrderDialog)}};
    for (const auto& [name, present] : buttons)
        if (QToolButton* b = grid.HeaderButton(name)) b->setEnabled(present);
}

// popup() returns at once instead of waiting for a choice, so the work happens in the actions'
// triggered handlers. The left edge of the menu meets the button's left edge, just under its
// height.
void TrackHeaderCommands::PopupBelow(QMenu& menu, const char* button) {
    QToolButton* b = main_.TrackInfoGrid->HeaderButton(button);
    if (!b) return;
    b->setDown(false); // the menu takes the mouse; the button would stay pressed
    menu.popup(b->mapToGlobal(QPoint(0, b->height())));
}

bool TrackHeaderCommands::LiveRunning() const {
    return main_.Ws.Live && main_.Ws.Live->Playing();
}

// Covers both engines: a song render and live play each make this false. Ws.Live may be null,
// which LiveRunning counts as not playing.
bool TrackHeaderCommands::EnginesIdle() const {
    return !main_.RenderRunning() && !LiveRunning();
}

// ---- Channel ----

void TrackHeaderCommands::btnMidiChannelMouseDown() {
    const int t = main_.GetFocusedTrack();
    if (t < 1 || t > Song().NumTracks || Track(t).MidiChnl < 0) return;
    // The menu is for channels 0 to 15; a focused track on 16 or above is treated as a layer and
    // gets the message instead.
    if (Track(t).MidiChnl > 15) {
        MessageDlg("You cannot change the channel number for a layer", DlgType::Information, mbOK);
        return;
    }
    PopupBelow(*pmMidiChnl, "btnMidiChannel");
}

void TrackHeaderCommands::pmMidiChnlPopup() {
    const int t = main_.GetFocusedTrack();
    if (t < 1 || t > Song().NumMidiTracks) return;
    const ChannelMenuState st = ChannelMenuFor(t);
    const bool oneBased = main_.Ws.Options.ChannelNumbers;
    // Checkable entries are the channel choices; separators, the submenu's own action and plain
    // commands are skipped. None has the value -1 and must take its state from NoneEnabled, since
    // -1 cannot index the Enabled list.
    for (QAction* a : pmMidiChnl->findChildren<QAction*>()) {
        if (!a->isCheckable()) continue;
        const int c = a->data().toInt();
        if (c >= 0) a->setText(QString::fromStdString(ChannelCaption(c, oneBased)));
        a->setEnabled(c < 0 ? st.NoneEnabled : st.Enabled[size_t(c)]);
        a->setChecked(c == st.Marked);
    }
}

// The focused track comes first and is included whether selected or not. With track 3 focused and
// 1, 3 and 5 selected, Yes gives {3, 1, 5} and No gives {3}. The question is left out when no
// other MIDI track is selected.
std::vector<int> TrackHeaderCommands::ChannelTargets(int focused) {
    std::vector<int> others;
    for (int t = 1; t <= Song().NumMidiTracks; ++t)
        if (t != focused && Track(t).Selected) others.push_back(t);
    std::vector<int> targets{focused};
    if (!others.empty() &&
        MessageDlg("Change for all selected tracks?", DlgType::Confirmation, mbYes | mbNo) == mrYes)
        targets.insert(targets.end(), others.begin(), others.end());
    return targets;
}

void TrackHeaderCommands::SetMidiChnl(int chnl) {
    const int focused = main_.GetFocusedTrack();
    if (focused < 1 || focused > Song().NumMidiTracks) return;
    main_.Assignment.askOverride = true;
    // None applies to the focused track alone, without asking about the selected ones, and is
    // refused while that track has notes.
    if (chnl < 0) {
        if (Track(focused).NumNotes != 0) {
            MessageDlg("You cannot set the channel to None for at track with notes",
                       DlgType::Information, mbOK);
            return;
        }
        Track(focused).MidiChnl = -1;
        main_.ArrHasChanged(true);
        main_.TrackInfoGrid->Refresh();
        return;
    }
    // Asked before any track is changed, and only about the focused one. Anything but Yes leaves
    // all channels as they were.
    if (const int others = OtherTracksOnChannel(focused, chnl);
        others > 0 && MessageDlg(CombineChannelsQuestion(others), DlgType::Confirmation,
                                 mbYes | mbCancel) != mrYes)
        return;
    const bool oneBased = main_.Ws.Options.ChannelNumbers;
    for (int t : ChannelTargets(focused))
        ChangeChannel(t, chnl, oneBased);
    main_.TrackInfoGrid->Refresh();
    // ChangeChannel reports the MIDI change for tracks that moved; a channel above 15 marks the
    // arrangement as changed as well.
    if (chnl > 15) main_.ArrHasChanged(true);
}

// Changes one track's channel and, if the user agrees, its banks. The question depends on the old
// and new channel and may be empty, in which case nothing is asked. Answering No keeps the banks
// but still moves the track.
void TrackHeaderCommands::ChangeChannel(int track, int chnl, bool oneBased) {
    TrackInfoRec& ti = Track(track);
    const int old = ti.MidiChnl;
    bool reassign = false;
    if (const std::string question = PercussionChangeQuestion(old, chnl, oneBased);
        !question.empty() && MessageDlg(question, DlgType::Warning, mbYes | mbNo) == mrYes) {
        // A drum channel takes bank 128, the SoundFont percussion bank, and others take bank 0.
        // The preset itself waits until the track has moved, so that it is assigned with the new
        // channel in place.
        SetTrackBanks(track, IsDrumChannel(chnl) ? 128 : 0);
        reassign = true;
    }
    if (MoveTrackChannel(track, chnl)) main_.MidiHasChanged(true);
    if (!reassign) return;
    Sf2Pool().Update(false);
    // A track with a VST instrument gets no SoundFont preset, but its display is still brought up
    // to date below.
    if (!ti.VSTInstrument) main_.Assignment.Assign_Preset(track, -1, "", false, {0}, 0, -1);
    main_.Assignment.Show_Preset(track, -1);
}

// ---- Banks ----

void TrackHeaderCommands::pmBanksOnOffPopup() {
    const BankMenuState st = BankMenuFor(LiveRunning());
    main_.findChild<QAction*>("Disablebanks1")->setEnabled(st.DisableEnabled);
    main_.findChild<QAction*>("Enablebanks1")->setEnabled(st.EnableEnabled);
}

void TrackHeaderCommands::Disablebanks1Click(bool disable) {
    const std::vector<int> tracks = TracksForBankChoice(disable);
    // With no track to change, the function leaves before the arrangement is marked as changed.
    if (tracks.empty()) return;
    main_.Assignment.askOverride = true;
    for (int t : tracks) {
        TrackInfoRec& ti = Track(t);
        ti.IgnoreBanks = disable;
        for (size_t p = 0; p < ti.Progs.size(); ++p) {
            TProgsRec& prog = ti.Progs[p];
            // A program without a bank file of its own takes the default file name. If that is
            // empty too, the bank pointer stays as it is. Otherwise the pool is asked only when no
            // bank is held or the held one has another file name: with "a.sf2" wanted and "b.sf2"
            // held, GetSF fetches "a.sf2".
            if (prog.Sf2Orig.empty()) prog.Sf2Orig = Sf2Pool().DefSf2FileName();
            if (!prog.Sf2Orig.empty() && (!prog.Sf2 || prog.Sf2->FileName != prog.Sf2Orig))
                prog.Sf2 = Sf2Pool().GetSF(prog.Sf2Orig, false, true);
            if (!ti.VSTInstrument)
                main_.Assignment.Assign_Preset(t, int(p), prog.Sf2Orig, false, {1, 5},
                                               prog.ArrPreset, prog.ArrBank);
        }
    }
    main_.TrackInfoGrid->Refresh();
    main_.ArrHasChanged(true);
}

void TrackHeaderCommands::ResetAllbanksClick() {
    // Besides telling the user, this check ensures that Ws.Live is not null when it is
    // dereferenced below.
    if (!LiveRunning()) {
        MessageDlg("This function can only be used when playing Live from\nMidi Input to reset "
                   "all Bank assignment",
                   DlgType::Information, mbOK);
        return;
    }
    engine::TRenderLive& live = *main_.Ws.Live;
    // The engine resets first, because the loop copies ChannelPreset into the tracks and should
    // pick up the presets held after the reset.
    live.ResetBanks();
    for (int t = 1; t <= Song().NumMidiTracks; ++t) {
        TrackInfoRec& ti = Track(t);
        const uint8_t bank = IsDrumChannel(ti.MidiChnl) ? 128 : 0;
        ti.DefBank = bank;
        // Only the first program of a track is reset; later ones keep their bank. A track without
        // a channel keeps its preset pointer too, since there is no channel to ask the engine
        // about.
        if (!ti.Progs.empty()) {
            TProgsRec& p = ti.Progs[0];
            p.DefBank = p.ArrBank = bank;
            if (ti.MidiChnl >= 0) p.PPreset = live.ChannelPreset(ti.MidiChnl);
            p.Sf2 = Sf2Pool().DefSf2();
        }
        main_.Assignment.Show_Preset(t, 0);
    }
}

// ---- Program ----

void TrackHeaderCommands::btnMidiProgClick() {
    const int focused = main_.GetFocusedTrack();
    if (focused < 1 || focused > Song().NumMidiTracks || Track(focused).MidiChnl < 0) return;
    std::vector<int> targets;
    std::optional<int> program;
    // A drum kit applies to the focused track alone, and choosing the present kit ends the
    // command. Otherwise the selected tracks join in, and choosing the focused track's own program
    // still matters: with 5 chosen again, a selected track on 12 changes to 5.
    if (IsDrumChannel(Track(focused).MidiChnl)) {
        if (!hooks.ChooseDrumKit) return;
        program = hooks.ChooseDrumKit(Track(focused).DefPreset);
        if (!program || *program == Track(focused).DefPreset) return;
        targets = {focused};
    } else {
        if (!hooks.ChooseGmProgram) return;
        program = hooks.ChooseGmProgram(Track(focused).DefPreset);
        if (!program) return;
        for (int t = 1; t <= Song().NumMidiTracks; ++t)
            if (Track(t).Selected || t == focused) targets.push_back(t);
    }
    // Keeps the number within MIDI's 0 to 127; a chooser result of 130 would become 2.
    const uint8_t p = uint8_t(*program & 127);
    for (int t : targets) {
        TrackInfoRec& ti = Track(t);
        if (ti.DefPreset == p) continue;
        if (!ti.Progs.empty() && ti.VSTInstrument && !main_.Doc.HasArrangement) {
            // A current index past the end falls back to the first program, which exists because
            // the list was tested for being non-empty.
            TProgsRec& cur = ti.Progs[ti.currProg < ti.Progs.size() ? ti.currProg : 0];
            if (cur.Ovride == -1)
                main_.Assignment.Find_Preset(t, cur.Sf2, p, cur.DefBank, true, true, cur.PPreset,
                                             false);
        }
        // SetTrackProgram must stay on the left: with the operands swapped, a song without MidiIO
        // would never get its new program.
        if (SetTrackProgram(t, p) && Song().MidiIO) Song().MidiIO->AnalyzeTracks(t, false);
        if (!ti.Progs.empty() && !ti.VSTInstrument)
            main_.Assignment.Assign_Preset(t, -1, "", false, {0, 5}, 0, -1);
    }
    main_.Assignment.askOverride = true;
    main_.MidiHasChanged(true);
    if (main_.Doc.HasArrangement) main_.ArrHasChanged(true);
    main_.TrackInfoGrid->Refresh();
}

// ---- MIDI output ----

void TrackHeaderCommands::pmMidiOutPopup() {
    const int t = main_.GetFocusedTrack();
    // With no track in focus the port counts as 0, so the entry with tag 0 is the one marked.
    const int port = t >= 1 && t <= Song().NumTracks ? Track(t).MidiOutPort : 0;
    const engine::ExternalPortOptions& ports = engine::ExternalOutputs();
    for (QAction* a : MidiOutMenuOf(main_).actions()) {
        if (!a->isCheckable()) continue;
        const int tag = a->data().toInt();
        a->setChecked(tag == port);
        // Only serial entries are tested for being usable. The port is really opened at each
        // showing of the menu, and an entry whose path is empty or whose port does not open is
        // greyed. A ComDevicePath hook, when set, replaces the system's own path.
        if (OutPortOf(tag).Kind != OutPortKind::Serial) continue;
        const int com = OutPortOf(tag).Number;
        const std::string path =
            ports.ComDevicePath ? ports.ComDevicePath(com) : ComPortDevicePath(com);
        SerialPort probe;
        a->setEnabled(!path.empty() && probe.Open(path, 9600));
    }
}

void TrackHeaderCommands::SetMidiOutPort(int tag) {
    if (!EnginesIdle()) return;
    for (int t = 1; t <= Song().NumTracks; ++t) {
        TrackInfoRec& ti = Track(t);
        // Goes by the Selected flags alone and leaves out audio tracks. The menu marks the focused
        // track's port, but that track changes only if it is selected too.
        if (!ti.Selected || ti.AudioData) continue;
        ti.MidiOutPort = uint16_t(tag);
        main_.Assignment.Show_Preset(t, -1);
    }
    // Done once after the loop, when all the selected tracks have their new port, and not track by
    // track.
    MixerOf(main_).RebuildStrips();
    main_.EnableButtons1(0, false);
    main_.ArrHasChanged(true);
}

void TrackHeaderCommands::MidiOutSendGM2SysEx() {
    if (!EnginesIdle()) return;
    const MidiOutFactory& open = engine::ExternalOutputs().OpenMidiOut;
    for (int t = 1; t <= Song().NumTracks; ++t) {
        TrackInfoRec& ti = Track(t);
        const OutPortTarget target = OutPortOf(ti.MidiOutPort);
        if (!ti.Selected || target.Kind != OutPortKind::MidiDevice) continue;
        // The port lives for one pass of the loop, so its owner is gone before the next track
        // opens one. Two selected tracks on the same device send the message twice.
        std::unique_ptr<MidiOutPort> port =
            open ? open(target.Number) : OpenSystemMidiOut(target.Number);
        if (!port) {
            MessageDlg("Could not open MIDI Port", DlgType::Error, mbOK);
            // A track whose device does not open is put back on port 0, and the loop goes on with
            // the remaining tracks.
            ti.MidiOutPort = 0;
            continue;
        }
        if (!port->LongMsg(kGm2SystemOn.data(), kGm2SystemOn.size()))
            MessageDlg("Can't send SysEx message", DlgType::Error, mbOK);
    }
}

// ---- Reported controllers ----

void TrackHeaderCommands::WMBankSelect(int track, int controller, int value) {
    if (!main_.RenderRunning() && !LiveRunning()) return;
    // Reports that arrive while playback is ending or a stop is requested are dropped, so they no
    // longer alter the tracks or the grid.
    if (engine::RunState().PlayEnding.load() || engine::StopRequested().load()) return;
    // MIDI splits bank select over controller 0 (coarse) and 32 (fine); the option decides which
    // of them is taken as the bank.
    const int bankController = main_.Ws.Options.DefBankCC == 1 ? 32 : 0;
    const ReportedChange change = ApplyReportedController(track, controller, value, bankController);
    for (int t : change.Tracks)
        main_.TrackInfoGrid->RefreshTrack(t);
}

void InstallTrackHeaderCommands(TMainForm& main) {
    // The main window owns the object as its QObject parent, and it is found again by the object
    // name set in the constructor.
    auto* commands = new TrackHeaderCommands(main);
    TrackCommandsOf(main).hooks.ChooseProgram = [commands] { commands->btnMidiProgClick(); };
    QObject::connect(&main.Ws.Transport, &SongTransport::controllerChanged, commands,
                     [commands](int track, int controller, int value) {
                         commands->WMBankSelect(track, controller, value);
                     });
}

TrackHeaderCommands& TrackHeaderCommandsOf(TMainForm& main) {
    // InstallTrackHeaderCommands must have run before, because the result of the search is
    // dereferenced directly. Unlike TrackNameCommandsOf, this does not create the object.
    return *main.findChild<TrackHeaderCommands*>("TrackHeaderCommands");
}

} // namespace tv
