/*
 * Places the file browser in the main window's files page and supplies the callbacks by which it
 * reads and drives the program. The first showing of the page runs CreateExplorer, which gets its
 * callbacks from HostFor and, where a play list frame exists, from JoinPlayList. The other
 * functions find the browser by searching the main window's children, so before that first showing
 * they give null, an empty string or false.
 */
#include "app/windows/explorer_windows.h"

#include "app/main_pages.h"
#include "app/main_window.h"
#include "app/song_files/open_menu.h"
#include "app/windows/playlist_windows.h"
#include "browser/ui/explorer_form.h"
#include "browser/ui/playlist_frame.h"
#include "core/arrangement_cache.h"
#include "core/arrangement_writer.h"
#include "core/common.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {
namespace {

// The play list page around the browser: its boxes, its list and its runs.
void JoinPlayList(TMainForm& main, browser::ExplorerHost& host) {
    browser::TPlaylistFrame* frame = PlayListFrameOf(main);
    // Without the frame the host keeps what HostFor gave it, and the callbacks set below stay at
    // their ExplorerHost defaults.
    if (!frame) return;
    host.AutoplayEnabled = [frame] { return frame->cbAutoplay->isEnabled(); };
    host.Autoplay = [frame] { return frame->cbAutoplay->isChecked(); };
    // The box is clicked, not set, so that its click handlers run as they do for the user. The
    // comparison is needed because a click toggles: asking for on while the box is already on
    // would turn it off.
    host.SetAutoplay = [frame](bool on) {
        if (frame->cbAutoplay->isChecked() != on) frame->cbAutoplay->click();
    };
    host.KeepVisible = [frame] { return frame->cbKeepVisible->isChecked(); };
    host.PlayOrder = [frame] { return frame->PlayingOrder(); };
    host.IncludeSubFolders = [frame] { return frame->cbPlaySubFolders->isChecked(); };
    host.AddToPlayList = [frame](const std::vector<std::string>& entries) {
        frame->AddFiles(entries);
    };
    host.AddSong = [frame](std::vector<std::string>& list, const std::string& song) {
        frame->AddSongTo(list, song);
    };
    host.GoodList = [frame](std::vector<std::string>& list) { return frame->GoodFolderList(list); };
    host.StartRun = [frame](std::vector<std::string>& list) { frame->StartFolderRun(list); };
}

browser::ExplorerHost HostFor(TMainForm& main) {
    browser::ExplorerHost host;
    host.MidiFileName = [&main] { return main.Doc.MidiFileName; };
    host.ArrFileName = [&main] { return main.Doc.ArrFileName; };
    host.FindArrFile = [](const std::string& midi) { return FindArrFile(midi); };
    host.RenderRunning = [&main] { return main.RenderRunning(); };
    host.StopRender = [&main] { main.btnPlayClick(main.btnPlayToLine); };
    host.OpenDlgEnabled = [&main] { return main.btnOpenDlg->isEnabled(); };
    host.SaveMidiFileIfChanged = [&main] { return main.SaveMidiFileIfChanged(); };
    host.SaveArr = [&main] {
        return SaveArr(SaveSender::None, main.Doc, main.Settings, main.DocHost);
    };
    host.ArrChanged = [&main] { return main.Doc.ArrChanged; };
    // The names are stored first because OpenFile is given flags but no path. Clearing the
    // arrangement name keeps the previous song's arrangement from being taken along with the new
    // MIDI file.
    host.OpenSong = [&main](const std::string& path, bool noMessages) {
        main.Doc.MidiFileName = path;
        main.Doc.ArrFileName.clear();
        return main.OpenFile(noMessages, false);
    };
    host.SetReadArrData = [&main](bool read) { main.Doc.ReadArrData = read; };
    host.EnableButtons = [&main] { main.EnableButtons1(0, false); };
    host.ShowTrackPage = [&main] { main.PageControl1->setCurrentIndex(kTracksPage); };
    // The play list's autoplay box is the sender when the page has one: it plays the open song,
    // where the play button on the files page would play the page's list. A preview plays its
    // song the same way.
    host.PlayAutoplay = [&main] {
        // Looked up by object name at each call, with btnPlayToLine as the sender when no such box
        // is found.
        QObject* autoplay = main.findChild<QObject*>("cbAutoplay");
        main.btnPlayClick(autoplay ? autoplay : main.btnPlayToLine);
    };
    // Copies the callable as it is at this point; assigning another one to PlayAutoplay later
    // would leave PlayPreview unchanged.
    host.PlayPreview = host.PlayAutoplay;
    host.FolderRunRendering = [&main] {
        return main.Ws.Play.FileSource == 2 && main.RenderRunning();
    };
    host.StatusText = [&main](const std::string& text) {
        main.StatusPanel0->setText(QString::fromStdString(text));
    };
    // Reads the stored setting from the ini file at each call, with false when the entry is
    // absent. It stays in force only without a play list frame, since JoinPlayList puts the check
    // box in its place.
    host.Autoplay = [] {
        return MemIniFile(Common().IniFileName).ReadBool("Files", "Playlist autoplay", false);
    };
    // Has to follow the assignment above, or the stored value would win over the box the user
    // sees.
    JoinPlayList(main, host);
    return host;
}

// Made once, at the first activation of the files page.
void CreateExplorer(TMainForm& main, QWidget* filesPanel) {
    // Both variants are handled as TExplorerForm, which is why the search in ExplorerOf finds
    // either of them.
    browser::TExplorerForm* form = main.Ws.Program.XPMode
                                       ? new browser::TExplorerXPForm(HostFor(main), filesPanel)
                                       : new browser::TExplorerForm(HostFor(main), filesPanel);
    auto* layout = qobject_cast<QVBoxLayout*>(filesPanel->layout());
    if (!layout) {
        layout = new QVBoxLayout(filesPanel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // The stretch factor of 1 lets the browser take the spare height from items that have none.
    layout->addWidget(form, 1);
    form->show();
    // The saved folder comes first, so that the open song's folder can replace it below and it
    // remains as the fallback.
    form->GetSavedFolder(Common().DataFolder);
    // The arrangement's path is preferred to the MIDI file's. With both names empty, no further
    // folder is chosen.
    const std::string& song =
        !main.Doc.ArrFileName.empty() ? main.Doc.ArrFileName : main.Doc.MidiFileName;
    if (!song.empty()) form->GoToFolder(ExtractFilePath(song));
}

} // namespace

void InstallExplorer(TMainForm& main) {
    MainPagesHooks().FilesPageShown = [&main] {
        // The page can be shown many times; a browser that exists is kept, so this also prevents a
        // second one.
        if (ExplorerOf(main)) return;
        browser::TPlaylistFrame* frame = PlayListFrameOf(main);
        // Without the play list frame, the browser goes straight into the files page.
        CreateExplorer(main, frame ? frame->FilesPanel() : main.PageControl1->widget(kFilesPage));
    };
    OpenMenuOf(main).hooks.EnableBrowserList = [&main](bool enabled) {
        // A request that comes before the browser exists is dropped, not remembered for later.
        if (browser::TExplorerForm* form = ExplorerOf(main)) form->EnableList(enabled);
    };
}

browser::TExplorerForm* ExplorerOf(TMainForm& main) {
    // The search is recursive, so the browser is found although its parent is a panel further
    // down.
    return main.findChild<browser::TExplorerForm*>();
}

std::string ExplorerFolder(TMainForm& main) {
    browser::TExplorerForm* form = ExplorerOf(main);
    return form ? form->CurrentFolder() : std::string();
}

bool ExplorerBuildPlayList(TMainForm& main) {
    browser::TExplorerForm* form = ExplorerOf(main);
    return form && form->BuildPlayList();
}

} // namespace tv
