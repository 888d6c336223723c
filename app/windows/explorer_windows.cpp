#include "app/windows/explorer_windows.h"

#include "app/main_pages.h"
#include "app/main_window.h"
#include "app/song_files/open_menu.h"
#include "browser/ui/explorer_form.h"
#include "core/arrangement_cache.h"
#include "core/arrangement_writer.h"
#include "core/common.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {
namespace {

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
    host.OpenSong = [&main](const std::string& path, bool noMessages) {
        main.Doc.MidiFileName = path;
        main.Doc.ArrFileName.clear();
        return main.OpenFile(noMessages, false);
    };
    host.SetReadArrData = [&main](bool read) { main.Doc.ReadArrData = read; };
    host.EnableButtons = [&main] { main.EnableButtons1(0, false); };
    host.ShowTrackPage = [&main] { main.PageControl1->setCurrentIndex(kTracksPage); };
    host.PlayPreview = [&main] { main.btnPlayClick(main.btnPlayToLine); };
    // The play list's autoplay box is the sender when the page has one.
    host.PlayAutoplay = [&main] {
        QObject* autoplay = main.findChild<QObject*>("cbAutoplay");
        main.btnPlayClick(autoplay ? autoplay : main.btnPlayToLine);
    };
    host.FolderRunRendering = [&main] {
        return main.Ws.Play.FileSource == 2 && main.RenderRunning();
    };
    host.StatusText = [&main](const std::string& text) {
        main.StatusPanel0->setText(QString::fromStdString(text));
    };
    host.Autoplay = [] {
        return MemIniFile(Common().IniFileName).ReadBool("Files", "Playlist autoplay", false);
    };
    return host;
}

// Made once, at the first activation of the files page.
void CreateExplorer(TMainForm& main, QWidget* filesPanel) {
    browser::TExplorerForm* form = main.Ws.Program.XPMode
                                       ? new browser::TExplorerXPForm(HostFor(main), filesPanel)
                                       : new browser::TExplorerForm(HostFor(main), filesPanel);
    auto* layout = qobject_cast<QVBoxLayout*>(filesPanel->layout());
    if (!layout) {
        layout = new QVBoxLayout(filesPanel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(form, 1);
    form->show();
    form->GetSavedFolder(Common().DataFolder);
    const std::string& song =
        !main.Doc.ArrFileName.empty() ? main.Doc.ArrFileName : main.Doc.MidiFileName;
    if (!song.empty()) form->GoToFolder(ExtractFilePath(song));
}

} // namespace

void InstallExplorer(TMainForm& main, QWidget* filesPanel) {
    MainPagesHooks().FilesPageShown = [&main, filesPanel] {
        if (!ExplorerOf(main)) CreateExplorer(main, filesPanel);
    };
    OpenMenuOf(main).hooks.EnableBrowserList = [&main](bool enabled) {
        if (browser::TExplorerForm* form = ExplorerOf(main)) form->EnableList(enabled);
    };
}

browser::TExplorerForm* ExplorerOf(TMainForm& main) {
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
