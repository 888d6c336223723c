// The base file dialog: folders and their history, the file list with its view styles and
// events, the favourites button, the classic search and the XP path bar.
#include "browser/file_name_rules.h"
#include "browser/file_search.h"
#include "browser/path_bar.h"
#include "browser/ui/fav_menu.h"
#include "browser/ui/file_name_combo.h"
#include "browser/ui/item_filter_proxy.h"
#include "browser/ui/open_save_dialog.h"
#include "core/common.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"

#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tv::browser {
namespace {

// The search term and the filter it ran with: one for the whole program.
struct SearchState {
    std::string Term;
    std::string Filter;
};
SearchState& Search() {
    static SearchState state;
    return state;
}

QString ModelPath(const std::string& folder) {
    return QString::fromStdString(WithoutTrailingSeparators(folder));
}

} // namespace

// Needs the controls and their models in place: setting another model on a view later would give
// it a new selection model and lose the connections made here.
void TfOpenSaveDialog::ConnectControls() {
    connect(btnOpenSave, &QPushButton::clicked, this, [this] { btnOpenSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cbFileName->lineEdit(), &QLineEdit::textEdited, this, [this] { cbFileNameChange(); });
    connect(cbFileName, &QComboBox::activated, this, [this] { cbFileNameChange(); });
    connect(cbFileName, &FileNameCombo::dropDown, this, [this] { HideFileList(); });
    connect(cbFileName, &FileNameCombo::closeUp, this, [this] { cbFileNameCloseUp(); });
    connect(lbFiles, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { lbFilesClick(lbFiles->row(item)); });
    connect(JamShellTree1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid()) GoToFolder(folders_->filePath(index).toStdString());
            });
    if (btnPrevFolder) {
        connect(btnPrevFolder, &QToolButton::clicked, this, [this] { GoBack(); });
        connect(btnForwFolder, &QToolButton::clicked, this, [this] { GoForward(); });
    }
    connect(btnUpFolder, &QToolButton::clicked, this, [this] { GoUp(); });
    connect(btnViewStyle, &QToolButton::clicked, this, [this] { CycleViewStyle(); });
    connect(btnFavFolders, &QToolButton::clicked, this, [this] { CycleFavourites(); });
    connect(FavsPopupMenu, &QMenu::aboutToShow, this, [this] {
        HideFileList();
        if (favMenu_) favMenu_->ShowingFor(folder_);
    });
    connect(Timer1, &QTimer::timeout, this, [this] {
        const std::string text = cbFileName->currentText().toStdString();
        if (!FolderPart(text).empty()) SetComboText(NamePart(text));
    });
    connect(Timer2, &QTimer::timeout, this, [this] { UpdatePathButtons(); });
    // Buttons can be null in the classic variant. The folder is read from the button at click
    // time, since UpdatePathButtons keeps changing it.
    for (QToolButton* button : tbBut)
        if (button)
            connect(button, &QToolButton::clicked, this, [this, button] {
                GoToFolder(button->property("folder").toString().toStdString());
            });
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(iconList_), static_cast<QAbstractItemView*>(reportList_)})
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { ListDblClick(); });
    // Only the report list's selection model is watched, so the icon list has to share it for its
    // selections to arrive here.
    connect(reportList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { CurrentItemChanged(ListView()->currentIndex()); });
    // The folder is read in the background, and the signal may come for a folder that has been
    // left since, hence the comparison. An item asked for before the load is selected now.
    connect(files_, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
        if (path != ModelPath(folder_)) return;
        loaded_ = true;
        if (!pendingSelect_.empty()) SelectListItem(pendingSelect_);
    });
    // Additions, removals, renames and re-sorting can all make the cached names stale, so each of
    // these signals drops them; ListedFileNames rebuilds them on demand.
    const auto forgetNames = [this] { listedNames_.reset(); };
    connect(proxy_, &QAbstractItemModel::rowsInserted, this, forgetNames);
    connect(proxy_, &QAbstractItemModel::rowsRemoved, this, forgetNames);
    connect(proxy_, &QAbstractItemModel::rowsMoved, this, forgetNames);
    connect(proxy_, &QAbstractItemModel::dataChanged, this, forgetNames);
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, forgetNames);
    connect(proxy_, &QAbstractItemModel::modelReset, this, forgetNames);
    files_->sort(0, Qt::AscendingOrder);
    // The tree reads folders as it opens them: the shown one comes into view once read.
    connect(folders_, &QFileSystemModel::directoryLoaded, this,
            [this] { JamShellTree1->scrollTo(JamShellTree1->currentIndex()); });
}

// The path is brought into the form of folder_ before the two are compared, so a folder already
// shown adds no history. Any other move cuts off the forward steps: with /a/ behind, /b/ shown and
// /c/ ahead, going to /d/ leaves /a/ and /b/ behind and nothing ahead.
bool TfOpenSaveDialog::GoToFolder(const std::string& folder) {
    if (folder.empty() || !DirectoryExists(folder)) return false;
    const std::string target = WithTrailingSeparator(GetCanon("/", folder));
    if (target == folder_) return true;
    if (!folder_.empty()) back_.push_back(folder_);
    forward_.clear();
    ShowFolder(target);
    return true;
}

void TfOpenSaveDialog::GoBack() {
    StepHistory(back_, forward_);
}

void TfOpenSaveDialog::GoForward() {
    StepHistory(forward_, back_);
}

// Calls ShowFolder and not GoToFolder, which would add a Back step and empty forward_. With /a/
// behind and /b/ shown, GoBack shows /a/ and puts /b/ on forward_; GoForward is the same with the
// lists swapped.
void TfOpenSaveDialog::StepHistory(std::vector<std::string>& from, std::vector<std::string>& to) {
    if (from.empty()) return;
    to.push_back(folder_);
    const std::string target = from.back();
    from.pop_back();
    ShowFolder(target);
}

void TfOpenSaveDialog::GoUp() {
    if (folder_ == "/" || folder_.empty()) return;
    // The trailing separator has to go first: "/music/old" gives "/music/", while "/music/old/"
    // would give itself.
    GoToFolder(FolderPart(WithoutTrailingSeparators(folder_)));
}

// folder_ and loaded_ are set before the model is pointed at the folder, because the
// directoryLoaded handler compares against folder_ and sets loaded_. A selection waiting for the
// previous folder is dropped. The history is left to the callers.
void TfOpenSaveDialog::ShowFolder(const std::string& folder) {
    folder_ = folder;
    loaded_ = false;
    pendingSelect_.clear();
    const QString path = ModelPath(folder);
    files_->setRootPath(path);
    proxy_->SetShownFolder(path);
    // Mapped only after SetShownFolder, since a proxy index holds only until the proxy changes.
    // Both views get the root, whichever is visible, so a change of style needs no reload.
    const QModelIndex root = proxy_->mapFromSource(files_->index(path));
    iconList_->setRootIndex(root);
    reportList_->setRootIndex(root);
    listedNames_.reset();
    {
        // Without the block, moving the tree's current item would call GoToFolder again from
        // inside this move.
        const QSignalBlocker block(JamShellTree1->selectionModel());
        const QModelIndex node = folders_->index(path);
        JamShellTree1->setCurrentIndex(node);
        JamShellTree1->scrollTo(node);
    }
    FolderShown();
}

void TfOpenSaveDialog::FolderShown() {
    if (folderLabel_) folderLabel_->setText(QString::fromStdString(folder_));
    if (btnPrevFolder) {
        btnPrevFolder->setEnabled(CanGoBack());
        btnForwFolder->setEnabled(CanGoForward());
    }
    if (!SaveDlg) HideFileList();
    // Starting a running timer begins its interval anew, so several quick moves refresh the path
    // bar once.
    if (xp_) Timer2->start();
}

// Runs from Timer2, which is started in the XP variant only, so the buttons are used without a
// null check. Folders beyond the nine buttons are not shown. The qualified call is needed because
// this method hides the free function of the same name.
void TfOpenSaveDialog::UpdatePathButtons() {
    const std::vector<PathButton> buttons = browser::UpdatePathButtons(folder_);
    for (size_t i = 0; i < tbBut.size(); ++i) {
        QToolButton* button = tbBut[i];
        if (i < buttons.size()) {
            button->setText(QString::fromStdString(buttons[i].Caption));
            button->setToolTip(QString::fromStdString(buttons[i].Folder));
            button->setProperty("folder", button->toolTip());
            button->show();
        } else {
            button->setText({});
            button->setToolTip({});
            button->setProperty("folder", QString());
            button->hide();
        }
    }
}

// filter_ keeps the text as given for the extension checks, while the model gets separate masks:
// "*.mid; *.kar;" becomes "*.mid" and "*.kar", the empty last part being skipped.
void TfOpenSaveDialog::SetListFilter(const std::string& filter) {
    filter_ = filter;
    QStringList masks;
    for (const QString& mask : QString::fromStdString(filter).split(';', Qt::SkipEmptyParts)) {
        const QString trimmed = mask.trimmed();
        masks << (trimmed == "*.*" ? QStringLiteral("*") : trimmed); // names without a dot too
    }
    files_->setNameFilters(masks);
}

void TfOpenSaveDialog::SetViewStyle(ViewStyle style) {
    setUpdatesEnabled(false);
    // At a scale of 1.25 the sizes are 20 and 40 pixels, and large icons get cells of 120 by 80.
    const int small = static_cast<int>(std::nearbyint(16 * Common().ScreenScale));
    const int large = static_cast<int>(std::nearbyint(32 * Common().ScreenScale));
    iconList_->setResizeMode(QListView::Adjust);
    switch (style) {
    case ViewStyle::LargeIcons:
        iconList_->setViewMode(QListView::IconMode);
        iconList_->setIconSize({large, large});
        iconList_->setGridSize({large * 3, large * 2});
        iconList_->setWordWrap(true);
        break;
    case ViewStyle::SmallIcons:
    case ViewStyle::List:
        // Small icons run in rows, the list in columns.
        iconList_->setViewMode(QListView::ListMode);
        iconList_->setIconSize({small, small});
        // An empty size turns off the grid that LargeIcons may have left.
        iconList_->setGridSize({});
        iconList_->setFlow(style == ViewStyle::List ? QListView::TopToBottom
                                                    : QListView::LeftToRight);
        iconList_->setWrapping(true);
        break;
    case ViewStyle::Report:
        break;
    }
    const bool hadFocus = ListView()->hasFocus();
    listStack_->setCurrentWidget(style == ViewStyle::Report ? static_cast<QWidget*>(reportList_)
                                                            : iconList_);
    if (hadFocus) ListView()->setFocus();
    const QList<QAction*> items = ListViewTypes->actions();
    for (int i = 0; i < items.size(); ++i)
        items[i]->setChecked(i == static_cast<int>(style));
    style_ = style;
    setUpdatesEnabled(true);
}

void TfOpenSaveDialog::CycleViewStyle() {
    // Report is 3, and (3 + 1) % 4 leads back to LargeIcons; a fifth style would need another
    // divisor.
    SetViewStyle(static_cast<ViewStyle>((static_cast<int>(style_) + 1) % 4));
}

QAbstractItemView* TfOpenSaveDialog::ListView() const {
    return style_ == ViewStyle::Report ? static_cast<QAbstractItemView*>(reportList_)
                                       : static_cast<QAbstractItemView*>(iconList_);
}

void TfOpenSaveDialog::SetMultiSelect(bool multi) {
    const auto mode =
        multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    iconList_->setSelectionMode(mode);
    reportList_->setSelectionMode(mode);
}

// The current item goes first because SelectedPath takes the front, but it can be current without
// being selected, hence the test. Its index may lie in another column than those of selectedRows,
// so duplicates are found by path.
std::vector<std::string> TfOpenSaveDialog::SelectedFiles() const {
    std::vector<std::string> paths;
    const QModelIndex current = ListView()->currentIndex();
    const QItemSelectionModel* selection = reportList_->selectionModel();
    if (current.isValid() && selection->isSelected(current)) paths.push_back(PathOf(current));
    for (const QModelIndex& index : selection->selectedRows()) {
        const std::string path = PathOf(index);
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
    return paths;
}

std::string TfOpenSaveDialog::SelectedPath() const {
    const std::vector<std::string> paths = SelectedFiles();
    return paths.empty() ? std::string() : paths.front();
}

void TfOpenSaveDialog::SetItemFilter(std::function<bool(const QFileInfo&)> filter) {
    proxy_->SetItemFilter(std::move(filter));
    ShowFolderAgain();
}

// A new filter can invalidate the views' root index, so it is mapped anew. Unlike ShowFolder, this
// leaves the load state, a waiting selection and the tree untouched.
void TfOpenSaveDialog::ShowFolderAgain() {
    const QModelIndex root = proxy_->mapFromSource(files_->index(ModelPath(folder_)));
    iconList_->setRootIndex(root);
    reportList_->setRootIndex(root);
    listedNames_.reset();
}

// The reference holds only until the next change resets the cache. While the folder is still
// loading, the rows read so far are cached, and a later insertion drops them again.
const std::vector<std::string>& TfOpenSaveDialog::ListedFileNames() const {
    if (listedNames_) return *listedNames_;
    std::vector<std::string>& names = listedNames_.emplace();
    const QModelIndex root = reportList_->rootIndex();
    const int rows = proxy_->rowCount(root);
    names.reserve(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const QModelIndex source = proxy_->mapToSource(proxy_->index(row, 0, root));
        if (!files_->isDir(source)) names.push_back(files_->fileName(source).toStdString());
    }
    return names;
}

// A path in another folder, or one that the proxy filters out, has a different parent than the
// shown root and yields an invalid index.
QModelIndex TfOpenSaveDialog::ListIndex(const std::string& path) const {
    const QModelIndex source = files_->index(QString::fromStdString(path));
    if (!source.isValid()) return {};
    const QModelIndex index = proxy_->mapFromSource(source);
    return index.parent() == reportList_->rootIndex() ? index : QModelIndex();
}

std::string TfOpenSaveDialog::PathOf(const QModelIndex& index) const {
    return files_->filePath(proxy_->mapToSource(index)).toStdString();
}

bool TfOpenSaveDialog::SelectListItem(const std::string& path) {
    const QModelIndex index = ListIndex(path);
    if (!index.isValid()) {
        if (!loaded_) pendingSelect_ = path; // selected once the folder is read
        return false;
    }
    // An older waiting item would otherwise replace this selection when the load ends.
    pendingSelect_.clear();
    // Whole rows are selected because selectedRows, used by SelectedFiles, reports only rows with
    // all columns selected.
    ListView()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    ListView()->scrollTo(index);
    return true;
}

// The signal also comes when a selection is cleared, and the current index then still points to
// the old item. Without the isSelected test, the clearSelection in SelectFile would put the old
// path back into Filename.
void TfOpenSaveDialog::CurrentItemChanged(const QModelIndex& index) {
    if (!index.isValid() || !reportList_->selectionModel()->isSelected(index)) return;
    ListSelectItem(PathOf(index));
}

void TfOpenSaveDialog::ListSelectItem(const std::string& path) {
    HideFileList();
    if (!FileExists(path)) return;
    Filename = path;
    if (!SaveDlg) btnOpenSave->setEnabled(true);
}

void TfOpenSaveDialog::ListDblClick() {
    HideFileList();
    const QModelIndex index = ListView()->currentIndex();
    if (!index.isValid()) return;
    const std::string path = PathOf(index);
    if (DirectoryExists(path)) {
        GoToFolder(path);
        btnOpenSaveTag = 1;
        return;
    }
    Filename = path;
    // A save dialog stays open with Filename set, as closing here would skip the overwrite
    // question of ApplyAccept.
    if (!SaveDlg) done(1);
}

bool TfOpenSaveDialog::ListKeyPress(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (!ListView()->currentIndex().isValid()) return false;
    ListDblClick();
    return true;
}

bool TfOpenSaveDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == cbFileName || watched == cbFileName->lineEdit()) {
        if (enter) {
            // Returning true keeps Enter from going on to the dialog, where a default button could
            // answer it a second time.
            btnOpenSaveClick();
            return true;
        }
        if (key == Qt::Key_Down && lbFiles->isVisible()) {
            lbFiles->setFocus(); // the completions are reachable from the keyboard
            return true;
        }
    } else if (watched == iconList_ || watched == reportList_) {
        HideFileList();
        if (ListKeyPress(key)) return true;
    } else if (watched == lbFiles && enter) {
        lbFilesClick(lbFiles->currentRow());
        cbFileName->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfOpenSaveDialog::FavFolderClick(int row) {
    if (!favMenu_) return;
    const std::string folder = favMenu_->Folders().Visit(row);
    // GoToFolder also returns true for the folder already shown, so only an empty or missing one
    // leads to ForgetFolder.
    if (!GoToFolder(folder)) favMenu_->ForgetFolder(row);
}

void TfOpenSaveDialog::CycleFavourites() {
    if (favMenu_) favMenu_->Cycle();
}

void TfOpenSaveDialog::SearchClick() {
    if (!btnSearchEdit) return;
    Search().Filter = filter_;
    cbFileName->hidePopup();
    HideFileList();
    std::string term = btnSearchEdit->text().toStdString();
    if (term.empty()) return;
    std::transform(term.begin(), term.end(), term.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    Search().Term = term;
    const SearchResult result = SearchFiles(folder_, term, filter_);
    if (!result.Error.empty()) {
        MessageDlg(result.Error, DlgType::Error, mbOK);
        return;
    }
    if (result.Files.empty()) return;
    lbFiles->clear();
    int widest = 0;
    for (const std::string& file : result.Files) {
        lbFiles->addItem(QString::fromStdString(file));
        widest = std::max(widest,
                          lbFiles->fontMetrics().horizontalAdvance(QString::fromStdString(file)));
    }
    const int rowHeight = std::max(1, lbFiles->sizeHintForRow(0));
    // With 18-pixel rows, 10 results need 18 * 11 + 17 = 215 pixels; 40 results would need 755 and
    // are held to the height of the file list.
    const int paneHeight = listStack_->height();
    const int height =
        std::min(rowHeight * (static_cast<int>(result.Files.size()) + 1) + 17, paneHeight);
    const QPoint top = btnSearchEdit->mapTo(this, QPoint(0, 0));
    const int width =
        std::min(static_cast<int>(std::nearbyint((widest + 17) * Common().ScreenScale)),
                 this->width() - top.x() - 8);
    // The list opens upwards, its bottom edge on the top of the search edit: with top.y() at 500
    // and a height of 215 it starts at 285. The width stops 8 pixels short of the dialog's right
    // edge, unless the edit itself is wider.
    lbFiles->setGeometry(top.x(), top.y() - height, std::max(width, btnSearchEdit->width()),
                         height);
    lbFiles->setCurrentRow(0);
    lbFiles->show();
    lbFiles->raise();
}

void TfOpenSaveDialog::SearchClear() {
    Search().Term.clear();
    if (btnSearchEdit) btnSearchEdit->clear();
    HideFileList();
}

} // namespace tv::browser
