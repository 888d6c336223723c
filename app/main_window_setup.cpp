#include "app/main_window_setup.h"

#include "app/main_window.h"
#include "app/startup/system_probes.h"
#include "core/common.h"
#include "options/ui/setup_form.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "player/ui/track_list.h"

#include <QMenuBar>

namespace tv {
namespace {

int CpuCount(const Workspace& ws) {
    const int cores = ws.Startup.NumCpuCores > 0 ? ws.Startup.NumCpuCores : CPU_Count();
    return cores > 0 ? cores : 1;
}

// The settings file Save names for the next start: the copy in use.
std::string ChosenSettingsFile(const ProgramState& app) {
    return app.UseProgramFolderIni ? app.ProgramFolderIniPath : app.AppDataIniPath;
}

// The main road reads these options from the program state.
void CopyToProgramState(const ProgramOptions& o, ProgramState& app) {
    app.OpenLast = o.OpenLast;
    app.StartAtStart = o.StartWithParameter;
    app.UseDefaultAudioFolder = o.UseDefaultAudioFolder;
    app.RomWarning = o.RomWarning;
}

// The installed plug-ins: what they ask of the main window, the song's plug-in slices, and
// the lists read once at start.
void ConnectVstRegistry(TSetupForm1& form, TMainForm& main) {
    RegistryHooks& hooks = form.VstRegistry().hooks;
    hooks.EngineRunning = [&main] { return main.RenderRunning(); };
    hooks.ArrHasChanged = [&main] { main.ArrHasChanged(true); };
    hooks.TracksChanged = [&main] {
        main.ArrHasChanged(true);
        main.TrackInfoGrid->viewport()->update();
    };
    main.DocHost.Plugins = &form.VstSlices();
    main.Assignment.Host().Plugins = &form.VstSlices();
    form.Populate();
}

TSetupForm1* CreateSetupForm(Workspace& ws, TMainForm& main) {
    OptionsLoadContext load;
    load.CpuCount = CpuCount(ws);
    load.ArrPath = Common().ArrFolder;
    load.DataPath = Common().TempFolder;
    load.AudioFilesPath = ws.Startup.AudioFilesPath;
    OptionsSaveTarget save;
    save.IniFileName = Common().IniFileName;
    save.RegistryFileName = RegistryFileName();
    save.ConfigFile = ChosenSettingsFile(ws.Program);
    auto* form = new TSetupForm1(ws.Options, load, save, &main);
    form->setWindowFlag(Qt::Window);
    form->hooks.Save.RefreshCaption = [&main] { main.SetProgramCaption(); };
    form->hooks.ChannelNumbersChanged = [&main] { main.TrackInfoGrid->viewport()->update(); };
    form->hooks.Playing = [&main] { return main.RenderRunning(); };
    form->hooks.OptionsChanged = [&ws] { CopyToProgramState(ws.Options, ws.Program); };
    // The play-time settings are locked while the song render plays.
    QObject::connect(&ws.Transport, &SongTransport::playStarted, form,
                     [form] { form->EnableSome(false); });
    QObject::connect(&ws.Transport, &SongTransport::playEnded, form,
                     [form] { form->EnableSome(true); });
    // The settings as the main window read them; older keys migrated by the load are kept.
    MemIniFile ini(Common().IniFileName);
    const std::string before = ini.GetText();
    form->FormCreate(ini);
    if (ini.Loaded() && ini.GetText() != before) ini.UpdateFile();
    ConnectVstRegistry(*form, main);
    return form;
}

QMenu* OptionsMenu(TMainForm& main) {
    for (QAction* action : main.menuBar()->actions())
        if (action->menu() && action->text() == "&Options") return action->menu();
    return main.menuBar()->addMenu("&Options");
}

} // namespace

void InstallSetupForm(TMainForm& main) {
    main.Windows.Register<TSetupForm1>("TSetupForm1", CreateSetupForm);
    QAction* setup = OptionsMenu(main)->addAction("Setup and Options");
    setup->setObjectName("SetupandOptions1");
    QObject::connect(setup, &QAction::triggered, &main, [&main] { ShowSetupForm(main); });
}

void ShowSetupForm(TMainForm& main) {
    auto* form = main.Windows.Get<TSetupForm1>();
    if (!form) return;
    if (form->isVisible()) {
        form->raise();
        form->activateWindow();
        return;
    }
    form->PageControl1Change();
    form->exec();
}

} // namespace tv
