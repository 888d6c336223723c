/*
 * Wires the sound-file manager and the group-file editor into the main window. The install makes
 * one holder object, a child of the main window, whose manager is lent to the override table and
 * to the closing save hook. The manager's form is made by a registered function that first loads
 * the folders, while the group editor is made at its first showing. Neither form reaches for the
 * main window itself: each calls hooks bound here, which look up the focused track, the render and
 * the live engine afresh at every call. When the main window is destroyed the global hooks are
 * cleared, as they outlive it.
 */
#include "app/windows/sound_file_windows.h"

#include "app/hosts/dialog_service.h"
#include "app/main_window.h"
#include "app/main_window_lifecycle.h"
#include "app/startup/play_request.h"
#include "app/tracks/track_header_commands.h"
#include "app/windows/auxiliary_commands.h"
#include "banks/override_table.h"
#include "banks/sf2_pool.h"
#include "banks/sound_assignment.h"
#include "banks/ui/group_file_form.h"
#include "banks/ui/presets_menu.h"
#include "banks/ui/sf2_override_form.h"
#include "banks/ui/sf_manager_form.h"
#include "core/common.h"
#include "core/song.h"
#include "engine/live/render_live.h"
#include "engine/voice/voice_records.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"

#include <QLayout>
#include <QThread>

namespace tv {
namespace {

// The manager's folders and cache live as long as the main window; so does the group editor,
// made on first use.
class SoundFileWindows : public QObject, public SoundManagerPlayHost {
public:
    explicit SoundFileWindows(TMainForm& main) : QObject(&main) { setObjectName(kName); }
    static constexpr const char* kName = "SoundFileWindows";
    // False until the registered creation function has set Form, so the play command may ask at
    // any time after the install.
    bool SoundFileManagerVisible() override { return Form && Form->isVisible(); }
    // Uses Form unchecked: call it only after SoundFileManagerVisible has answered true.
    void ClickSoundFileManagerPlay() override { Form->PlayStopped(); }

    // Held by value, while the override table, the save hook and the form all refer to it, so it
    // must stay at this address as long as they do.
    TSoundFileManager Manager;
    // Null until the creation function runs; the form is not owned through this pointer.
    TSFManagerForm* Form = nullptr;
    // Null until ShowGroupFile is first called, then reused with whatever it last held.
    TGroupFileForm* Group = nullptr;
};

// Null before the install. The cast relies on the name: no other direct child of the main window
// may carry it.
SoundFileWindows* WindowsOf(TMainForm& main) {
    // Found by name: the holder has no meta-object of its own to be cast by.
    return static_cast<SoundFileWindows*>(
        main.findChild<QObject*>(SoundFileWindows::kName, Qt::FindDirectChildrenOnly));
}

// Tracks count from 1: with three tracks, 1 to 3 give a record, while 0 and 4 give null, so
// callers must test the result.
const TrackInfoRec* FocusedTrackInfo(TMainForm& main) {
    const int track = main.GetFocusedTrack();
    if (track < 1 || track > Song().NumTracks) return nullptr;
    return &Song().TrackInfo[size_t(track)];
}

// Stops a keyboard-mode live engine: keys off, 100 ms, stop and wait.
void StopKeyboardEngine(TMainForm& main) {
    // An engine started in another mode is left running; only the keyboard engine belongs to the
    // preview.
    if (!main.Ws.Live || main.Ws.Live->StartMode() != engine::PlayModes::PlayKeyboard) return;
    main.Ws.Live->AllLiveKeysOff(-1);
    QThread::msleep(100);
    main.Ws.Live->Stop();
    main.Ws.Live->Wait();
    // The engine is destroyed only after Stop and Wait have returned. Ws.Live is null from here
    // on, which is how the other hooks see that no engine runs.
    main.Ws.Live.reset();
}

// The hooks test main.Ws.Live each time instead of keeping the engine's address, because
// RecreatePreviewEngine and StopPreviewEngine replace or destroy the engine between calls.
void BindManagerHooks(TMainForm& main, TSFManagerForm& form) {
    SfManagerHooks& h = form.hooks;
    h.SongRenderRunning = [&main] { return main.RenderRunning(); };
    h.LiveRunning = [&main] { return main.Ws.Live != nullptr; };
    h.LiveKeysOff = [&main] {
        if (main.Ws.Live) main.Ws.Live->AllLiveKeysOff(-1);
    };
    h.LiveNotesSounding = [&main] { return main.Ws.Live && main.Ws.Live->IsNotePlaying(-1); };
    h.DropChannelPresets = [&main] {
        if (main.Ws.Live) main.Ws.Live->ClearChannelPresets();
    };
    h.StartPreviewEngine = [&main] {
        // An engine already there is kept, whatever its mode, and none is started beside a song
        // render.
        if (!main.Ws.Live && !main.RenderRunning())
            main.Ws.Live = engine::TRenderLive::Create(engine::PlayModes::PlayKeyboard);
        // Tells whether an engine exists now, not whether this call made it; false when a render
        // prevented the start.
        return main.Ws.Live != nullptr;
    };
    // During a song render the keyboard engine is still stopped but no new one is made, so Ws.Live
    // can be null afterwards.
    h.RecreatePreviewEngine = [&main] {
        StopKeyboardEngine(main);
        if (!main.RenderRunning())
            main.Ws.Live = engine::TRenderLive::Create(engine::PlayModes::PlayKeyboard);
    };
    h.StopPreviewEngine = [&main] { StopKeyboardEngine(main); };
    // Without an engine the note is dropped silently, so StartPreviewEngine has to succeed first.
    h.PlayNote = [&main](RPresetData* preset, int key, int velocity) {
        if (!main.Ws.Live) return;
        engine::TCreateWaveEx sound;
        sound.Preset = preset;
        // The hook receives key before velocity, but the engine call passes velocity first: key 60
        // at velocity 100 goes on as 100, 60.
        main.Ws.Live->PlayOneNote(sound, 0, 0, velocity, key);
    };
    h.PlaySpeakers = [&main] { main.btnPlayClick(main.PlaytoSpeakers); };
    // The MIDI file has to exist on disk, whereas for an arrangement a name that is not empty is
    // enough.
    h.CanPlay = [&main] {
        return FileExists(main.Doc.MidiFileName) || !main.Doc.ArrFileName.empty();
    };
    // Needs a focused track with a channel of 0 or more and no audio data.
    h.CanAssign = [&main] {
        const TrackInfoRec* ti = FocusedTrackInfo(main);
        return ti && ti->MidiChnl >= 0 && !ti->AudioData;
    };
    // Checks only that a track is focused; the channel and audio conditions are CanAssign's, so
    // ask that first.
    h.AssignToTrack = [&main](const std::string& file) {
        const TrackInfoRec* ti = FocusedTrackInfo(main);
        if (!ti) return;
        const int track = main.GetFocusedTrack();
        main.Assignment.AssignSf2FileAll(file, ti->MidiChnl, true, {2, 5});
        // A render and a live engine may each be present or absent; those present are told of the
        // track's new preset after the assignment is made.
        if (main.Ws.Render) main.Ws.Render->NewPreset(track);
        if (main.Ws.Live) main.Ws.Live->NewPreset(track);
        main.ArrHasChanged(true);
    };
    // The value -1 stands for no focused track.
    h.FocusedProgram = [&main] {
        const TrackInfoRec* ti = FocusedTrackInfo(main);
        return ti ? int(ti->DefPreset) : -1;
    };
    // The chooser is taken from the track header's hooks at call time, so one installed after this
    // binding is still found. With none installed the answer is an empty optional.
    h.ChooseGmProgram = [&main](int program) {
        const auto& choose = TrackHeaderCommandsOf(main).hooks.ChooseGmProgram;
        return choose ? choose(program) : std::optional<int>();
    };
    h.ChooseDrumKit = [&main](int program) {
        const auto& choose = TrackHeaderCommandsOf(main).hooks.ChooseDrumKit;
        return choose ? choose(program) : std::optional<int>();
    };
    // When no folder is chosen the manager gets an empty string.
    h.BrowseFolder = [](const std::string& title, const std::string& start) {
        return Dialogs().ChooseFolder(title, start).value_or(std::string());
    };
    h.DefaultSoundFont = [] { return Sf2Pool().DefSf2FileName(); };
    // The preset source is handed over only after docking succeeded; on false the keyboard keeps
    // playing what it played before.
    h.DockKeyboard = [](QWidget* panel, std::function<RPresetData*()> preset) {
        if (!DockKeyboard(panel)) return false;
        AuxiliaryWindows().KeyboardPlays(std::move(preset));
        return true;
    };
    // Reverses DockKeyboard: the preset source, which came from the manager's side, is dropped
    // before the keyboard leaves the panel.
    h.UndockKeyboard = [&form] {
        AuxiliaryWindows().KeyboardPlays(nullptr);
        UndockKeyboard(form.paKeyboard);
    };
    h.FoldersShown = [&main] {
        if (auto* overrides = main.Windows.Get<TSf2OverrideForm>())
            overrides->UpdateFavFoldersList();
    };
}

TGroupFileForm* MakeGroupForm(TMainForm& main, SoundFileWindows& windows) {
    auto* form = new TGroupFileForm(&main);
    GroupFileHooks& h = form->hooks;
    h.SoundFontDialog = [&main](const Sf2DialogRequest& request) {
        return main.Assignment.Host().DialogsHost().SoundFontDialog(request);
    };
    // Lends the presets menu to the group form for one choice. The answer must arrive while
    // ChooseForGroupRow runs, because the hook is taken back straight after it.
    h.ChoosePreset = [&main, form](TSf2Riff* file, int bank, int program,
                                   const std::string& heading) {
        TfPresetsMenu1* chooser = main.Windows.Get<TfPresetsMenu1>();
        if (!chooser) return;
        chooser->hooks.SetGroupPreset = [form](int b, int p, const std::string& text) {
            form->SetPreset(b, p, text);
        };
        chooser->ChooseForGroupRow(file, bank, program, heading);
        // Puts back the hook's default, so that a later use of the same menu cannot write into the
        // group form.
        chooser->hooks.SetGroupPreset = PresetsMenuHooks{}.SetGroupPreset;
    };
    h.OpenFile = [](const std::string& title, const std::string& filter, const std::string& start) {
        return Ui().OpenFileDialog(title, filter, start);
    };
    h.SaveFile = [](const std::string& title, const std::string& filter, const std::string& start) {
        return Dialogs().SaveFileName(title, filter, start).value_or(std::string());
    };
    h.BrowseFolder = [](const std::string& start) {
        return Dialogs().ChooseFolder("Select folder", start).value_or(std::string());
    };
    h.ProgramFolder = [] { return Common().AppFolder; };
    h.DataFolder = [] { return Common().DataFolder; };
    // The string starts empty and is returned so if the manager puts no folder in it.
    h.ManagerFirstFolder = [&windows] {
        std::string folder;
        windows.Manager.GetFirstFolder(folder);
        return folder;
    };
    h.WarnRomSamples = [] { return Sf2Pool().Host().WarnRomSamples(); };
    h.RedrawGrid = [&main] { main.Assignment.Host().GridHost().RepaintGrid(); };
    return form;
}

} // namespace

// The conversion to the second base class keeps null as null, so a missing holder reaches the
// caller as a null host.
SoundManagerPlayHost* SoundManagerPlayHostOf(TMainForm& main) {
    return WindowsOf(main);
}

void InstallSoundFileWindows(TMainForm& main) {
    auto* windows = new SoundFileWindows(main);
    TSoundFileManager& manager = windows->Manager;
    Overrides().Manager = &manager;
    // The override table reads its overrides again whenever the manager reports changed folders.
    manager.FoldersChanged = [] { Overrides().ReadOverrides(""); };
    MainWindowLifecycleHooks().SaveKnowSf2FolderFiles = [&manager] {
        manager.SaveKnowSf2FolderFiles();
    };
    main.Windows.Register<TSFManagerForm>("TSFManagerForm", [windows](Workspace&, TMainForm& m) {
        // The folders and cache come from the settings file, which is known only now.
        windows->Manager.IniFileName = Common().IniFileName;
        // Load needs IniFileName, and the form is constructed on the loaded manager, so these
        // steps keep their order.
        windows->Manager.Load();
        auto* form = new TSFManagerForm(windows->Manager, &m);
        BindManagerHooks(m, *form);
        windows->Form = form;
        return form;
    });
    AuxiliaryWindows().ShowSoundFileManager = [&main, windows] {
        if (auto* form = main.Windows.Get<TSFManagerForm>()) form->exec();
    };
    // An empty name opens the editor as it was last left; a given name replaces its group first.
    AuxiliaryWindows().ShowGroupFile = [&main, windows](const std::string& groupFile) {
        if (!windows->Group) windows->Group = MakeGroupForm(main, *windows);
        if (!groupFile.empty()) {
            // OpenGroup takes no argument and so depends on GrpFile being set before it.
            windows->Group->GrpFile = groupFile;
            windows->Group->OpenGroup();
        }
        windows->Group->exec();
    };
    // Captures nothing, because the main window's own members are already gone when this signal
    // comes. Two hooks become empty functions that can still be called, but ShowSoundFileManager
    // becomes null and must be tested before a call.
    QObject::connect(&main, &QObject::destroyed, [] {
        if (Overrides().Manager) Overrides().Manager = nullptr;
        MainWindowLifecycleHooks().SaveKnowSf2FolderFiles = [] {};
        AuxiliaryWindows().ShowSoundFileManager = nullptr;
        AuxiliaryWindows().ShowGroupFile = [](const std::string&) {};
    });
}

} // namespace tv
