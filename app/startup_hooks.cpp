/*
 * Lets the start-up and play rules act on the main window. Small host classes hold a reference to
 * the form and answer the rules' questions from its document, workspace and controls; the free
 * functions gather the inputs, call a rule and store its result in the form, the workspace or
 * Common(). The settings-file choice has to run before the start file, the window placement and
 * the output choice, because these read Common().IniFileName. The hosts are built on the stack for
 * one call, so nothing may keep a pointer to them afterwards.
 */
#include "app/startup_hooks.h"

#include "app/synth_rack/synth_rack_window.h"

#include "app/startup/speakers_device.h"

#include "app/hosts/dialog_service.h"
#include "app/main_window.h"
#include "app/startup/play_request.h"
#include "app/startup/program_settings.h"
#include "app/startup/settings_file_choice.h"
#include "app/startup/start_file.h"
#include "app/startup/startup_state.h"
#include "app/startup/system_probes.h"
#include "app/startup/window_messages.h"
#include "app/tracks/live_midi_input.h"
#include "app/window_messages.h"
#include "app/windows/explorer_windows.h"
#include "app/windows/piano_roll_windows.h"
#include "app/windows/playlist_windows.h"
#include "app/windows/sound_file_windows.h"
#include "banks/override_table.h"
#include "browser/output_file_choice.h"
#include "browser/ui/output_folder_form.h"
#include "browser/ui/save_audio_dialog.h"
#include "core/common.h"
#include "core/core_options.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "player/ui/track_list.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include <chrono>
#include <optional>
#include <thread>

namespace tv {
namespace {

// The main window's slice of a play request; the play list, the Synth Rack, the piano roll
// and the sound-file manager take part once they exist.
class WindowPlayHost : public PlayWindowHost {
public:
    explicit WindowPlayHost(TMainForm& form) : f_(form) {}
    bool MidiFileOpen() override {
        // A live-input arrangement counts as an open file even though it has no MIDI file name.
        return !f_.Doc.MidiFileName.empty() || f_.Doc.LiveInputArrangement;
    }
    void OpenDialog() override { f_.btnOpenDlgClick(); }
    bool RenderThreadExists() override { return f_.RenderRunning(); }
    void RequestRenderStop() override { f_.RequestRenderStop(); }
    void PlayStop() override { f_.PlayStop(); }
    bool LiveEngineRunning() override { return f_.Ws.Live != nullptr; }
    void StopLiveEngine() override {
        // The caller must have seen LiveEngineRunning() return true, as Live is used here without
        // a null test. Live MIDI input has its own ending, so the early return keeps the stop and
        // reset below away from it.
        if (f_.Ws.Live->StartMode() == engine::PlayModes::LiveMidiInput) {
            LiveMidiInputOf(f_).EndForPlayRequest();
            return;
        }
        f_.Ws.Live->Stop();
        f_.Ws.Live.reset(); // waits for its thread
    }
    void Sleep(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    // Window events are handled in the middle of a play request here, so form state read before
    // this call may have changed after it.
    void ProcessMessages() override { QCoreApplication::processEvents(); }
    void PostPlayEnded() override { f_.Ws.Transport.PostPlayRequestEnded(); }
    bool OpenLastOption() override { return f_.Ws.Program.OpenLast; }
    void ReopenLastFile() override {
        // OpenFile gets the marker "<<" through the document's name. The marker is not empty, so
        // MidiFileOpen() answers true until OpenFile changes the name.
        f_.Doc.MidiFileName = "<<";
        f_.OpenFile(false, false);
    }
    bool CheckMidiOutForFile() override { return f_.Assignment.CheckMidiOutForFile(); }
    void SetMidiOutPopupTag(int) override {}
    bool ChooseOutputFile() override { return f_.ChooseOutputFile(); }
    // Asked only while the bridge has not answered (its answer sets WmaProbed).
    bool ProbeWmaEncoder() override { return tv::ProbeWmaEncoder(); }
    // A file name alone is not enough: the song object must exist as well.
    bool SongReady() override { return Song().MidiIO != nullptr && MidiFileOpen(); }
    int FocusedTrack() override { return f_.GetFocusedTrack(); }
    void StartRender(bool, bool) override { f_.PlayStart(); }
    void RefreshMuteSolo() override { f_.TrackInfoGrid->Refresh(); }

private:
    TMainForm& f_;
};

// Main-window buttons and menu items are recognized by pointer, the remaining controls by object
// name because the form has no member for them here. Renaming one of those objects turns its
// clicks into Other. A null sender, as in a call from code, gives None.
PlaySender SenderOf(TMainForm& f, QObject* sender) {
    if (!sender) return PlaySender::None;
    if (sender == f.btnPlayToLine) return PlaySender::PlayToLine;
    if (sender == f.btnPlayToFile) return PlaySender::PlayToFile;
    if (sender == f.btnPlayToBoth) return PlaySender::PlayToBoth;
    if (sender == f.PlaytoSpeakers) return PlaySender::MenuPlayToSpeakers;
    if (sender == f.PlaytoFile) return PlaySender::MenuPlayToFile;
    if (sender == f.PlaytoBoth) return PlaySender::MenuPlayToBoth;
    if (sender->objectName() == "btnPlayTestmode") return PlaySender::TestMode;
    if (sender->objectName() == "btnPlaySpeakers") return PlaySender::ListToSpeakers;
    if (sender->objectName() == "btnPlayFiles") return PlaySender::ListToFiles;
    if (sender->objectName() == "cbAutoplay") return PlaySender::ListAutoplay;
    return PlaySender::Other;
}

// Both dialogs receive a pointer to the workspace's AudioOutputChoice, so they work on the stored
// choice itself and not on a copy.
class WindowOutputHost : public OutputChoiceHost {
public:
    explicit WindowOutputHost(TMainForm& form) : f_(form) {}
    // An empty folder becomes the open song's (or the data folder), a missing one the data
    // folder; the file browser's folder is that folder until the browser is wired in.
    bool GetPlayListToFolder() override {
        AudioOutputChoice& out = f_.Ws.Output;
        // The empty case comes before the existence test, because the song's own folder may be
        // gone too; the data folder then replaces it.
        if (out.OutputFolder.empty())
            out.OutputFolder = f_.Doc.MidiFileName.empty() ? Common().DataFolder
                                                           : ExtractFilePath(f_.Doc.MidiFileName);
        if (!DirectoryExists(out.OutputFolder)) out.OutputFolder = Common().DataFolder;
        browser::OutputFolderSetup setup;
        setup.Out = &out;
        setup.Have = Availability();
        setup.IniFileName = Common().IniFileName;
        setup.ArrPath = Common().ArrFolder;
        PlayListHost* list = PlayListHostOf(f_);
        setup.FavouritesChosen = [list] { return list && list->FavouritesSelected(); };
        // This callback and BrowserFolder capture the host, which lives on the stack of
        // ChooseOutputFileForWindow, so they are valid only until that call returns.
        setup.FirstFavourite = [this] { return FirstPlayListEntry(f_); };
        setup.BrowserFolder = [this, &out] {
            // Without an explorer folder the answer is the output folder as it stands when the
            // dialog asks, since out refers to the live object.
            const std::string folder = ExplorerFolder(f_);
            return folder.empty() ? out.OutputFolder : folder;
        };
        return Dialogs().ChooseOutputFolder(setup);
    }
    SaveAudioDialog* ExistingDialog(bool xp) override { return Dialogs().ExistingSaveAudio(xp); }
    SaveAudioDialog& CreateDialog(bool xp) override {
        // ExistingDialog() can hand this dialog out again after the host is gone, so nothing put
        // into the setup refers to the host.
        browser::SaveAudioSetup setup;
        setup.Out = &f_.Ws.Output;
        setup.Have = Availability();
        setup.MidiPath = f_.Ws.Program.MidiPath;
        // Evaluated when the dialog asks, so it describes the song open at that time. A LyricsNote
        // of 255 or more, or no song, means no lyrics.
        setup.SongHasLyrics = [] { return Song().MidiIO && Song().MidiIO->LyricsNote < 255; };
        return Dialogs().CreateSaveAudio(xp, setup);
    }
    bool UseDefaultAudioFolder() override { return f_.Ws.Program.UseDefaultAudioFolder; }
    MainEffectsView MainEffects() override { return {}; } // no effect chains yet

private:
    browser::FormatAvailability Availability() const { return FormatsFound(f_.Ws.Startup); }
    TMainForm& f_;
};

class WindowOpenCurrentHost : public OpenCurrentHost {
public:
    explicit WindowOpenCurrentHost(TMainForm& form) : f_(form) {}
    bool DefaultSoundFontExists() override { return FileExists(f_.Ws.Program.DefSf2FileName); }
    void SetDefSf2FileClick() override { f_.SetDefSf2FileClick(); }
    bool HaveCurrentFile() override {
        return !f_.Doc.MidiFileName.empty() || !f_.Doc.ArrFileName.empty();
    }
    int OpenFile() override { return f_.OpenFile(true, false); }
    void SelectTrackRow(int track) override {
        f_.TrackInfoGrid->SetCurrentGridRow(f_.GetRowForTrack(track));
    }
    void SetActivePage(int page) override {
        // The page number comes straight from a message, so one outside the tabs is ignored: with
        // five pages, both -1 and 5 change nothing.
        if (page >= 0 && page < f_.PageControl1->count()) f_.PageControl1->setCurrentIndex(page);
    }

private:
    TMainForm& f_;
};

// Watches the tool bar's width and sets the large buttons' captions.
class ToolbarWidthFilter : public QObject {
public:
    // The form is the QObject parent and deletes the filter, so f_ stays valid for the filter's
    // life.
    explicit ToolbarWidthFilter(TMainForm& form) : QObject(&form), f_(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) Apply(static_cast<QWidget*>(watched)->width());
        // False passes the event on; true would keep the tool bar from handling its own resize.
        return false;
    }
    void Apply(int width) {
        const ToolbarCaptions c = GridPanelCaptions(width, Common().ScreenScale);
        f_.btnOpenDlg->setText(c.Open);
        // While it plays, the speakers button reads "Stop playing".
        if (f_.btnPlayToLine->property("tag").toInt() != 1)
            f_.btnPlayToLine->setText(c.PlaySpeakers);
    }

private:
    TMainForm& f_;
};

} // namespace

bool ChooseSettingsFileForWindow(ProgramState& app) {
    // A fresh account may lack the XDG data home; it stands for the application-data folder,
    // which always exists, so it is created first.
    const std::string appDataBase = AppDataBaseFolder();
    ForceDirectories(appDataBase);
    const SettingsFileChoice c =
        ChooseSettingsFile(Common().AppFolder, appDataBase, TodayDayCount());
    // The paths are stored even when the choice is unusable, so the caller has to test the return
    // value before relying on them.
    Common().DataFolder = c.DataFolder;
    Common().IniFileName = c.IniFileName;
    app.ProgramFolderIniPath = c.ProgramFolderIniPath;
    app.AppDataIniPath = c.AppDataIniPath;
    app.UseProgramFolderIni = c.UseProgramFolderIni;
    app.ProgramFolderIniUsable = c.ProgramFolderIniUsable;
    // An earlier true is kept: this choice can set the flag but not clear it.
    app.FirstRun = app.FirstRun || c.FirstRun;
    return c.Usable();
}

void ReadStartupSettingsForWindow(Workspace& ws, const MemIniFile& ini) {
    StartupState& s = ws.Startup;
    // Runs first because the settings reader below is given the same StartupState.
    ProbeEncoderLibraries(s);
    ws.WindowSettings = ReadMainWindowSettings(ini, s, ws.Output);
    Options().ReadMidiFromArr = ws.WindowSettings.ReadMidiFromArr;
    s.ComPorts = GetComPorts(SerialPortNames(), ini);
}

void ReadStartFileForWindow(TMainForm& form) {
    const ProgramState& app = form.Ws.Program;
    StartFileInput in;
    if (!app.Arguments.empty()) in.FirstArgument = app.Arguments.front();
    in.OpenLastOption = app.OpenLast;
    // Asks for the keys held at this moment. The modifiers of the last handled event could be out
    // of date, as no key event need have reached the program yet.
    in.ShiftHeld = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    in.MidiFileName = form.Doc.MidiFileName;
    in.ArrFolder = Common().ArrFolder;
    // A cached copy: what ChooseStartFile removes from it does not reach the disk by itself.
    MemIniFile ini(Common().IniFileName);
    const StartFileResult r = ChooseStartFile(in, ini);
    // A missing last file was dropped from the cached settings; drop it from the file too.
    if (!ini.ValueExists("Files", "Last 2"))
        DirectIniFile(Common().IniFileName).DeleteKey("Files", "Last 2");
    if (!r.OverrideFile.empty()) Overrides().OvrFile = r.OverrideFile;
    form.StartedWithFile = r.StartedWithFile;
    // An arrangement takes precedence and clears the MIDI name, so the document does not keep a
    // name from before. With neither name found, the document stays as it was.
    if (!r.ArrFileName.empty()) {
        form.Doc.ArrFileName = r.ArrFileName;
        form.Doc.MidiFileName.clear();
    } else if (!r.MidiFileName.empty()) {
        form.Doc.MidiFileName = r.MidiFileName;
    }
}

// The saved state decides the path: 2 maximizes, 1 minimizes, and 0 goes on to the saved
// coordinates. Other values leave the window as it is. The core count is set before the first
// return, so it is there even when the program is already ending.
void RestoreWindowPlacement(TMainForm& form) {
    form.Ws.Startup.NumCpuCores = static_cast<int16_t>(CPU_Count());
    if (form.Ws.Program.Terminating) return;
    const int state = form.Ws.WindowSettings.WindowState;
    if (state == 2) {
        form.setWindowState(Qt::WindowMaximized);
        return;
    }
    if (state == 1) form.setWindowState(Qt::WindowMinimized);
    const QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    if (!screen || state != 0) return;
    // The width is that of the whole screen, but the height is the available one, which leaves out
    // task bars and similar reserved areas.
    const WindowPlacement p = PlaceSavedWindow(
        DirectIniFile(Common().IniFileName).ReadString("Options", "Window coords"),
        screen->geometry().width(), screen->availableGeometry().height(), Common().ScreenScale);
    if (p.kind == WindowPlacement::Maximize)
        form.setWindowState(Qt::WindowMaximized);
    else if (p.kind == WindowPlacement::Place)
        form.setGeometry(p.Left, p.Top, p.Width, p.Height);
}

void FollowToolbarWidth(TMainForm& form) {
    QWidget* toolbar = form.btnOpenDlg->parentWidget();
    auto* filter = new ToolbarWidthFilter(form);
    toolbar->installEventFilter(filter);
    // Sets the captions for the present width, since no resize event need follow the installation.
    filter->Apply(toolbar->width());
}

void PlayClickForWindow(TMainForm& form, QObject* sender) {
    const PlaySender which = SenderOf(form, sender);
    // In test mode the list's speakers button is not counted as playing to the speakers, so the
    // device test below does not hold it back.
    const bool listToSpeakers =
        which == PlaySender::ListToSpeakers && !form.Ws.Play.TestModeRequested;
    const bool toSpeakers = which == PlaySender::PlayToLine || which == PlaySender::PlayToBoth ||
                            which == PlaySender::MenuPlayToSpeakers ||
                            which == PlaySender::MenuPlayToBoth || listToSpeakers;
    // The device test applies to requests that would start sound on the speakers. While a render
    // exists it is skipped, so the click still reaches PlayClick; so do clicks for files, autoplay
    // and test mode.
    if (toSpeakers && form.Ws.Program.AudioOutputPort == -2 && !form.Ws.Render) {
        MessageDlg(kNoAudioDeviceText, DlgType::Information, mbOK);
        form.Ws.Play.FileSource = 0; // the play list's source choice starts nothing
        return;
    }
    WindowPlayHost host(form);
    PlayClick(which,
              {form.Ws.Play, form.Ws.Startup, form.Ws.Output, host, PlayListHostOf(form),
               SynthRackPlayHostOf(form), PianoRollPlayHostOf(form), SoundManagerPlayHostOf(form)});
}

bool ChooseOutputFileForWindow(TMainForm& form) {
    Workspace& ws = form.Ws;
    // The request is filled from the present state of the window, while the result goes into
    // ws.Output, which is passed separately.
    OutputRequest req;
    req.FileSource = ws.Play.FileSource;
    req.PlayDestination = ws.Play.PlayDestination;
    req.ArrFileName = form.Doc.ArrFileName;
    req.MidiFileName = form.Doc.MidiFileName;
    req.XPMode = ws.Program.XPMode;
    req.AudioFilesPath = ws.Startup.AudioFilesPath;
    req.MidiChnlToVSTBus = form.Doc.MidiChnlToVSTBus;
    req.IniFileName = Common().IniFileName;
    WindowOutputHost host(form);
    return ChooseOutputFile(req, host, ws.Output);
}

void EndOfPlayingForWindow(TMainForm& form) {
    WindowPlayHost host(form);
    EndOfPlayingState({form.Ws.Play, form.Ws.Startup, form.Ws.Output, host, PlayListHostOf(form),
                       SynthRackPlayHostOf(form), PianoRollPlayHostOf(form),
                       SoundManagerPlayHostOf(form)});
}

void PlayStartForWindow(TMainForm& form) {
    // Goes straight to PlayStart, without the sender lookup and the device test of
    // PlayClickForWindow.
    WindowPlayHost host(form);
    PlayStart({form.Ws.Play, form.Ws.Startup, form.Ws.Output, host, PlayListHostOf(form),
               SynthRackPlayHostOf(form), PianoRollPlayHostOf(form), SoundManagerPlayHostOf(form)},
              true);
}

void OpenCurrentForWindow(TMainForm& form, std::uintptr_t wParam, std::intptr_t lParam) {
    WindowOpenCurrentHost host(form);
    // Message parameters are pointer-sized, but the handler takes 32 bits; a page of -1 is still
    // -1 after the cast.
    WMOpenCurrent(static_cast<uint32_t>(wParam), static_cast<int32_t>(lParam), host);
}

} // namespace tv
