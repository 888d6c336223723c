// TMainForm.FormShow on the main road: the start file, the default SoundFont (with the offer
// of the GM bank), the override table and the request that opens the start file; ExitApp.
#include "app/looks/color_scheme_commands.h"
#include "app/main_window.h"
#include "app/main_window_lifecycle.h"
#include "app/song_files/open_menu.h"
#include "app/startup/speakers_device.h"
#include "app/startup_hooks.h"
#include "app/synth_rack/play_controls_window.h"
#include "app/windows/about_windows.h"
#include "app/windows/script_windows.h"
#include "app/windows/tuning_windows.h"
#include "banks/override_table.h"
#include "banks/sf2_pool.h"
#include "core/common.h"
#include "core/file_types.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <QGuiApplication>
#include <QTimer>

#include <exception>
#include <memory>

namespace tv {
namespace {

// The shared table gets its host, settings file and data folder before Create and ReadOverrides
// are called, so keep the assignments first.
void ReadOverrideTable(OverrideHost& host) {
    TOverrideTable& table = Overrides();
    table.Host = &host;
    table.IniFileName = Common().IniFileName;
    table.DataFolder = Common().DataFolder;
    table.Create(Common().AppFolder);
    table.ReadOverrides("");
}

} // namespace

void TMainForm::ReadStartFile() {
    ReadStartFileForWindow(*this);
}

// Runs the start sequence a single time: StartupDone is set once a default SoundFont is settled,
// and later shows return at the top. The splash guard is created before that test, so the early
// return closes the splash too.
void TMainForm::FormShow() {
    ods(">> MainForm.FormShow");
    // The start-up splash goes when the show ends, however it ends.
    const std::unique_ptr<void, void (*)(void*)> splashEnd(this,
                                                           [](void*) { CloseLoadingSplash(); });
    if (Ws.Program.Terminating || StartupDone) return;
    try {
        RestoreWindowPlacement(*this);
        FollowToolbarWidth(*this);
        StartOpenMenu(*this);
        PublishAndWatch(*this);
        ReadStartFile();
        ColorSchemeCommandsOf(*this).ApplyStartScheme();
        SetPlayControlsEnabled(true);
        // Every false result comes with Terminating set, so the rest of the start is skipped and
        // StartupDone stays false.
        if (!CheckDefaultSoundFont()) return;
        // A missing audio device does not stop the start. The port is set to -2 before the play
        // controls are enabled a second time, and then the user is told.
        if (!Ws.AudioOutputProbe()) {
            Ws.Program.AudioOutputPort = -2;
            SetPlayControlsEnabled(true);
            MessageDlg(kNoAudioDeviceText, DlgType::Information, mbOK);
        }
        // Set before the remaining steps, so an exception in one of them is logged below but the
        // sequence is not run again by a later show.
        StartupDone = true;
        Playcontrols1Click(*this, false);
        LoadProgramTuning(*this, true);
        ReadOverrideTable(*OverrideHostOfApp);
        ods("<< Tonvale started up normally");
        if (!Ws.Program.Terminating) LoadScriptFiles(*this);
        // Either name is enough to open a file. The queued call lets FormShow return to the event
        // loop before the song is opened.
        if (!Doc.MidiFileName.empty() || !Doc.ArrFileName.empty())
            QMetaObject::invokeMethod(
                this, [this] { WMStartWithFile(StartedWithFile); }, Qt::QueuedConnection);
    } catch (const std::exception& e) {
        ods(std::string("FormShow Exception ") + e.what());
    }
    ods("<< TMainForm.FormShow");
}

// Looks for the stored default first, then the GM bank, then asks the user. True means a file was
// found or chosen, not that it could be read, since LoadDefaultSoundFont only logs a failure.
bool TMainForm::CheckDefaultSoundFont() {
    ProgramState& app = Ws.Program;
    if (FileExists(app.DefSf2FileName)) {
        LoadDefaultSoundFont();
        return true;
    }
    if (FileExists(app.GmSoundFontFile)) {
        const int answer = MessageDlg(
            Format("The very small and basic GM SoundFont \"%s\" will be used as the default "
                   "SoundFont. \r\nLater you can go to Files menu to switch to a SoundFont of "
                   "your choice.\r\nPress OK now to accept or Cancel to exit.",
                   ExtractFileName(app.GmSoundFontFile).c_str()),
            DlgType::Information, mbOK | mbCancel);
        if (answer == mrCancel) {
            ExitApp();
            return false;
        }
        app.DefSf2FileName = app.GmSoundFontFile;
        LoadDefaultSoundFont();
        DirectIniFile(Common().IniFileName)
            .WriteString("Files", "Default SoundFont", app.DefSf2FileName);
    } else if (MessageDlg("Press OK to select a Default SoundFont now or press Cancel to exit.",
                          DlgType::Information, mbOK | mbCancel) == mrCancel) {
        ExitApp();
        return false;
    }
    // After an accepted GM bank the name points to an existing file and this is passed over. After
    // OK in the second message it still points to a missing one, so the user has to choose. The
    // Terminating test avoids a second ExitApp.
    if (!FileExists(app.DefSf2FileName) && !SetDefSf2FileClick()) {
        if (!app.Terminating) ExitApp();
        return false;
    }
    return true;
}

void TMainForm::LoadDefaultSoundFont() {
    TSf2Pool& pool = Sf2Pool();
    const ProgramState& app = Ws.Program;
    pool.SetDefSf2FileName(app.DefSf2FileName);
    if (!pool.GetSF(app.DefSf2FileName, app.RomWarning, false))
        ods("Default SoundFont not readable: " + app.DefSf2FileName);
}

// The close waits 100 ms so that callers such as FormShow can return first; they see Terminating
// at once.
void TMainForm::ExitApp() {
    Ws.Program.Terminating = true;
    HandOverAtExit(Ws.Program);
    QTimer::singleShot(100, this, [this] { close(); });
}

} // namespace tv
