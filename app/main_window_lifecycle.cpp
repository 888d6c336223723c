/*
 * Binds the main window to its start-up, hand-over, screen-scale and close routines.
 * PublishAndWatch registers this instance and installs a watcher whose first activation event
 * leads, through a timer, to the deferred start work. A path handed over by another instance comes
 * back as a queued call to WMOpenFromInstance, which offers saves, stops the render and only then
 * opens the song. The close functions each build a short-lived host over the form and pass it to
 * the close routines, which work through that interface. Several entry points return early once
 * Program.Terminating is set.
 */
#include "app/main_window_lifecycle.h"
#include "app/synth_rack/synth_rack_window.h"
#include "app/tracks/track_edit_window.h"

#include "app/main_window.h"
#include "app/main_window_dde.h"
#include "app/modal_dialogs.h"
#include "app/song_files/open_menu.h"
#include "app/startup/instance_handover.h"
#include "app/startup/shut_down.h"
#include "app/startup/start_deferred.h"
#include "app/synth_rack/master_panels.h"
#include "app/tracks/main_window_mixer.h"
#include "app/tracks/mini_all_notes.h"
#include "app/tracks/track_color_menu.h"
#include "app/windows/event_list_windows.h"
#include "app/windows/explorer_windows.h"
#include "app/windows/follow_windows.h"
#include "app/windows/other_options_window.h"
#include "app/windows/piano_roll_windows.h"
#include "app/windows/player_windows.h"
#include "app/windows/playlist_windows.h"
#include "banks/sf2_pool.h"
#include "banks/sfark.h"
#include "browser/ui/explorer_form.h"
#include "core/arrangement_writer.h"
#include "core/common.h"
#include "core/song.h"
#include "core/track_reset.h"
#include "engine/midi_out/serial_comm.h"
#include "options/ui/setup_form.h"
#include "platform/log.h"
#include "platform/ui_host.h"
#include "player/ui/track_list.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <ctime>

namespace tv {
namespace {

// FormActivate and the WaitTimer: the first activation arms the deferred start work 200 ms
// later; screen changes rescale. X or Shift+X anywhere in the window refuses the next close
// (the keys the window sees before its controls).
class LifecycleWatcher : public QObject {
public:
    // The form is the QObject parent, so the watcher is deleted with it and Qt then drops the
    // event filter and the connections.
    explicit LifecycleWatcher(TMainForm& form) : QObject(&form), form_(form) {
        waitTimer_.setSingleShot(true);
        waitTimer_.setInterval(200);
        connect(&waitTimer_, &QTimer::timeout, this, [this] { WaitTimerTimer(); });
        // The filter sits on the application because key events go to the focused control; a
        // filter on the form alone would miss keys typed in its children.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* widget = qobject_cast<QWidget*>(watched);
            const auto* key = static_cast<QKeyEvent*>(event);
            // The keypad flag is masked out so that it does not count as a modifier. Ctrl+X or
            // Alt+X still differs from both accepted values and leaves CannotClose alone.
            const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
            // Receivers that are not widgets, such as the QWindow that gets the key first, give a
            // null cast and are passed over. isAncestorOf stops at window borders, so keys typed
            // in a separate dialog owned by the form do not count.
            if (widget && (widget == &form_ || form_.isAncestorOf(widget)) &&
                key->key() == Qt::Key_X &&
                (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier))
                form_.CannotClose = true;
            // Returning false lets the key travel on, so an X typed in an edit field still arrives
            // there.
            return false;
        }
        // Without activatedOnce_, each return to the window would start the timer again and add
        // another screenChanged connection.
        if (watched == &form_ && event->type() == QEvent::WindowActivate && !activatedOnce_) {
            activatedOnce_ = true;
            waitTimer_.start();
            WatchScreen();
        }
        return false;
    }

private:
    void WaitTimerTimer() {
        // The program may have begun to terminate during the 200 ms, and then the start work is
        // skipped.
        if (form_.Ws.Program.Terminating) return;
        RunDeferredStartWork(Common().IniFileName, TodayDayCount(std::time(nullptr)),
                             form_.Ws.Program.FirstRun, DeferredStartHooks());
    }
    void WatchScreen() {
        QWindow* window = form_.windowHandle();
        // A widget has a window handle only once its native window exists, which is why this is
        // called from the first activation and not from the constructor.
        if (!window) return;
        connect(window, &QWindow::screenChanged, this, [this](QScreen* screen) {
            // The new screen's value is applied at once, because that screen's own signal fires
            // only when its value changes later.
            if (screen) DpiChanged(screen->logicalDotsPerInch());
            WatchDpiOf(screen);
        });
        WatchDpiOf(window->screen());
    }
    void WatchDpiOf(QScreen* screen) {
        // The link to the previous screen is cut first, so a change on a screen the window has
        // left no longer rescales it.
        disconnect(dpiConnection_);
        if (screen)
            dpiConnection_ = connect(screen, &QScreen::logicalDotsPerInchChanged, this,
                                     [this](qreal dpi) { DpiChanged(dpi); });
    }
    void DpiChanged(double dpi) {
        // With ScreenScale at 1.5, a report of 144 dpi gives 144 / 96 = 1.5 and ends here without
        // a message, while 120 dpi gives 1.25 and goes on.
        if (form_.Ws.Program.Terminating || dpi / 96.0 == Common().ScreenScale) return;
        FormBeforeMonitorDpiChanged(dpi);
        FormAfterMonitorDpiChanged();
    }

    TMainForm& form_;
    QTimer waitTimer_;
    bool activatedOnce_ = false;
    QMetaObject::Connection dpiConnection_;
};

// The close steps bound to the main window; windows that have not landed are left out.
class MainWindowShutDown : public ShutDownHost {
public:
    explicit MainWindowShutDown(TMainForm& form) : form_(form) {}

    bool Terminating() override { return form_.Ws.Program.Terminating; }
    bool SoundFontEditorFreed() override { return MainWindowLifecycleHooks().FreeSoundFonts(); }
    bool SaveMidiFileIfChanged() override { return form_.SaveMidiFileIfChanged(); }
    // A plugin that reports a change counts as a changed arrangement even when the document's own
    // flag is clear.
    bool ArrangementChanged() override {
        return form_.Doc.ArrChanged || form_.DocHost.PluginsHost().VSTHasChanged();
    }
    bool HasSongWithTracks() override {
        return !form_.Doc.MidiFileName.empty() && Song().NumTracks > 0;
    }
    bool SaveArr() override {
        return tv::SaveArr(SaveSender::None, form_.Doc, form_.Settings, form_.DocHost);
    }
    bool ArrangementInUse() override { return form_.Doc.HasArrangement; }
    void SaveBrowserSetup() override {
        // ExplorerOf can give null, and then there is no setup to save.
        if (browser::TExplorerForm* explorer = ExplorerOf(form_)) explorer->SaveSetup();
    }
    void SaveDefaultOptions() override { form_.DocHost.SectionsHost().SaveDefaultOptions(); }
    // The live engine is stopped and released here directly. PlayStop then handles the song render
    // and returns at once if there is none.
    void StopEngines() override {
        if (form_.Ws.Live) {
            form_.Ws.Live->Stop();
            form_.Ws.Live.reset(); // waits for its thread
        }
        form_.PlayStop();
    }
    void FocusTrackGrid() override {
        form_.PageControl1->setCurrentWidget(form_.tabTracksInfo);
        form_.TrackInfoGrid->setFocus();
    }

    void SetBusy(bool busy) override { Ui().SetBusy(busy); }
    void SaveKnowSf2FolderFiles() override { MainWindowLifecycleHooks().SaveKnowSf2FolderFiles(); }
    void StopDdeServer() override { form_.Dde.reset(); }
    // Without the tv:: prefix the name would find this member and recurse without end; the same
    // holds for RemoveExtractedFiles.
    void RemoveInstanceMarker() override { tv::RemoveInstanceMarker(); }
    bool PlaylistChanged() override { return MainWindowLifecycleHooks().PlaylistChanged(); }
    void SavePlaylist() override { MainWindowLifecycleHooks().SavePlaylist(); }
    void RemoveExtractedFiles() override { tv::RemoveExtractedFiles(); }
    void FreeComPorts() override { tv::FreeComPorts(Song()); }
    void ClearEventIndex() override { tv::ClearEventIndex(form_); }
    // Gathers the closing state by reading the live windows, so it has to run while they and the
    // document still exist.
    CloseSettings CollectSettings() override {
        CloseSettings s;
        s.MidiPath = form_.Ws.Program.MidiPath;
        // The codes are 0 normal, 1 minimised, 2 maximised. Minimised is tested first because Qt
        // can report both states together, so a maximised window that was then minimised gives 1.
        s.WindowState = form_.isMinimized() ? 1 : form_.isMaximized() ? 2 : 0;
        // geometry() leaves out the window frame, so Top and Left give the corner of the client
        // area, not of the title bar.
        const QRect place = form_.geometry();
        s.Top = place.top();
        s.Left = place.left();
        s.Width = place.width();
        s.Height = place.height();
        s.ScreenScale = Common().ScreenScale;
        s.ArrFileName = form_.Doc.ArrFileName;
        s.MidiFileName = form_.Doc.MidiFileName;
        s.PreviewPlaying = form_.DocHost.PlaybackHost().PreviewPlaying(form_.Doc.MidiFileName);
        s.FocusedTrack = form_.GetFocusedTrack();
        s.Floating[0] = SynthRackPlace(form_);
        s.SynthRack = SynthRackCloseValues(form_);
        s.Floating[1] = TrackEditPlace(form_);
        s.MutedCCs = TrackEditMutedControllers(form_);
        s.Floating[2] = VuMetersPlace(form_);
        s.Floating[3] = OtherOptionsPlace(form_);
        s.LyricsVisible = LyricsVisible(form_);
        // The field keeps its initial value when no setup form is found; the MiniPianoroll field
        // below follows the same pattern.
        if (form_.Windows.Get<TSetupForm1>()) s.AssignToAll = form_.Ws.Options.AssignToAll;
        const MainWindowMixer& mixer = MixerOf(form_);
        s.Mixer = CloseSettings::MixerPanel{mixer.MixerPanelHidden(), mixer.MixerPanelWidth()};
        s.UserMixerValues = mixer.User.Values;
        if (const auto* mini = form_.findChild<TMiniAllNotes*>("paAllNotes"))
            s.MiniPianoroll = CloseSettings::MiniAllNotes{mini->btnMiniPianoroll->isChecked(),
                                                          mini->height(), mini->RangeOnly};
        s.CurrentPage = form_.PageControl1->currentIndex();
        s.PlayList = PlayListCloseValues(form_);
        s.EventsListWidth = EventListCloseWidth(form_);
        s.MostRecentItems = OpenMenuOf(form_).MostRecentItems();
        s.ShowDarkKeys = PianoRollDarkKeys(form_);
        s.NewColors = TrackColorMenuOf(form_).NewColors();
        // TrackColors is filled only when NewColors is set, so a reader has to look at both fields
        // together.
        if (s.NewColors) s.TrackColors = TrackColorMenuOf(form_).Colors();
        return s;
    }
    void ReleaseTracks() override {
        if (!form_.Doc.MidiFileName.empty()) FreeTracks(form_.DocHost);
    }
    void FreeBanks() override { Sf2Pool().Clear(); }
    // Song() itself stays and only its MidiIO goes; PlayStart refuses to start once that is null.
    void FreeSong() override { Song().MidiIO.reset(); }
    void FreeMarkers() override { EmptyMarkerList(); }

private:
    TMainForm& form_;
};

} // namespace

// The local static is built on the first call, so hooks can be installed without depending on the
// order in which globals are initialised. The reference lets an assignment replace a default for
// the whole program.
LifecycleHooks& MainWindowLifecycleHooks() {
    static LifecycleHooks hooks;
    return hooks;
}

void PublishAndWatch(TMainForm& form) {
    if (form.Ws.Program.Terminating) return;
    // The server's thread hands each file to the window thread; the window's destructor
    // removes the server before it goes.
    const bool published = PublishInstance([&form](const std::string& path) {
        // The path is copied into the queued lambda because the caller's reference may be gone
        // when it runs. With the form as context, Qt drops the call if the form is destroyed
        // first.
        QMetaObject::invokeMethod(
            &form,
            [&form, path] {
                RunOutsideModalDialogs(form, [&form, path] { WMOpenFromInstance(form, path); });
            },
            Qt::QueuedConnection);
    });
    // A failed registration is only logged; the window is still watched, so the deferred start
    // work and rescaling go on without it.
    if (!published) ods("Another instance holds \"TonvaleHandle\"");
    new LifecycleWatcher(form);
}

void HandOverAtExit(const ProgramState& program) {
    RemoveInstanceMarker();
    const std::vector<std::string>& args = program.Arguments;
    // Only the first argument is handed over. Calling front() on an empty vector is undefined, so
    // no arguments gives an empty path.
    HandOverToRunningInstance(args.empty() ? std::string() : args.front());
}

void WMOpenFromInstance(TMainForm& form, const std::string& path) {
    // Handling pending events can let a termination begin, so Terminating is tested after this
    // call, not before it.
    Ui().ProcessMessages();
    const std::string file = HandedOverSong(path);
    if (file.empty() || form.Ws.Program.Terminating) return;
    // Changed data are offered for saving first, as every command that replaces the song.
    if (!form.SaveMidiFileIfChanged() ||
        !SaveArr(SaveSender::None, form.Doc, form.Settings, form.DocHost))
        return;
    // The render reads the track table that the open replaces.
    form.PlayStop();
    // The names change only after both saves, which work on the document under its old names.
    // Clearing ArrFileName keeps the previous arrangement from staying paired with the new song.
    form.Doc.MidiFileName = file;
    form.Doc.ArrFileName.clear();
    ods("WMOpenFromInstance: " + file);
    form.OpenFile(true, false);
    // raise and activateWindow do not restore a minimised window, so it is shown normally first.
    if (form.isMinimized()) form.showNormal();
    form.raise();
    form.activateWindow();
}

void FormBeforeMonitorDpiChanged(double newDpi) {
    // 96 dpi is scale 1, so 120 dpi stores 120 / 96 = 1.25, the value that DpiChanged compares
    // later reports with.
    Common().ScreenScale = static_cast<float>(newDpi / 96.0);
    Create_aX();
}

void FormAfterMonitorDpiChanged() {
    MessageDlg("The resolution of your display has changed. Tonvale2 has adopted, but some drawn "
               "items may still be out of sync. If so, quit and restart the program.",
               DlgType::Information, mbOK);
    // The message box returns only when it is answered, so the piano roll's handler runs after the
    // user has dismissed it.
    MainWindowLifecycleHooks().PianoRollShow();
}

void AdjustSidePanels(const ProgramState& program, const QTableView& grid, QWidget* standardMixer,
                      QWidget* extendedMixer) {
    // Without the standard mixer nothing moves, the extended one included, because the standard
    // mixer's parent supplies the coordinates.
    if (program.Terminating || !standardMixer) return;
    // The grid's first track row is the view's row 0 (the header is apart from the rows).
    const QPoint rowTop = grid.viewport()->mapToGlobal(QPoint(0, grid.rowViewportPosition(0)));
    // Grid and mixer have different parents, so the row's position goes through screen coordinates
    // into the page's own. A row at y = 120 in the page with a3 at 3 gives a top of 117.
    QWidget* page = standardMixer->parentWidget();
    const int top = (page ? page->mapFromGlobal(rowTop).y() : rowTop.y()) - ScaledPixels().a3;
    standardMixer->move(standardMixer->x(), top);
    standardMixer->setProperty("Tag", top);
    // The same top fits only if the extended mixer shares the standard mixer's parent.
    if (extendedMixer) extendedMixer->move(extendedMixer->x(), top);
}

bool MainFormCloseQuery(TMainForm& form) {
    // The host holds nothing but a reference to the form, so each close function can build its own
    // and drop it on return.
    MainWindowShutDown host(form);
    return FormCloseQuery(form.CannotClose, host);
}

void MainFormStopEngines(TMainForm& form) {
    MainWindowShutDown host(form);
    StopEnginesForClose(host);
}

void MainFormClose(TMainForm& form) {
    MainWindowShutDown host(form);
    FormClose(form.Ws.Program.Terminating, Common().IniFileName, host);
}

} // namespace tv
