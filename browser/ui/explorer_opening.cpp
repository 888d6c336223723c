// What the user does with the browser's items: selecting, opening, adding to the favourites
// list, preview play and folder runs; and the setup kept between runs.
#include "browser/explorer_rules.h"
#include "browser/ui/explorer_arr_column.h"
#include "browser/ui/explorer_form.h"
#include "core/common.h"
#include "core/core_options.h"
#include "core/file_types.h"
#include "core/midi_io.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QApplication>
#include <QFileSystemModel>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <cstdio>

namespace tv::browser {
namespace {

// Turns selections, clicks and commands on the listed items into calls on the host, which opens
// songs, assigns sounds and plays. A selection runs through SelectItem, which sets the buttons
// and, in preview mode, previewFile_; releasing the mouse then starts PlayPreview on that file.
// Opening an item runs through OpenPath, which leaves preview mode and stops a running render
// before it replaces the song. BuildPlayList hands the listed items to a folder run, and the last
// methods read and write the kept setup.
bool IsArrangement(const std::string& path) {
    const std::string ext = LowCaseFileExt(path);
    return ext == ".tvarr" || ext == ".t2arr";
}

// Waiting loops call this so that queued events are still handled while a render winds down; other
// handlers of the program can therefore run inside those loops.
void ProcessMessagesAndSleep() {
    QApplication::processEvents();
    QThread::msleep(50);
}

} // namespace

bool TExplorerForm::PreviewMode() const {
    return previewTag_ != 0;
}

// previewPlaying_ is set by PlayPreview and cleared by PreviewToggled. Selecting another item
// changes previewFile_, so the answer for the earlier path then becomes false.
bool TExplorerForm::PreviewPlaying(const std::string& path) const {
    return PreviewMode() && previewPlaying_ && path == previewFile_;
}

void TExplorerForm::SelectionChanged() {
    // A folder run selects its own songs, and these must not change buttons or the preview file as
    // a user's click would.
    if (host_.FolderRunRendering()) return;
    const QModelIndexList rows = JamShellList1->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    QModelIndex current = JamShellList1->selectionModel()->currentIndex();
    // The current item may be unselected, for example after a Ctrl+click that removes it from the
    // selection; the first selected row is used then.
    if (!current.isValid() ||
        !JamShellList1->selectionModel()->isRowSelected(current.row(), current.parent()))
        current = rows.front();
    const QModelIndex first = current.sibling(current.row(), 0);
    SelectItem(PathOf(first), files_->isDir(arrColumn_ ? arrColumn_->mapToSource(first) : first));
}

// The state is first reset to nothing allowed, then opened up by kind: folders and songs can be
// added and opened, sound files only opened, and other files neither.
void TExplorerForm::SelectItem(const std::string& path, bool isFolder) {
    btnAddToPlaylist->setEnabled(false);
    btnOpenFile->setEnabled(false);
    host_.StatusText({});
    previewFile_.clear();
    if (xp_) {
        paArrFile->clear();
        if (!isFolder && LowCaseFileExt(path).empty()) return;
    }
    if (isFolder || IsGoodFileExt(path)) {
        // An empty std::function converts to false, so the button stays disabled when the host has
        // no play list to add to.
        btnAddToPlaylist->setEnabled(static_cast<bool>(host_.AddToPlayList));
        btnOpenFile->setEnabled(true);
        if (!isFolder && !IsArrangement(path)) {
            host_.StatusText(GetFileInfo(path));
            if (PreviewMode()) previewFile_ = path;
        }
    } else if (SupportedSoundSourceType(path)) {
        btnOpenFile->setEnabled(static_cast<bool>(host_.AssignSoundFile));
    }
    if (xp_ && !isFolder && IsMidiFile(path)) {
        const std::string arr = host_.FindArrFile(path);
        paArrFile->setText(QString::fromStdString(arr.empty() ? "No arrangement" : arr));
    }
}

void TExplorerForm::ItemActivated(const QModelIndex& index) {
    const QModelIndex first = index.sibling(index.row(), 0);
    OpenPath(PathOf(first), files_->isDir(arrColumn_ ? arrColumn_->mapToSource(first) : first));
}

void TExplorerForm::OpenSelected() {
    const QModelIndex current = ListView()->currentIndex();
    if (!current.isValid() || !ListView()->selectionModel()->isSelected(current)) {
        const std::vector<std::string> selected = SelectedPaths();
        if (selected.empty()) return;
        OpenPath(selected.front(), DirectoryExists(selected.front()));
        return;
    }
    // The XP variant's button ignores folders.
    const std::string path = PathOf(current);
    const bool folder = DirectoryExists(path);
    if (xp_ && folder) return;
    OpenPath(path, folder);
}

// Does nothing while a play-list run is pending, which is when AutoplayEnabled is false. Each
// later step may end the command, and the open song is replaced only after the render has stopped
// and the saving has succeeded.
void TExplorerForm::OpenPath(const std::string& path, bool isFolder) {
    if (path.empty() || !host_.AutoplayEnabled()) return;
    // Leaving preview mode comes first because it brings back the user's own song, which the
    // saving below must act on.
    if (PreviewMode()) PreviewToggled();
    if (isFolder) {
        GoToFolder(path);
        return;
    }
    const bool song = IsGoodFileExt(path);
    const bool sound = SupportedSoundSourceType(path);
    if (!song && !(sound && host_.AssignSoundFile)) return;
    if (host_.RenderRunning()) {
        host_.StopRender();
        if (!WaitForRenderStop()) return;
    }
    if (sound && !song) {
        host_.AssignSoundFile(path);
        host_.ShowTrackPage();
        return;
    }
    if (!host_.SaveMidiFileIfChanged() || !host_.SaveArr()) return;
    if (host_.OpenSong(path, false) != 0) return;
    if (xp_) {
        const std::string arr = host_.ArrFileName();
        // The arrangement's name is kept when the song has one, otherwise the MIDI file's name.
        DirectIniFile(Common().IniFileName)
            .WriteString("Files", "Last 2", arr.empty() ? host_.MidiFileName() : arr);
    }
    if (!host_.KeepVisible()) host_.ShowTrackPage();
    if (host_.Autoplay()) host_.PlayAutoplay();
}

// Checks up to eleven times with a 50 ms sleep after each, so it waits at least 550 ms before
// giving up; the last check covers the final sleep.
bool TExplorerForm::WaitForRenderStop() {
    for (int round = 0; round < 11; ++round) {
        if (host_.OpenDlgEnabled()) return true;
        ProcessMessagesAndSleep();
    }
    return host_.OpenDlgEnabled();
}

void TExplorerForm::AddToPlayList() {
    if (!host_.AddToPlayList) return;
    std::vector<std::string> entries = SelectedPaths();
    for (std::string& entry : entries)
        if (DirectoryExists(entry)) entry += "/*";
    if (!entries.empty()) host_.AddToPlayList(entries);
}

void TExplorerForm::PreviewToggled() {
    previewTag_ = previewTag_ == 0 ? 1 : 0;
    const bool down = previewTag_ != 0;
    btnPreviewPlay->setChecked(down);
    // This is set before any song is opened below, so the user's song is reopened with its
    // arrangement when previews end, while previewed songs are opened without theirs.
    host_.SetReadArrData(!down);
    previewFile_.clear();
    previewPlaying_ = false;
    if (host_.RenderRunning()) {
        host_.StopRender();
        // Unlike WaitForRenderStop this wait has no limit: it goes on until the host reports that
        // the render has ended.
        while (host_.RenderRunning())
            ProcessMessagesAndSleep();
    }
    host_.EnableButtons();
    // Items are renamed only while previews are off: a click selects a preview.
    const auto triggers =
        down ? QAbstractItemView::NoEditTriggers
             : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked;
    JamShellList1->setEditTriggers(triggers);
    iconList_->setEditTriggers(triggers);
    if (down) {
        // Previews replace the open song, so changes are offered for saving first, and the song's
        // name is noted after that for the return.
        if (host_.ArrChanged()) host_.SaveArr();
        host_.SaveMidiFileIfChanged();
        origMidiFile_ = host_.MidiFileName();
        // An item selected before the mode was switched on becomes the preview file without
        // another click.
        SelectionChanged();
        return;
    }
    if (!origMidiFile_.empty()) host_.OpenSong(origMidiFile_, true);
}

void TExplorerForm::PlayPreview() {
    if (!PreviewMode() || previewFile_.empty()) return;
    if (host_.RenderRunning()) {
        host_.StopRender();
        while (host_.RenderRunning())
            ProcessMessagesAndSleep();
    }
    // Set before the song is opened, so that PreviewPlaying already answers true to whatever asks
    // during OpenSong. The list is disabled meanwhile, which takes the focus from it, so the focus
    // is given back at the end.
    previewPlaying_ = true;
    EnableList(false);
    if (host_.OpenSong(previewFile_, true) == 0) host_.PlayPreview();
    EnableList(true);
    ListView()->setFocus();
}

void TExplorerForm::EnableList(bool enabled) {
    listStack_->setEnabled(enabled);
}

bool TExplorerForm::BuildPlayList() {
    if (PreviewMode()) return false;
    FolderRunRequest request;
    request.Folder = folder_;
    request.SubFolders = host_.IncludeSubFolders();
    request.Order = host_.PlayOrder();
    request.Items = ListedPaths();
    if (request.Items.empty()) return false;
    // The run gets its selection as positions in Items; these are list rows, and they are sorted
    // because selectedRows gives them in no fixed order.
    for (const QModelIndex& index : JamShellList1->selectionModel()->selectedRows())
        request.Selected.push_back(static_cast<size_t>(index.row()));
    std::sort(request.Selected.begin(), request.Selected.end());
    std::vector<std::string> list = BuildFolderRun(request, host_.AddSong);
    // A refused list returns before the tool bar is disabled, so the browser stays usable when no
    // run starts.
    if (!host_.GoodList(list)) return false;
    char text[64];
    std::snprintf(text, sizeof text, "Found %d files to play", static_cast<int>(list.size()));
    MessageDlg(text, DlgType::Information, mbOK);
    EnableToolBar(false);
    host_.StartRun(list);
    return true;
}

void TExplorerForm::GetSavedFolder(const std::string& dataFolder) {
    const ExplorerSetup setup = browser::GetSavedFolder(Common().IniFileName, dataFolder);
    // A folder that does not exist is ignored by GoToFolder. The width is only stored here and
    // reaches the header after the form is first shown.
    GoToFolder(setup.Folder);
    columnWidth_ = setup.ColumnWidth;
}

void TExplorerForm::SaveSetup() {
    // The width stays -1 until the browser has been shown, because before that the header does not
    // yet have the width read from the setup.
    int width = -1;
    if (hasBeenVisible_ && JamShellList1->header()->count() > 0)
        width = xp_ ? ListColumnWidth() : UnscaledColumnWidth(ListColumnWidth(), Scale());
    SaveExplorerSetup(Common().IniFileName, folder_, width);
}

void TExplorerForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const bool percussion =
        MemIniFile(Common().IniFileName).ReadBool("Files", "Preview single percussion", false);
    {
        // The stored value is only being displayed, so the action must not report it as a change
        // made by the user.
        const QSignalBlocker block(IsPercussionTrack);
        IsPercussionTrack->setChecked(percussion);
    }
    Options().IsPercussionTrack = percussion;
    Timer1->start();
    hasBeenVisible_ = true;
}

// Only the view in front is served, as ListView follows the view style. Events are watched and
// then passed on, so the views still handle them.
bool TExplorerForm::eventFilter(QObject* watched, QEvent* event) {
    QAbstractItemView* view = ListView();
    if (watched == view && event->type() == QEvent::FocusIn) {
        // The keyboard finds an item to start from.
        const QModelIndex root = view->rootIndex();
        if (view->model()->rowCount(root) > 0 && !view->selectionModel()->hasSelection())
            view->selectionModel()->setCurrentIndex(view->model()->index(0, 0, root),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    }
    // The preview starts from the event loop after the release has been handled, because
    // PlayPreview can wait for a render and disables the list under the mouse.
    if (watched == view->viewport() && event->type() == QEvent::MouseButtonRelease &&
        PreviewMode() && !previewFile_.empty())
        QTimer::singleShot(0, this, [this] { PlayPreview(); });
    return QWidget::eventFilter(watched, event);
}

} // namespace tv::browser
