/*
 * Creates the options dialog and binds it to the running program. CreateSetupForm collects the
 * present folders and settings paths, installs the hooks, lets the form read the settings file and
 * connects the plug-in registry last. From then on the hooks carry choices back to the workspace,
 * the common folders and the engine's output options. The public functions reach the dialog
 * through the window registry and do nothing when it yields no form.
 */
#include "app/windows/main_window_setup.h"

#include "app/hosts/effect_chain_host.h"
#include "app/hosts/vst_editor_host.h"
#include "app/main_window.h"
#include "app/song_files/open_menu.h"
#include "app/startup/instance_handover.h"
#include "app/startup/program_restart.h"
#include "app/startup/speakers_device.h"
#include "app/startup/system_probes.h"
#include "app/tracks/midi_out_menu.h"
#include "app/windows/auxiliary_commands.h"
#include "app/windows/other_options_window.h"
#include "app/windows/plugin_scan_windows.h"
#include "core/arrangement_cache.h"
#include "core/common.h"
#include "engine/output/render_output_host.h"
#include "options/ui/setup_form.h"
#include "platform/device_names.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/midi_out.h"
#include "player/ui/track_list.h"

#include <QAbstractButton>
#include <QMenu>

#include <memory>

namespace tv {
namespace {

// A positive count from start-up wins over the system's count, and the result is at least 1: a
// setting of 0 with 8 detected cores gives 8, and 0 with 0 gives 1.
int CpuCount(const Workspace& ws) {
    const int cores = ws.Startup.NumCpuCores > 0 ? ws.Startup.NumCpuCores : CPU_Count();
    return cores > 0 ? cores : 1;
}

// The two settings-file copies as start-up chose them.
SettingsFileCopies StartupSettingsFiles(const ProgramState& app) {
    SettingsFileCopies c;
    c.AppFolder = Common().AppFolder;
    c.DataFolder = Common().DataFolder;
    c.IniFileName = Common().IniFileName;
    c.AppDataIni = app.AppDataIniPath;
    c.LocalIni = app.ProgramFolderIniPath;
    c.LocalIniUsable = app.ProgramFolderIniUsable;
    c.UseLocalIni = app.UseProgramFolderIni;
    return c;
}

// The main road reads these options from the program state.
void CopyToProgramState(const ProgramOptions& o, ProgramState& app) {
    app.OpenLast = o.OpenLast;
    app.StartAtStart = o.StartWithParameter;
    app.UseDefaultAudioFolder = o.UseDefaultAudioFolder;
    app.RomWarning = o.RomWarning;
}

// The chosen folders in the homes the program reads them from.
void SetProgramFolders(const ProgramOptions& o, Workspace& ws) {
    // CreateSetupForm loads the same three pairs in the other direction (ArrPath from ArrFolder,
    // DataPath from TempFolder). Both places must change together, or the dialog would show one
    // folder and set another.
    Common().ArrFolder = o.ArrPath;
    Common().TempFolder = o.DataPath;
    ws.Startup.AudioFilesPath = o.AudioFilesPath;
}

// The Files and Folders page's commands that belong to the main window.
void InstallFilesFoldersHooks(FilesFoldersPage& page, TMainForm& main) {
    FilesFoldersHooks& h = page.hooks;
    h.DefaultSoundFont = [&main] { main.SetDefSf2FileClick(); };
    h.DefSf2FileName = [&main] { return main.Ws.Program.DefSf2FileName; };
    h.Overrides = [&main] { btnSf2OverridesClick(main); };
    // The search for arrangement files runs before the menu is built again, so the new menu comes
    // after the scan of the new folder.
    h.ArrFolderChanged = [&main] {
        FindArrFiles();
        OpenMenuOf(main).CreateOpenMenu();
    };
    h.Restart = [&main] {
        // The main window closes only after the restart has succeeded. On failure the hook returns
        // false and the present program stays open.
        SpawnProcessStarter starter;
        if (!RestartProgram(starter, OwnExecutable(), RemoveInstanceMarker,
                            main.Ws.Program.Terminating))
            return false;
        main.close();
        return true;
    };
    page.HooksInstalled();
}

// The installed plug-ins: what they ask of the main window, the song's plug-in slices, and
// the lists read once at start.
void ConnectVstRegistry(TSetupForm1& form, TMainForm& main) {
    RegistryHooks& hooks = form.VstRegistry().hooks;
    // A live engine counts as running for as long as the workspace holds one, even if it has
    // already ended, because only the pointer is tested.
    hooks.EngineRunning = [&main] { return main.RenderRunning() || main.Ws.Live != nullptr; };
    hooks.ArrHasChanged = [&main] { main.ArrHasChanged(true); };
    hooks.TracksChanged = [&main] {
        main.ArrHasChanged(true);
        main.TrackInfoGrid->viewport()->update();
    };
    InstallVstEditorHooks(main, hooks);
    InstallEffectChainHooks(main, form);
    InstallPluginScanWindow(main, form.VstRegistry());
    // The host borrows a pointer into the form. The form is a child of the main window, so the
    // slices last until the main window deletes its children.
    main.Assignment.Host().Plugins = &form.VstSlices();
    // Populate comes last, so anything it triggers finds the hooks in place.
    form.Populate();
}

// The ports page asks the system; the audio outputs' ids stay for the choice of the speakers.
void InstallPortHooks(TSetupForm1& form, Workspace& ws, TMainForm& main) {
    // Two hooks share this list: Devices refills it and AudioOutputChosen looks up ids in it. The
    // shared pointer keeps it alive after this function returns, and a port index is valid only
    // against the latest listing.
    auto outputs = std::make_shared<std::vector<AudioDeviceName>>();
    form.hooks.Devices = [&ws, outputs] {
        PortDevices d;
        d.MidiIns = SystemMidiInNames();
        d.MidiOuts = SystemMidiOutNames();
        *outputs = SystemAudioOutputs();
        for (const AudioDeviceName& device : *outputs)
            d.AudioOuts.push_back(device.Name);
        for (const AudioDeviceName& device : SystemAudioInputs())
            d.AudioIns.push_back(device.Name);
        // The serial ports are also kept in the workspace, so the list there matches the one the
        // page shows.
        ws.Startup.ComPorts = GetComPorts(SerialPortNames(), MemIniFile(Common().IniFileName));
        d.ComPorts = ws.Startup.ComPorts;
        return d;
    };
    form.hooks.AudioOutputChosen = [&ws, outputs](int port) {
        // Without a listed device the start-up probe decides whether the speakers play.
        if (port == -2 && ws.AudioOutputProbe()) port = -1;
        // An index inside the list becomes that device's id, and any other number passes through
        // unchanged. With ids 5 and 9 listed, port 1 gives 9, port -1 stays -1 and port 7 stays 7.
        // The lower bound is tested before the cast, as a negative port would turn into a huge
        // size_t.
        const int id =
            port >= 0 && size_t(port) < outputs->size() ? (*outputs)[size_t(port)].Id : port;
        // The program state and the engine's options must hold the same id, so both are written
        // here.
        ws.Program.AudioOutputPort = id;
        engine::OutputOptions().AudioOutPort = id;
    };
    form.hooks.AsioDrivers = [] { return JackDriverNames(); };
    form.hooks.AsioChannels = [](int driver) { return JackOutputChannels(driver); };
    form.hooks.TestOutput = [] { return std::make_unique<SpeakersDevice>(-1); };
    form.hooks.MidiOutMenu = [&main](const std::vector<MidiOutMenuItem>& items) {
        MidiOutMenuOf(main).Rebuild(items);
    };
    form.hooks.MidiInputCommands = [&ws, &main](bool enabled) {
        ws.Program.MidiInputAvailable = enabled;
        // The button is found by its object name, so renaming it in the main window would silently
        // break this link; a missing button is skipped.
        if (auto* record = main.findChild<QAbstractButton*>("btnRecord"))
            record->setEnabled(enabled);
        OtherOptionsMidiInput(main, enabled);
    };
    form.hooks.SetBaudRates = [&main] { main.SetComBaudRate(); };
    form.SysexFileName = ws.Program.SysexFileName;
}

// Builds the form in a fixed order: load context, save target, hooks, settings, then plug-ins. The
// form is a child of the main window, which therefore deletes it, and the Qt::Window flag keeps it
// a separate window despite that parent.
TSetupForm1* CreateSetupForm(Workspace& ws, TMainForm& main) {
    OptionsLoadContext load;
    load.CpuCount = CpuCount(ws);
    load.ArrPath = Common().ArrFolder;
    load.DataPath = Common().TempFolder;
    load.AudioFilesPath = ws.Startup.AudioFilesPath;
    load.SettingsFiles = StartupSettingsFiles(ws.Program);
    OptionsSaveTarget save;
    save.IniFileName = Common().IniFileName;
    save.RegistryFileName = RegistryFileName();
    auto* form = new TSetupForm1(ws.Options, load, save, &main);
    form->setWindowFlag(Qt::Window);
    form->hooks.Save.RefreshCaption = [&main] { main.SetProgramCaption(); };
    form->hooks.ChannelNumbersChanged = [&main] { main.TrackInfoGrid->viewport()->update(); };
    form->hooks.Playing = [&main] { return main.RenderRunning(); };
    // The program state holds copies of some options, so it has to be refreshed after a change in
    // the dialog.
    form->hooks.OptionsChanged = [&ws] { CopyToProgramState(ws.Options, ws.Program); };
    form->pluginHooks.VSTFolder = ws.Program.VstFolder;
    form->pluginHooks.XPMode = ws.Program.XPMode;
    form->hooks.FoldersChanged = [&ws](const ProgramOptions& o) { SetProgramFolders(o, ws); };
    InstallFilesFoldersHooks(*form->tabFilesFolders, main);
    InstallPortHooks(*form, ws, main);
    // The play-time settings are locked while the song render plays.
    QObject::connect(&ws.Transport, &SongTransport::playStarted, form,
                     [form] { form->EnableSome(false); });
    QObject::connect(&ws.Transport, &SongTransport::playEnded, form,
                     [form] { form->EnableSome(true); });
    // The settings as the main window read them; older keys migrated by the load are kept.
    MemIniFile ini(Common().IniFileName);
    // FormCreate may rewrite keys in the memory copy, so the text is compared before and after.
    // The file is written only when it differs and had been read; a failed read would otherwise
    // replace the user's settings with a nearly empty file.
    const std::string before = ini.GetText();
    form->FormCreate(ini);
    if (ini.Loaded() && ini.GetText() != before) ini.UpdateFile();
    ConnectVstRegistry(*form, main);
    return form;
}

} // namespace

void InstallSetupForm(TMainForm& main) {
    main.Windows.Register<TSetupForm1>("TSetupForm1", CreateSetupForm);
    // The MIDI output menu is added here once; its items are rebuilt later through the form's
    // MidiOutMenu hook.
    main.MenuOf("&Play")->addMenu(&MidiOutMenuOf(main));
    OpenMenuOf(main).hooks.SelectArrFolder = [&main] {
        if (auto* form = main.Windows.Get<TSetupForm1>())
            form->tabFilesFolders->btnSelArrPathClick();
    };
    // The menu command is enabled only now, after its hook has been set.
    OpenMenuOf(main).SelectFolder->setEnabled(true);
    QAction* setup = main.MenuOf("&Options")->addAction("Setup and Options");
    setup->setObjectName("SetupandOptions1");
    QObject::connect(setup, &QAction::triggered, &main, [&main] { ShowSetupForm(main); });
}

void ShowSetupForm(TMainForm& main) {
    auto* form = main.Windows.Get<TSetupForm1>();
    if (!form) return;
    // A visible dialog is already inside exec, so it is only brought to the front. Starting a
    // second modal loop on the same dialog would be wrong.
    if (form->isVisible()) {
        form->raise();
        form->activateWindow();
        return;
    }
    // The Sysex file name may have changed since the form was made, so it is copied again at each
    // opening.
    form->SysexFileName = main.Ws.Program.SysexFileName;
    form->PageControl1Change();
    form->exec();
}

void ListPortsOnActivate(TMainForm& main) {
    // The lists are left alone while the song renders, since listing queries the system's devices,
    // and also while the program is shutting down.
    if (main.Ws.Program.Terminating || main.RenderRunning()) return;
    if (auto* form = main.Windows.Get<TSetupForm1>()) form->ListPorts();
}

} // namespace tv
