// TMainForm: construction, controls, menus, the close and show events and the caption.
#include "app/main_window.h"

#include "app/caption_path.h"
#include "app/file_drops.h"
#include "app/hosts/app_pool_host.h"
#include "app/hosts/app_section_host.h"
#include "app/hosts/vst_host_window.h"
#include "app/looks/color_scheme_commands.h"
#include "app/main_pages.h"
#include "app/main_window_dde.h"
#include "app/main_window_resize.h"
#include "app/main_window_saving.h"
#include "app/option_commands.h"
#include "app/song_files/concat_midi_command.h"
#include "app/song_files/reload_commands.h"
#include "app/song_files/song_file_commands.h"
#include "app/startup/instance_handover.h"
#include "app/synth_rack/page_float_commands.h"
#include "app/synth_rack/play_controls_window.h"
#include "app/synth_rack/right_view.h"
#include "app/synth_rack/synth_page_change.h"
#include "app/synth_rack/synth_rack_window.h"
#include "app/tracks/audio_track_commands.h"
#include "app/tracks/live_midi_input.h"
#include "app/tracks/main_window_mixer.h"
#include "app/tracks/merge_split_form.h"
#include "app/tracks/pan_spread_command.h"
#include "app/tracks/program_menu.h"
#include "app/tracks/sf2_files_menu.h"
#include "app/tracks/track_color_menu.h"
#include "app/tracks/track_commands.h"
#include "app/tracks/track_edit_window.h"
#include "app/tracks/track_header_commands.h"
#include "app/tracks/track_instrument_commands.h"
#include "app/tracks/track_name_commands.h"
#include "app/tracks/track_sound_menus.h"
#include "app/tray_transport.h"
#include "app/view_options.h"
#include "app/wait_window.h"
#include "app/windows/about_windows.h"
#include "app/windows/auxiliary_commands.h"
#include "app/windows/bank_save_windows.h"
#include "app/windows/bank_windows.h"
#include "app/windows/batch_windows.h"
#include "app/windows/controller_lane_windows.h"
#include "app/windows/copy_window_windows.h"
#include "app/windows/event_list_windows.h"
#include "app/windows/explorer_windows.h"
#include "app/windows/follow_windows.h"
#include "app/windows/keyboard_windows.h"
#include "app/windows/main_window_setup.h"
#include "app/windows/other_options_window.h"
#include "app/windows/override_windows.h"
#include "app/windows/piano_roll_batch_windows.h"
#include "app/windows/piano_roll_edit_windows.h"
#include "app/windows/piano_roll_marker_windows.h"
#include "app/windows/piano_roll_paste_windows.h"
#include "app/windows/piano_roll_windows.h"
#include "app/windows/player_windows.h"
#include "app/windows/playlist_windows.h"
#include "app/windows/practice_windows.h"
#include "app/windows/script_windows.h"
#include "app/windows/sound_file_windows.h"
#include "app/windows/sound_font_editor_windows.h"
#include "app/windows/track_dialog_windows.h"
#include "app/windows/tuning_windows.h"
#include "app/windows/vst_instruments_window.h"
#include "banks/override_table.h"
#include "banks/sf2_pool.h"
#include "core/arrangement_writer.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "core/program_caption.h"
#include "core/song.h"
#include "engine/output/render_output_host.h"
#include "engine/ui/equalizer_form.h"
#include "engine/ui/set_baud_rates_form.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "player/ui/track_list.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <chrono>
#include <thread>

namespace tv {
namespace {

// The object name is what findChild looks up, so code elsewhere can reach a button without a
// member pointer; renaming one breaks such lookups without a compile error. The parent widget owns
// the button.
QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// Builds the window in dependency order: first the host objects and program-wide hooks, then the
// window factories, then controls and menus, and after these the installers that attach to them.
// The transport is connected last, when the objects its signals reach are in place. A new
// installer belongs after whatever it looks up.
TMainForm::TMainForm(Workspace& ws, QWidget* parent)
    : QMainWindow(parent), Ws(ws), Doc(ws.Doc), Settings(ws.Settings), Assignment(ws.Assignment) {
    setObjectName("MainForm");
    handle_ = RegisterSink(*this);
    AssignHost = std::make_unique<AppAssignmentHost>(*this);
    AssignmentHost& assign = Assignment.Host();
    // One object fills all four roles. The assignment belongs to the workspace and keeps plain
    // pointers, so the destructor has to empty this table before AssignHost goes.
    assign.Song = AssignHost.get();
    assign.Grid = AssignHost.get();
    assign.Renders = AssignHost.get();
    assign.Play = AssignHost.get();
    SongSounds = std::make_unique<AppSongSounds>(*this);
    DocumentDialogs = std::make_unique<AppDocumentDialogs>(*this);
    DocumentViews = std::make_unique<AppDocumentViews>(*this);
    // DocHost holds plain pointers, while the unique_ptr members own the objects. Replacing one of
    // those members later would leave DocHost pointing at a deleted object unless it is set again.
    DocHost.Sounds = SongSounds.get();
    DocHost.Dialogs = DocumentDialogs.get();
    DocHost.Views = DocumentViews.get();
    DocumentPlayback = std::make_unique<AppDocumentPlayback>(*this);
    DocHost.Playback = DocumentPlayback.get();
    SectionHostOfApp = std::make_unique<AppSectionHost>(ws.Tuning);
    DocHost.Sections = SectionHostOfApp.get();
    OverrideHostOfApp = std::make_unique<AppOverrideHost>(*this);
    PoolHostOfApp = std::make_unique<AppPoolHost>(*this);
    Sf2Pool().SetHost(PoolHostOfApp.get());
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) ApplicationEvents1Activate();
            });
    InstallTuningWindows(*this);
    // The hook table is shared by the whole program and this lambda captures the window, so the
    // destructor puts the default back. A hook added here that captures this needs the same
    // treatment there.
    Hooks().Document.MidiHasChanged = [this](bool changed) { MidiHasChanged(changed); };
    InstallArrangementHooks(Doc, Settings, DocHost);
    Hooks().Document.WriteBoolOption = [](const std::string& section, const std::string& key,
                                          bool value) {
        // The file name is read at the time of the call, so a later change of IniFileName takes
        // effect. Nothing of the window is captured.
        DirectIniFile(Common().IniFileName).WriteBool(section, key, value);
    };
    Hooks().Wait.EnableMainWindow = [this](bool enabled) { setEnabled(enabled); };
    InstallWaitWindowHooks(*this);
    // The name and the lambda tell the registry how to make this window; btnEqualizerClick asks
    // for it by type. The form reports edits and asks about loading through its two hooks, so it
    // needs no knowledge of the main window's class.
    Windows.Register<engine::TEqualizerForm>("TEqualizerForm", [](Workspace&, TMainForm& main) {
        auto* form = new engine::TEqualizerForm(&main);
        form->hooks.ArrHasChanged = [&main] { main.ArrHasChanged(true); };
        form->hooks.FileLoading = [&main] { return main.Doc.FileLoading; };
        return form;
    });
    InstallSynthRack(*this);
    Windows.Register<engine::TSetBaudRatesForm>(
        "TSetBaudRatesForm", [](Workspace& ws, TMainForm& main) {
            return new engine::TSetBaudRatesForm(ws.Startup.ComPorts, Common().IniFileName, &main);
        });
    RegisterVstHostWindow(Windows);
    // Controls come before the menus and the installers: InstallMainPages, for one, dereferences
    // PageControl1 straight away, and InstallPlayControls and its neighbours receive a window that
    // already has its buttons.
    BuildControls();
    BuildMenus();
    InstallPlayerWindows(*this);
    InstallFollowWindows(*this);
    InstallPlayListWindows(*this);
    InstallPianoRollWindows(*this);
    InstallEventListWindows(*this);
    InstallPianoRollEditing(*this);
    InstallPianoRollBatchWindows(*this);
    InstallControllerLaneWindows(*this);
    InstallPianoRollPaste(*this);
    InstallPianoRollMarkers(*this);
    InstallSaveCommands(*this);
    InstallSongFileCommands(*this);
    InstallOptionCommands(*this);
    InstallMainPages(*this);
    InstallExplorer(*this);
    InstallSynthPageChange(*this);
    InstallBankWindows(*this);
    InstallSoundFileWindows(*this);
    InstallOverrideWindow(*this);
    InstallBankSaveProgress(*this);
    InstallRightView(*this);
    InstallPageFloatCommands(*this);
    InstallSetupForm(*this);
    InstallPlayControls(*this);
    InstallTrackMixer(*this);
    InstallTrackEdit(*this);
    InstallOtherOptions(*this);
    InstallBatchWindows(*this);
    InstallVstInstrumentChooser(*this);
    InstallTrayTransport(*this);
    InstallTrackCommands(*this);
    InstallTrackHeaderCommands(*this);
    InstallTrackColorMenu(*this);
    InstallTrackSoundMenus(*this);
    InstallSf2FilesMenu(*this);
    InstallTrackInstrumentCommands(*this);
    InstallTrackNameCommands(*this);
    InstallPanSpread(*this);
    InstallMergeSplit(*this);
    InstallProgramMenu(*this);
    InstallReloadCommands(*this);
    InstallSoundFontEditorWindows(*this);
    InstallConcatMidiCommand(*this);
    InstallAudioTrackCommands(*this);
    InstallLiveMidiInput(*this);
    InstallTrackDialogWindows(*this); // after the commands whose hooks it sets
    InstallFormResize(*this);
    InstallCopyWindow(*this);
    InstallPracticeWindow(*this); // before its menu item takes its enabled state
    InstallScriptWindows(*this);
    InstallAuxiliaryCommands(*this);
    InstallKeyboardWindows(*this); // after the View menu's keyboard item
    InstallAboutWindows(*this);    // after the Help menu's other items
    InstallViewOptions(*this);
    InstallFileDrops(*this);
    InstallColorSchemeCommands(*this);
    // Signals that arrive from here on call RenderEnded and the sound assignment, whose host table
    // was filled at the top.
    ConnectTransport();
    resize(1100, 600); // the normal-state size until the stored coordinates are applied
}

// Takes the window apart while its members still exist. They are destroyed after this body, and
// the child widgets later still, in the base class. Whatever outlives the window, such as the
// workspace, the pools and the hook table, must therefore lose its pointers and lambdas to it
// here.
TMainForm::~TMainForm() {
    // The piano roll writes its settings and the song's scroll positions while this window
    // still answers.
    FreePianoRoll(*this);
    // The grid goes with the child widgets, after this body: its questions end here.
    const TrackGridLook idle;
    // The callbacks of a default TrackGridLook replace the installed ones, so a grid that repaints
    // or is destroyed later does not ask a window that is half gone.
    TrackInfoGrid->Look.FileLoading = idle.FileLoading;
    TrackInfoGrid->Look.Terminating = idle.Terminating;
    TrackInfoGrid->Look.ShowActivity = idle.ShowActivity;
    // The mixer follows the grid and this window: it goes before either.
    delete &MixerOf(*this);
    Dde.reset();
    // A render that still plays goes first; its end no longer reaches this window.
    Ws.Transport.disconnect(this);
    // The signals were disconnected just above, so ending the render here cannot call RenderEnded
    // on a window in destruction. The hosts it may still use are detached only in the lines that
    // follow.
    Ws.Render.reset();
    engine::OutputOptions().SpeakerDevice = {};
    // An empty table replaces the four pointers to AssignHost, which is destroyed soon after this
    // body.
    Assignment.Host() = AssignmentHost{};
    // Cleared only if the host is still this window's own; one that someone else has set in the
    // meantime stays. The SoundFont pool below is handled the same way.
    if (Overrides().Host == OverrideHostOfApp.get()) Overrides().Host = nullptr;
    if (&Sf2Pool().Host() == PoolHostOfApp.get()) Sf2Pool().SetHost(nullptr);
    Ws.Tuning.Hooks = {};
    RemoveInstanceMarker();
    // A freshly constructed table supplies the neutral functions. Only the hooks named below are
    // put back; the others in the table keep their current value, so a new hook that refers to
    // this window needs its own line.
    const CoreHooks defaults;
    Hooks().Document.MidiHasChanged = defaults.Document.MidiHasChanged;
    Hooks().Document.SaveArrangementForNewOrder = defaults.Document.SaveArrangementForNewOrder;
    Hooks().Document.SaveArrangementBackup = defaults.Document.SaveArrangementBackup;
    Hooks().Document.WriteBoolOption = defaults.Document.WriteBoolOption;
    Hooks().Views.CreateTrackButtons = defaults.Views.CreateTrackButtons;
    Hooks().Wait.EnableMainWindow = defaults.Wait.EnableMainWindow;
    RemoveWaitWindowHooks();
    // Matches RegisterSink at the start of the constructor. It comes last, so the handle stays
    // registered while the steps above run.
    UnregisterSink(handle_);
}

// The transport belongs to the workspace and outlives the window. Passing this as the context
// object lets the destructor drop all three connections with one disconnect call. The end of a
// render and the end of a play request are separate signals with separate receivers.
void TMainForm::ConnectTransport() {
    SongTransport& t = Ws.Transport;
    connect(&t, &SongTransport::playEnded, this, [this] { RenderEnded(); });
    connect(&t, &SongTransport::playRequestEnded, this, [this] { Assignment.PlayEnded(); });
    connect(&t, &SongTransport::programChanged, this,
            [this](int track, int program) { Assignment.Show_Preset(track, program); });
}

// Creates the central column, with the button row above and the pages below, then the status bar,
// and connects the buttons. The widgets get parents, so Qt deletes them and the member pointers
// are only references.
void TMainForm::BuildControls() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    auto* toolbar = new QHBoxLayout;
    // The ampersand marks the Alt key of a button: Alt+O opens, Alt+S, Alt+W and Alt+B start the
    // three kinds of play, and Alt+X exits. A new caption has to avoid these letters.
    btnOpenDlg = Button(central, "btnOpenDlg", "&Open Midi or\nArrangement");
    btnPlayToLine = Button(central, "btnPlayToLine", "Play to\n&Speakers");
    btnPlayToFile = Button(central, "btnPlayToFile", "Play to File\n(&Write)");
    btnPlayToBoth = Button(central, "btnPlayToBoth", "Play to &Both\n(Spkrs + File)");
    btnExit = Button(central, "btnExit", "E&xit");
    btnOpenDlg->setToolTip("Open Arrangement or Midi file.\r\nUse right mouse button drop-down "
                           "menu to pick from the list of current files.");
    for (QPushButton* b : {btnOpenDlg, btnPlayToLine, btnPlayToFile, btnPlayToBoth, btnExit})
        toolbar->addWidget(b);
    toolbar->addStretch();
    column->addLayout(toolbar);
    // Stretch 1 gives the pages the spare height, while the button row keeps its own.
    column->addWidget(BuildPages(central), 1);
    setCentralWidget(central);

    StatusPanel0 = new QLabel(this);
    StatusPanel1 = new QLabel(this);
    // The first label takes the free width of the bar. The second is a permanent widget, so it
    // sits at the right and temporary status messages do not cover it.
    statusBar()->addWidget(StatusPanel0, 1);
    statusBar()->addPermanentWidget(StatusPanel1);

    connect(btnOpenDlg, &QPushButton::clicked, this, [this] { btnOpenDlgClick(); });
    // The button is captured by value, because b changes with the loop. btnPlayClick receives it
    // as the sender and can tell from it which kind of play was asked for.
    for (QPushButton* b : {btnPlayToLine, btnPlayToFile, btnPlayToBoth})
        connect(b, &QPushButton::clicked, this, [this, b] { btnPlayClick(b); });
    // Goes through close(), so closeEvent runs just as it does for the window's own close button.
    connect(btnExit, &QPushButton::clicked, this, [this] { close(); });
}

// Makes the first menus and connects their actions. The captions, with their ampersands, are also
// the keys by which MenuOf finds a menu again, so changing "&Play" here means changing the callers
// that ask for it.
void TMainForm::BuildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    // The platform's standard keys for commands that have no key of their own.
    OpenMidiFile1 = file->addAction("Open MIDI/Arrangement file");
    OpenMidiFile1->setShortcut(QKeySequence::Open);
    SaveMIDIfile1 = file->addAction("Save MIDI file");
    // Starts disabled, since no song is open while the window is being built.
    SaveMIDIfile1->setEnabled(false);
    file->addSeparator();
    SetDefSf2File1 = file->addAction("Change Default SoundFont");
    SetDefSf2File1->setObjectName("SetDefSf2File1");
    file->addSeparator();
    Exit1 = file->addAction("Exit");
    // A platform without a Quit key (the Windows scheme) gets the desktop's usual one.
    QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
    if (quit.isEmpty()) quit = {QKeySequence(Qt::CTRL | Qt::Key_Q)};
    Exit1->setShortcuts(quit);
    QMenu* play = menuBar()->addMenu("&Play");
    PlaytoSpeakers = play->addAction("Play to Speakers");
    PlaytoFile = play->addAction("Play to File");
    PlaytoBoth = play->addAction("Play to Both");
    StopPlaying = play->addAction("Stop");
    StopPlaying->setEnabled(false);
    // The main output's equalizer (the Synth Rack's "Equalizer" button, until the rack exists).
    play->addSeparator();
    MainEqualizer1 = play->addAction("Equalizer...");
    // The serial ports' rates (the MIDI-out menu's item, until that menu exists).
    SetBaudRates1 = play->addAction("Set Baud Rates");
    SetBaudRates1->setObjectName("SetBaudRates1");
    QMenu* options = menuBar()->addMenu("&Options");
    ScaleTuning1 = options->addAction("Scale Tuning");
    ScaleTuning1->setObjectName("ScaleTuning1");

    connect(OpenMidiFile1, &QAction::triggered, this, [this] { btnOpenDlgClick(); });
    connect(SetDefSf2File1, &QAction::triggered, this, [this] { SetDefSf2FileClick(); });
    connect(Exit1, &QAction::triggered, this, [this] { close(); });
    // The menu actions share btnPlayClick with the buttons, which is why it takes a QObject: the
    // sender may be a QPushButton or a QAction. A new play command has to be one that function
    // recognises.
    for (QAction* a : {PlaytoSpeakers, PlaytoFile, PlaytoBoth})
        connect(a, &QAction::triggered, this, [this, a] { btnPlayClick(a); });
    connect(StopPlaying, &QAction::triggered, this, [this] { PlayStop(); });
    connect(ScaleTuning1, &QAction::triggered, this, [this] { ShowScaleTuning(*this); });
    connect(MainEqualizer1, &QAction::triggered, this, [this] { btnEqualizerClick(); });
    connect(SetBaudRates1, &QAction::triggered, this, [this] { SetComBaudRate(); });
}

// Asks the registry for the window and does nothing when it gets null. The -1 selects the main
// output. raise() matters when the window is already open behind another, where show() alone would
// change nothing.
void TMainForm::btnEqualizerClick() {
    auto* form = Windows.Get<engine::TEqualizerForm>();
    if (!form) return;
    form->SetMyEqualizer(-1);
    form->show();
    form->raise();
}

void TMainForm::SetComBaudRate() {
    // exec() runs the dialog modally, so this returns only after the user has closed it.
    if (auto* form = Windows.Get<engine::TSetBaudRatesForm>()) form->exec();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Qt sends a show event again whenever a hidden window reappears. The flag keeps FormShow to
    // the start-up and lets later shows pass.
    if (!StartupDone) FormShow();
}

// Collects the state the caption depends on and passes it to the free function that composes the
// text. Nothing here watches for changes, so code that alters a file name, a change flag or the
// path option has to call this again.
void TMainForm::SetProgramCaption() {
    const SongGlobals& song = Song();
    CaptionState st;
    // Only the last suffix is cut: a program file called player.x64.exe gives player.x64.
    st.ProgramName =
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
    st.Version = Common().ProgramVersion;
    st.MidiFileName = Doc.MidiFileName;
    st.ArrFileName = Doc.ArrFileName;
    st.HasArrangement = Doc.HasArrangement;
    st.LiveInputArrangement = Doc.LiveInputArrangement;
    // MidiIO can be null, for instance before a song is open; the flag is then false.
    st.FromArrangement = song.MidiIO && song.MidiIO->FromArrangement;
    st.MidiChanged = Doc.MidiChanged;
    st.ArrChanged = Doc.ArrChanged;
    st.VSTHasChanged = DocHost.PluginsHost().VSTHasChanged();
    st.MidiReadOnly = IsReadOnlyFile(Doc.MidiFileName);
    st.ShowPath = Ws.Options.ProgramCaption;
    // The tv:: prefix is needed, because inside this method the plain name finds the member, not
    // the free function. The callback shortens the path to the window's present font and width, so
    // a resize makes the earlier result out of date.
    setWindowTitle(QString::fromStdString(
        tv::SetProgramCaption(st, [this](const std::string& path, const std::string& arrPart) {
            return CompactCaptionPath(fontMetrics(), width(), path, arrPart);
        })));
}

// One round of WaitWhile. The events processed here include user input and timers, so other
// handlers can run, and change the song or the render, before this returns; a caller must not rely
// on state it read earlier. The 50 ms pause limits the loop to about 20 rounds a second and is
// also the delay with which the end of a wait may be noticed.
void TMainForm::ProcessMessagesAndSleep() {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Compares the whole text, ampersand included: "&Play" returns the existing menu, while "Play"
// would add a second one at the end of the bar. Actions without a menu are skipped. The order of
// first calls decides the order of the added menus.
QMenu* TMainForm::MenuOf(const QString& caption) {
    for (QAction* action : menuBar()->actions())
        if (action->menu() && action->text() == caption) return action->menu();
    return menuBar()->addMenu(caption);
}

} // namespace tv
