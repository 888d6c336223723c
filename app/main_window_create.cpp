// TMainForm.FormCreate: folders, the settings file, the settings the main window owns, the GM
// bank, the default SoundFont's name, the song object and the marker list.
#include "app/hosts/app_section_host.h"
#include "app/main_window.h"
#include "app/main_window_dde.h"
#include "app/start_files.h"
#include "app/startup/program_settings.h"
#include "app/startup/speakers_device.h"
#include "app/startup/unit_init.h"
#include "app/startup_hooks.h"
#include "core/common.h"
#include "core/song.h"
#include "core/vst_folder.h"
#include "engine/output/render_output_host.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <QApplication>
#include <QScreen>

#include <exception>

namespace tv {
namespace {

// Brings the main window to life: FormCreate fills the shared program state, chooses the settings
// file, reads it once and passes that one copy on, and ReadMainSettings takes the window's own
// share. The order counts, since the program folder has to be known before the units and the
// settings file, and the file must load before anything is read from it. A missing or unreadable
// settings file ends in IniNotFound and an immediate return. An exception only leaves the try
// block, so the steps after it still run.
void ReadMainSettings(const MemIniFile& ini, TMainForm& window) {
    ProgramState& app = window.Ws.Program;
    if (IsOlderVersion(ini.ReadString("Files", "Tonvale2 Version", "2.0.0.0"))) {
        app.FirstRun = true;
        DirectIniFile(Common().IniFileName)
            .WriteString("Files", "Tonvale2 Version", Common().ProgramVersion);
    }
    ReadStartFolders(ini, app, window.Ws.Startup);
    // A missing entry counts as 2 and maximizes the window; a value other than 1 or 2, such as 0,
    // gives the normal state.
    switch (ini.ReadInteger("Options", "Window state", 2)) {
    case 1:
        window.setWindowState(Qt::WindowMinimized);
        break;
    case 2:
        window.setWindowState(Qt::WindowMaximized);
        break;
    default:
        window.setWindowState(Qt::WindowNoState);
        break;
    }
    app.OpenLast = ini.ReadBool("Options", "Open last file", true);
    app.StartAtStart = ini.ReadBool("Options", "Start with parameter", false);
    app.UseDefaultAudioFolder = ini.ReadBool("Options", "Use Default Audio Folder", false);
}

} // namespace

void TMainForm::FormCreate() {
    ProgramState& app = Ws.Program;
    setWindowTitle("Tonvale2 (64 bit)");
    // 96 dots per inch is scale 1.0, so 144 gives 1.5; without a primary screen the scale keeps
    // its earlier value.
    if (const QScreen* screen = QApplication::primaryScreen())
        Common().ScreenScale = static_cast<float>(screen->logicalDotsPerInch() / 96.0);
    Create_aX();
    ods(">> TMainForm.FormCreate");
    try {
        InitCommon();
        Common().AppFolder = app.ProgramFolder;
        ods("Starting " + Common().AppFolder);
        InitializeUnits();
        // The port is read when a device is made, not here, so a later change of AudioOutputPort
        // reaches the next device.
        engine::OutputOptions().SpeakerDevice = [&app] {
            return std::make_unique<SpeakersDevice>(app.AudioOutputPort);
        };
        GetVersionInfo();
        for (int t = 1; t <= 255; ++t)
            DefaultTrack(t);
        Common().DataFolder = Common().AppFolder;
        const bool usable = ChooseSettingsFile(app);
        ods("IniFile = " + Common().IniFileName);
        ods("AppDataIni = " + app.AppDataIniPath);
        // With UseProgramFolderIni set, an unusable choice is let through here and the Loaded test
        // below decides.
        if (!app.UseProgramFolderIni && !usable) {
            IniNotFound();
            return;
        }
        GetVSTFolder(app.VstFolder);
        if (app.FirstRun) Doc.MidiFileName = FirstRunSong(Common().AppFolder);
        const MemIniFile ini(Common().IniFileName);
        if (!ini.Loaded()) {
            IniNotFound();
            return;
        }
        ReadMainSettings(ini, *this);
        SectionHostOfApp->Effects.SetMainReverb(engine::ReadMainReverb(ini));
        ReadStartupSettingsForWindow(Ws, ini);
        app.GmSoundFontFile = FindGmSoundFont(Common().AppFolder, app.SystemSoundFontFolder);
        // Without a stored default SoundFont the show work offers the GM bank.
        app.DefSf2FileName = ini.ReadString("Files", "Default SoundFont", "");
        app.MidiPath = ini.ReadString("Files", "MidiPath", Common().ArrFolder);
        // Last in the block, so a failure above leaves the program without a server.
        StartDdeServer(*this);
    } catch (const std::exception& e) {
        ods(std::string("FormCreate Exception ") + e.what());
    }
    // The song object and the marker list exist whatever the settings block met.
    if (!Song().MidiIO) Song().MidiIO = std::make_unique<TMidiIO>();
    EmptyMarkerList();
    app.XPMode = !app.Arguments.empty() && app.Arguments.front() == "OSisXP";
    ods("<< TMainForm.FormCreate");
}

void TMainForm::IniNotFound() {
    BadIniFile();
    MessageDlg("Tonvale2 must terminate!", DlgType::Error, mbOK);
    // Set before the pending events are processed, so handlers run from there already see the
    // program ending.
    Ws.Program.Terminating = true;
    Ws.Program.ExitCode = 1;
    QCoreApplication::exit(1);
    QCoreApplication::processEvents();
}

} // namespace tv
