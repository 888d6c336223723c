/*
 * Creates the play-list page in the main window's files tab and connects it in both directions.
 * The page acts on the program through AppPlayListWindow, which opens songs, starts and stops
 * plays and shows dialogs, while the play request sees the page through AppPlayListHost.
 * JoinMainWindow points hooks shared by other windows at the page and sets most of them back when
 * it is destroyed. Both adapters belong to the page, and its first setup waits until the main
 * window is shown.
 */
#include "app/windows/playlist_windows.h"

#include "app/file_drops.h"
#include "app/hosts/dialog_service.h"
#include "app/looks/color_looks.h"
#include "app/main_pages.h"
#include "app/main_window.h"
#include "app/main_window_lifecycle.h"
#include "app/song_files/open_menu.h"
#include "app/startup/play_request.h"
#include "app/startup_hooks.h"
#include "app/synth_rack/page_float_commands.h"
#include "app/synth_rack/synth_form.h"
#include "app/synth_rack/synth_pages.h"
#include "app/tray_transport.h"
#include "app/windows/batch_windows.h"
#include "app/windows/explorer_windows.h"
#include "browser/playlist_build.h"
#include "browser/ui/explorer_form.h"
#include "browser/ui/playlist_frame.h"
#include "core/arrangement_writer.h"
#include "core/common.h"
#include "core/document_host.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {
namespace {

using browser::PlayListSender;
using browser::TPlaylistFrame;

TPlaylistFrame* Frame(TMainForm& main) {
    return main.Windows.Get<TPlaylistFrame>();
}

QWidget* FilesTab(TMainForm& main) {
    return main.PageControl1->widget(kFilesPage);
}

// Gathers the output options and folders from which the file name of a rendered song is derived.
PlayListOutputRule OutputRuleOf(TMainForm& main) {
    const AudioOutputChoice& out = main.Ws.Output;
    PlayListOutputRule rule;
    // Songs already rendered are skipped only for a destination above pdSpeakers that is not the
    // level test, and only when the option is on. Playing to the speakers never skips for this
    // reason.
    rule.SkipRendered = main.Ws.Play.PlayDestination > pdSpeakers &&
                        main.Ws.Play.PlayDestination != pdLevelTest && out.SkipConverted;
    rule.OutputFormat = out.OutputFormat;
    rule.DestFolderType = out.DestFolderType;
    rule.ArrPath = Common().ArrFolder;
    rule.OutputFolder = out.OutputFolder;
    rule.DataFolder = Common().DataFolder;
    return rule;
}

// The main window as the page's runs and commands see it.
class AppPlayListWindow : public QObject, public browser::PlayListMainWindow {
public:
    // No parent is set here, because the frame that will own this object needs it in its own
    // constructor; MakeFrame sets the parent right afterwards.
    explicit AppPlayListWindow(TMainForm& main) : f_(main) {}

    std::string MidiFileName() override { return f_.Doc.MidiFileName; }
    std::string ArrFileName() override { return f_.Doc.ArrFileName; }
    // Only the two names in the document change; nothing is loaded until OpenFile is called.
    void SetSongFiles(const std::string& midi, const std::string& arr) override {
        f_.Doc.MidiFileName = midi;
        f_.Doc.ArrFileName = arr;
    }
    int OpenFile(bool noMessages) override { return f_.OpenFile(noMessages, false); }
    bool SaveArr() override {
        return tv::SaveArr(SaveSender::None, f_.Doc, f_.Settings, f_.DocHost);
    }
    bool OpenButtonEnabled() override { return f_.btnOpenDlg->isEnabled(); }
    void SetActivePage(int page) override {
        // A page number outside the tab control's range is ignored, so the current page stays.
        if (page >= 0 && page < f_.PageControl1->count()) f_.PageControl1->setCurrentIndex(page);
    }
    void PlayClick(PlayListSender sender) override {
        TPlaylistFrame* frame = Frame(f_);
        // The control passed on tells btnPlayClick which button asked. The main window's own
        // button stands in when the sender is neither of the page's two or the page does not
        // exist.
        QObject* control = f_.btnPlayToLine;
        if (frame && sender == PlayListSender::ToSpeakers) control = frame->btnPlaySpeakers;
        if (frame && sender == PlayListSender::ToFiles) control = frame->btnPlayFiles;
        f_.btnPlayClick(control);
    }
    void PlayStart(uint8_t destination) override {
        // The destination is stored before the name is made, since OutputRuleOf reads it to decide
        // on skipping. Both must be in place before the play starts.
        f_.Ws.Play.PlayDestination = destination;
        // Each song of a run to files gets its own output file.
        if (destination == pdFile || destination == pdBoth)
            f_.Ws.Output.AudioFileName = PlayListOutputName(f_.Doc.MidiFileName, OutputRuleOf(f_));
        PlayStartForWindow(f_);
    }
    void PlayStop() override { f_.PlayStop(); }
    bool IsPlaying() override { return f_.Ws.Play.Playing; }
    bool RenderRunning() override { return f_.RenderRunning(); }
    bool AppClosing() override { return f_.Ws.Program.Terminating; }
    // Reads the request and clears it in one step, so one press of the previous button is acted on
    // once.
    bool TakePlayPrev() override { return std::exchange(f_.Ws.Play.PlayPrev, false); }
    void SetPlayPrev() override { f_.Ws.Play.PlayPrev = true; }
    uint8_t WhatToPlay() override { return f_.Ws.Play.FileSource; }
    void SetWhatToPlay(uint8_t source) override { f_.Ws.Play.FileSource = source; }
    uint8_t PlayDestination() override { return f_.Ws.Play.PlayDestination; }
    bool LevelTestPlay() override { return f_.Ws.Play.TestModeRequested; }
    void SetLevelTestPlay(bool on) override { f_.Ws.Play.TestModeRequested = on; }
    // A hidden window counts as being in the tray only when there is a tray icon.
    bool HiddenInTray() override { return Tray() && !f_.isVisible(); }
    void SetTrayHint(const std::string& text) override {
        if (QSystemTrayIcon* icon = Tray()) icon->setToolTip(QString::fromStdString(text));
    }
    PlayListOutputRule OutputRule() override { return OutputRuleOf(f_); }
    std::optional<std::vector<std::string>> ChooseSongFiles(const std::string& caption) override {
        return Dialogs().ChooseSongFiles(caption);
    }
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& start) override {
        return Dialogs().ChooseFolder(title, start);
    }
    std::optional<std::string> OpenListFile(const std::string& start) override {
        std::string chosen =
            Ui().OpenFileDialog("Open Favorites List", "Favorites List files|*.playlist", start);
        // The dialog gives an empty name when nothing was chosen; callers get that as no value.
        if (chosen.empty()) return std::nullopt;
        return chosen;
    }
    std::optional<std::string> SaveListFile(const std::string& start) override {
        return Dialogs().SaveFileName("Save Favorites List", "Favorites List files|*.playlist",
                                      start);
    }

private:
    // The tray object is searched for by name at each call, and the result is null when there is
    // none.
    QSystemTrayIcon* Tray() {
        auto* tray = f_.findChild<TrayTransport*>("TrayTransport");
        return tray ? tray->Icon() : nullptr;
    }
    TMainForm& f_;
};

// The play request's view of the page.
class AppPlayListHost : public QObject, public PlayListHost {
public:
    // The page is the parent, so this view cannot outlive it; the object name is what
    // PlayListHostOf searches for.
    AppPlayListHost(TMainForm& main, TPlaylistFrame& frame)
        : QObject(&frame), f_(main), frame_(frame) {
        setObjectName("PlayListHost");
    }
    // The run is an optional held by the page: having a value means a run exists, and FreePlayList
    // ends it by clearing the value.
    bool PlayListRunning() override { return frame_.PlayList1.has_value(); }
    void FreePlayList() override { frame_.PlayList1.reset(); }
    void EnablePlayListButtons(bool enabled) override { frame_.EnablePlayListButtons(enabled); }
    void EnableNextSongButtons(bool enabled) override {
        frame_.btnNextSong->setEnabled(enabled);
        frame_.btnPrevSong->setEnabled(enabled);
    }
    bool FilesPageActive() override { return f_.PageControl1->currentIndex() == kFilesPage; }
    bool FavouritesSelected() override { return frame_.rbPlayFavList->isChecked(); }
    bool OnlyCurrentFileSelected() override { return frame_.rbPlayFileOpen->isChecked(); }
    bool BuildPlayList(uint8_t fileSource) override {
        // Source 1 is the favourites list, the same number PlayListCloseValues writes for it; any
        // other value builds the run from the folder.
        return fileSource == 1 ? frame_.BuildPlayList() : frame_.hooks.BuildFolderPlayList();
    }
    void PostPlayTheList() override {
        // Posting lets the current call finish before the page receives the event from the event
        // loop. Qt takes over the event and deletes it.
        QCoreApplication::postEvent(&frame_, new QEvent(QEvent::Type(browser::kPlayTheListEvent)));
    }

private:
    TMainForm& f_;
    TPlaylistFrame& frame_;
};

void Float(TMainForm& main, TPlaylistFrame& frame) {
    if (frame.isWindow()) return;
    // The size is taken before the page is lifted out, as the new parent may change it. The
    // floating window is at least 700 by 450: a page of 500 by 600 becomes 700 by 600.
    const QSize size = frame.size();
    LiftOutOfPage(FilesTab(main), &frame, main);
    frame.setWindowTitle("Files / Folders");
    frame.resize(size.expandedTo(QSize(700, 450)));
    frame.show();
    frame.raise();
}

// The main window's hooks that rest until the page exists; they rest again when it goes.
void JoinMainWindow(TMainForm& main, TPlaylistFrame& frame) {
    FileDrops().AddToPlayList = [&frame](const std::vector<std::string>& files) {
        frame.AddFiles(files);
    };
    LifecycleHooks& life = MainWindowLifecycleHooks();
    life.PlaylistChanged = [&frame] { return frame.PlaylistHasChanged; };
    life.SavePlaylist = [&frame] { frame.btnSavePlayListClick(); };
    MainPageFloats().FloatPlayList = [&main, &frame] { Float(main, frame); };
    MainPagesHooks().PlayListPlay = [&frame] {
        // False tells the caller that no play was started, because the page's own button is
        // disabled at the moment.
        if (!frame.btnPlaySpeakers->isEnabled()) return false;
        frame.btnPlaySpeakersClick();
        return true;
    };
    OpenMenuOf(main).hooks.RemoveFromPlayList = [&frame](const std::string& path) {
        frame.RemoveEntry(path);
    };
    if (auto* rack = main.Windows.Get<TSynthForm>())
        rack->hooks.PlayNextSong = [&frame] { frame.btnPlaySpeakersClick(); };
    // The hooks are shared by the program and their lambdas refer to the page. Each one named here
    // gets the value of a freshly made hooks object, so a later call finds the resting behaviour
    // and not a destroyed page.
    QObject::connect(&frame, &QObject::destroyed, [] {
        FileDrops().AddToPlayList = FileDropHooks{}.AddToPlayList;
        const LifecycleHooks rest;
        MainWindowLifecycleHooks().PlaylistChanged = rest.PlaylistChanged;
        MainWindowLifecycleHooks().SavePlaylist = rest.SavePlaylist;
        MainPageFloats().FloatPlayList = MainPageFloatHooks{}.FloatPlayList;
        MainPagesHooks().PlayListPlay = MainPageHooks{}.PlayListPlay;
    });
}

// Init and the source choice at the main window's first showing.
class FirstShow : public QObject {
public:
    FirstShow(TMainForm& main, TPlaylistFrame& frame) : QObject(&frame), frame_(frame) {
        // Watches the main window's events until its first showing; as a child of the page, this
        // object goes with it, and Qt then drops the filter.
        main.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !done_) {
            // The flag is set before Init, so a second show event raised during the setup cannot
            // start it again.
            done_ = true;
            watched->removeEventFilter(this);
            frame_.Init();
            frame_.ChooseSourceAtShow();
        }
        // False lets the event go on to the main window, which still has to handle its own
        // showing.
        return false;
    }

private:
    TPlaylistFrame& frame_;
    bool done_ = false;
};

// The order matters: the adapter exists before the frame, the frame before its hooks, and the
// shared hooks and the first-show watcher come last, when the page is complete.
TPlaylistFrame* MakeFrame(TMainForm& main) {
    auto* window = new AppPlayListWindow(main);
    browser::PlayListFolders folders{main.Ws.Program.DocFolder, Common().DataFolder,
                                     Common().AppFolder, main.Ws.Program.MidiPath,
                                     Common().IniFileName};
    QWidget* tab = FilesTab(main);
    // The tab gets a layout only when it has none, since a widget can hold just one.
    if (!tab->layout()) new QVBoxLayout(tab);
    tab->layout()->setContentsMargins(0, 0, 0, 0);
    auto* frame = new TPlaylistFrame(*window, std::move(folders), tab);
    window->setParent(frame); // it goes with the page it serves
    DockIntoPage(tab, frame);
    new AppPlayListHost(main, *frame);
    frame->hooks.HighlightInBrowser = [&main](const std::string& path) {
        browser::TExplorerForm* browser = ExplorerOf(main);
        // True only when a visible browser found and selected the file.
        return browser && browser->isVisible() && browser->SelectFile(path);
    };
    frame->hooks.DockBack = [&main, frame] { DockIntoPage(FilesTab(main), frame); };
    // The file browser in the page's files panel builds and shows the folder runs.
    frame->hooks.FolderListEmpty = [&main] {
        const browser::TExplorerForm* browser = ExplorerOf(main);
        // A missing browser counts as an empty folder list.
        return !browser || browser->ListedPaths().empty();
    };
    frame->hooks.BuildFolderPlayList = [&main] { return ExplorerBuildPlayList(main); };
    frame->hooks.EnableBrowserToolbar = [&main](bool enabled) {
        if (browser::TExplorerForm* browser = ExplorerOf(main)) browser->EnableToolBar(enabled);
    };
    frame->hooks.SetBrowserAutoStart = [&main](bool down) {
        if (browser::TExplorerForm* browser = ExplorerOf(main)) browser->SetAutoStart(down);
    };
    frame->SetShowAdvancedPlaylist([&main] { ShowAdvancedPlaylist(main); });
    ColorLooks& looks = main.Ws.Looks;
    const auto recolour = [frame](const ColorLook& look) {
        // A look that is a style carries no colour scheme for the page, so it leaves the page's
        // colours alone.
        if (!look.IsStyle()) frame->SetColorScheme(look.Index);
    };
    // Applied once by hand, because the signal connected next reports only later changes.
    recolour(looks.Current());
    QObject::connect(&looks, &ColorLooks::lookChanged, frame, recolour);
    JoinMainWindow(main, *frame);
    new FirstShow(main, *frame);
    return frame;
}

} // namespace

void InstallPlayListWindows(TMainForm& main) {
    main.Windows.Register<TPlaylistFrame>("TPlaylistFrame",
                                          [](Workspace&, TMainForm& m) { return MakeFrame(m); });
}

TPlaylistFrame* PlayListFrameOf(TMainForm& main) {
    return Frame(main);
}

PlayListHost* PlayListHostOf(TMainForm& main) {
    TPlaylistFrame* frame = Frame(main);
    if (!frame) return nullptr;
    // The host class has no Q_OBJECT macro, so it cannot be searched for by type; it is found by
    // its object name and then cast. The cast gives null if nothing was found.
    return dynamic_cast<AppPlayListHost*>(frame->findChild<QObject*>("PlayListHost"));
}

bool PlayListRunning(TMainForm& main) {
    // True from the moment the list is built, not only while a song sounds.
    const TPlaylistFrame* frame = Frame(main);
    return frame && frame->PlayList1.has_value();
}

std::string FirstPlayListEntry(TMainForm& main) {
    const TPlaylistFrame* frame = Frame(main);
    if (!frame || frame->lbPlayList->count() == 0) return {};
    return frame->lbPlayList->item(0)->text().toStdString();
}

std::optional<CloseSettings::Playlist> PlayListCloseValues(TMainForm& main) {
    const TPlaylistFrame* frame = Frame(main);
    if (!frame) return std::nullopt;
    CloseSettings::Playlist p;
    p.RememberFileSource = frame->cbRememberChoice->isChecked();
    // The source is stored as 0 for the open file, 1 for the favourites and 2 when neither button
    // is checked.
    p.FileSource = frame->rbPlayFileOpen->isChecked()  ? 0
                   : frame->rbPlayFavList->isChecked() ? 1
                                                       : 2;
    p.FavoritesHeight = frame->FavoritesHeight();
    return p;
}

} // namespace tv
