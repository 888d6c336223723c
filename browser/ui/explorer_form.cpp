// The browser's controls, its folder moves and the list it shows.
#include "browser/ui/explorer_form.h"

#include "browser/explorer_rules.h"
#include "browser/file_name_rules.h"
#include "browser/path_bar.h"
#include "browser/ui/explorer_arr_column.h"
#include "browser/ui/fav_menu.h"
#include "core/common.h"
#include "platform/file_util.h"

#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace tv::browser {

// Builds the browser's widgets, joins them by signals and moves the list from folder to folder. A
// move, whether from the tree, the history or a path button, ends in ShowFolder, which sets
// folder_, re-roots the list's two views and makes the tree follow. The file system model reads
// folders in the background, so loaded_ and pendingSelect_ carry a wanted selection over until its
// item appears. ListIndex and PathOf translate between paths and list positions, through the
// arrangement proxy where there is one.
TExplorerForm::TExplorerForm(ExplorerHost host, QWidget* parent)
    : TExplorerForm(false, std::move(host), parent) {}

// The order matters: BuildViews puts ToolBar1 into its layout, so the tool bar is built before it,
// and ConnectViews connects to models, selection models and timers that BuildViews creates.
TExplorerForm::TExplorerForm(bool xp, ExplorerHost host, QWidget* parent)
    : QWidget(parent), xp_(xp), host_(std::move(host)) {
    setObjectName(xp_ ? "ExplorerXPForm" : "ExplorerForm");
    BuildMenus();
    BuildToolBar();
    BuildViews();
    ConnectViews();
    FormCreate();
}

TExplorerXPForm::TExplorerXPForm(ExplorerHost host, QWidget* parent)
    : TExplorerForm(true, std::move(host), parent) {}

// Members are destroyed before QWidget's destructor deletes child objects, so models left to their
// parent would outlive icons_. The proxy goes before files_, which it wraps. In the XP variant
// arrColumn_ is null and deleting it does nothing.
TExplorerForm::~TExplorerForm() {
    // The models ask the icon provider until they go, and it is a member.
    delete arrColumn_;
    delete files_;
    delete folders_;
}

// Both list views show one model and share one selection, so the rest of the class can ask
// JamShellList1 about selection, root and rows even while the icon view is in front.
void TExplorerForm::BuildViews() {
    files_ = new QFileSystemModel(this);
    files_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    // Files that fail a name filter are hidden instead of being shown greyed out.
    files_->setNameFilterDisables(false);
    files_->setIconProvider(&icons_);
    files_->setReadOnly(false); // items can be renamed
    folders_ = new QFileSystemModel(this);
    folders_->setIconProvider(&icons_);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setRootPath("/");

    JamShellTree1 = new QTreeView(this);
    JamShellTree1->setObjectName(xp_ ? "RzShellTree1" : "JamShellTree1");
    JamShellTree1->setModel(folders_);
    JamShellTree1->setHeaderHidden(true);
    // The tree keeps only the name column; size, type and date would crowd it.
    for (int column = 1; column < folders_->columnCount(); ++column)
        JamShellTree1->hideColumn(column);

    // The XP variant lists files_ directly and arrColumn_ stays null, which is why index code
    // elsewhere tests arrColumn_ before mapping.
    QAbstractItemModel* listModel = files_;
    if (!xp_) {
        arrColumn_ = new ArrColumnProxy(files_, this);
        arrColumn_->FindArr = host_.FindArrFile;
        listModel = arrColumn_;
    }
    iconList_ = new QListView(this);
    iconList_->setObjectName("ShellListIcons");
    iconList_->setModel(listModel);
    JamShellList1 = new QTreeView(this);
    JamShellList1->setObjectName(xp_ ? "RzShellList1" : "JamShellList1");
    JamShellList1->setModel(listModel);
    JamShellList1->setRootIsDecorated(false);
    JamShellList1->setItemsExpandable(false);
    JamShellList1->setUniformRowHeights(true);
    JamShellList1->setSortingEnabled(true);
    JamShellList1->sortByColumn(0, Qt::AscendingOrder);
    // Size, type and date narrow enough for the arrangement to show beside them.
    const int widths[] = {80, 110, 150};
    // Columns start at 1 and the array at 0: column 1 gets 80 and column 3 gets 150, before
    // scaling. Column 0 is left to ApplyColumnWidth, which runs once the form is shown.
    for (int column = 1; column <= 3; ++column)
        JamShellList1->header()->resizeSection(column,
                                               ScaledColumnWidth(widths[column - 1], Scale()));
    if (arrColumn_)
        JamShellList1->header()->resizeSection(arrColumn_->ArrColumn(),
                                               ScaledColumnWidth(300, Scale()));
    // A selection model can only be shared by views on the same model, so this follows both
    // setModel calls. Calling setModel on either view later would give it a new selection model
    // and break the sharing.
    iconList_->setSelectionModel(JamShellList1->selectionModel());
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(iconList_),
                                    static_cast<QAbstractItemView*>(JamShellList1)}) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::SelectedClicked);
        // Focus events reach the view itself but mouse events reach its viewport, and eventFilter
        // needs both.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    listStack_ = new QStackedWidget(this);
    listStack_->addWidget(iconList_);
    listStack_->addWidget(JamShellList1);
    listStack_->setCurrentWidget(JamShellList1);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(JamShellTree1);
    auto* listColumn = new QWidget(splitter);
    auto* listLayout = new QVBoxLayout(listColumn);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(2);
    // Starting a running timer restarts it, so several folder moves within 100 ms rebuild the path
    // bar once, for the last folder.
    Timer2 = new QTimer(this);
    Timer2->setSingleShot(true);
    Timer2->setInterval(100);
    if (xp_) {
        auto* tbPath = new QWidget(listColumn);
        tbPath->setObjectName("tbPath");
        auto* pathRow = new QHBoxLayout(tbPath);
        pathRow->setContentsMargins(0, 0, 0, 0);
        pathRow->setSpacing(1);
        for (size_t i = 0; i < tbBut.size(); ++i) {
            auto* button = new QToolButton(tbPath);
            button->setObjectName(QStringLiteral("tbBut%1").arg(i + 1));
            button->setAutoRaise(true);
            button->hide();
            pathRow->addWidget(button);
            tbBut[i] = button;
            // The target folder is read from the tool tip at the moment of the click, so this one
            // connection stays right however often UpdatePathButtons gives the button another
            // folder.
            connect(button, &QToolButton::clicked, this,
                    [this, button] { GoToFolder(button->toolTip().toStdString()); });
        }
        pathRow->addStretch();
        listLayout->addWidget(tbPath);
        connect(Timer2, &QTimer::timeout, this, [this] { UpdatePathButtons(); });
    }
    listLayout->addWidget(listStack_, 1);
    if (xp_) {
        paArrFile = new QLabel("--", listColumn);
        paArrFile->setObjectName("paArrFile");
        paArrFile->setFrameShape(QFrame::StyledPanel);
        paArrFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
        listLayout->addWidget(paArrFile);
    }
    splitter->addWidget(listColumn);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({220, 660});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(ToolBar1);
    layout->addWidget(splitter, 1);

    // Timer1 repeats: it is started by showEvent and stops itself in its handler once the header
    // has columns to size.
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
}

void TExplorerForm::ConnectViews() {
    connect(JamShellTree1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                // An invalid index gives an empty path and is ignored. The comparison with folder_
                // keeps the shown folder from being entered twice in the history.
                const std::string folder = folders_->filePath(index).toStdString();
                if (!folder.empty() && folder != folder_) ShowFolder(folder, true);
            });
    connect(files_, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
        // The model also reports folders that have been left since. loaded_ is set before
        // SelectPending because that call drops the pending path only when loading is over.
        if (path.toStdString() != folder_) return;
        loaded_ = true;
        SelectPending();
    });
    // A folder read before may not report its loading again: its items are watched instead.
    connect(files_, &QAbstractItemModel::rowsInserted, this, [this] { SelectPending(); });
    // The list re-sorts itself after reading a folder, and its "Arrangement" column, which the
    // file system does not know, cannot follow the move: the selected items are put back.
    QAbstractItemModel* listModel = JamShellList1->model();
    connect(listModel, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this] { keptSelection_ = SelectedPaths(); });
    connect(listModel, &QAbstractItemModel::layoutChanged, this, [this] {
        const std::vector<std::string> kept = std::move(keptSelection_);
        keptSelection_.clear();
        // Nothing is put back when nothing was selected before the sort, or when the selection
        // came through it.
        if (kept.empty() || !SelectedPaths().empty()) return;
        QItemSelection selection;
        for (const std::string& path : kept)
            if (const QModelIndex index = ListIndex(path); index.isValid())
                selection.select(index, index);
        JamShellList1->selectionModel()->select(selection, QItemSelectionModel::Select |
                                                               QItemSelectionModel::Rows);
        // NoUpdate moves the current item without touching the selection just restored; the first
        // kept path was the topmost selected row before the sort.
        if (const QModelIndex current = ListIndex(kept.front()); current.isValid())
            JamShellList1->selectionModel()->setCurrentIndex(current,
                                                             QItemSelectionModel::NoUpdate);
    });
    // Subfolders arriving in the tree can push the current node out of sight, so it is scrolled to
    // again.
    connect(folders_, &QFileSystemModel::directoryLoaded, this,
            [this] { JamShellTree1->scrollTo(JamShellTree1->currentIndex()); });
    // One connection serves both views because they share this selection model; activation is a
    // signal of each view and needs two.
    connect(JamShellList1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SelectionChanged(); });
    connect(JamShellList1, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { ItemActivated(index); });
    connect(iconList_, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { ItemActivated(index); });
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (JamShellList1->header()->count() == 0) return;
        Timer1->stop();
        ApplyColumnWidth();
    });
}

// Returns true also when the folder is already shown, in which case neither the history nor the
// selection changes. False means an empty path or no such folder.
bool TExplorerForm::GoToFolder(const std::string& folder) {
    if (folder.empty() || !DirectoryExists(folder)) return false;
    // folder_ is kept without a trailing separator, so the target gets the same form before they
    // are compared. The root would be trimmed to nothing and is put back as "/".
    std::string target = WithoutTrailingSeparators(GetCanon("/", folder));
    if (target.empty()) target = "/";
    if (target != folder_) ShowFolder(target, true);
    return true;
}

// With remember set, the folder being left goes onto back_ and the forward history ends, as the
// user has taken a new way. GoBack and GoForward pass false because they move the history entries
// themselves.
void TExplorerForm::ShowFolder(const std::string& folder, bool remember) {
    if (remember && !folder_.empty()) {
        back_.push_back(folder_);
        forward_.clear();
    }
    folder_ = folder;
    // Both are reset before the model is pointed at the new folder. SelectFile therefore sets
    // pendingSelect_ only after its GoToFolder call, or the path would be lost here.
    loaded_ = false;
    pendingSelect_.clear();
    const QString path = QString::fromStdString(folder);
    files_->setRootPath(path);
    if (arrColumn_) arrColumn_->SetFolder(path);
    const QModelIndex source = files_->index(path);
    // The views' root must be an index of the model they show, so the file system's index is
    // mapped when the proxy is in use.
    const QModelIndex root = arrColumn_ ? arrColumn_->mapFromSource(source) : source;
    iconList_->setRootIndex(root);
    JamShellList1->setRootIndex(root);
    {
        // The tree follows the list here, so its selection model is kept silent and the handler in
        // ConnectViews does not take this for a folder the user picked.
        const QSignalBlocker block(JamShellTree1->selectionModel());
        const QModelIndex node = folders_->index(path);
        JamShellTree1->setCurrentIndex(node);
        JamShellTree1->scrollTo(node);
    }
    // Nothing is selected in the new folder.
    btnAddToPlaylist->setEnabled(false);
    btnOpenFile->setEnabled(false);
    previewFile_.clear();
    FolderShown();
}

void TExplorerForm::FolderShown() {
    UpdateHistoryButtons();
    if (xp_) Timer2->start();
}

// ShowFolder fills back_ in both variants; the xp_ test is what keeps the history buttons disabled
// in the XP form.
void TExplorerForm::UpdateHistoryButtons() {
    btnPrevFolder->setEnabled(!xp_ && !back_.empty());
    btnForwFolder->setEnabled(!xp_ && !forward_.empty());
}

// With back_ holding A, B and C shown, this shows B and leaves A in back_ and C on forward_. The
// path is copied before pop_back, which destroys the entry.
void TExplorerForm::GoBack() {
    if (xp_ || back_.empty()) return;
    forward_.push_back(folder_);
    const std::string folder = back_.back();
    back_.pop_back();
    ShowFolder(folder, false);
}

void TExplorerForm::GoForward() {
    if (xp_ || forward_.empty()) return;
    back_.push_back(folder_);
    const std::string folder = forward_.back();
    forward_.pop_back();
    ShowFolder(folder, false);
}

// Going up is an ordinary move through GoToFolder, so it is added to the history. An empty parent,
// as for "/music", stands for the root.
void TExplorerForm::GoUp() {
    if (folder_.empty() || folder_ == "/") return;
    std::string parent = WithoutTrailingSeparators(ExtractFilePath(folder_));
    GoToFolder(parent.empty() ? "/" : parent);
}

// The member hides the free function of the same name, hence the qualified call. At most nine
// entries are shown, the first ones; buttons left over are emptied and hidden.
void TExplorerForm::UpdatePathButtons() {
    const std::vector<PathButton> buttons = browser::UpdatePathButtons(folder_);
    for (size_t i = 0; i < tbBut.size(); ++i) {
        QToolButton* button = tbBut[i];
        const bool used = i < buttons.size();
        button->setText(used ? QString::fromStdString(buttons[i].Caption) : QString());
        button->setToolTip(used ? QString::fromStdString(buttons[i].Folder) : QString());
        button->setVisible(used);
    }
}

void TExplorerForm::LocateMidiFile() {
    if (xp_) return;
    const std::string midi = host_.MidiFileName();
    if (midi.empty() || !FileExists(midi)) return;
    SelectFile(midi);
}

// Returns true only if the item is selected now. False can also mean that it was noted in
// pendingSelect_ and will be selected when the folder has been read.
bool TExplorerForm::SelectFile(const std::string& path) {
    const std::string folder = WithoutTrailingSeparators(ExtractFilePath(path));
    if (!GoToFolder(folder.empty() ? "/" : folder)) return false;
    QAbstractItemView* view = ListView();
    const QModelIndex index = ListIndex(path);
    if (!index.isValid()) {
        // The list has not read the folder yet: the item is selected when it has.
        if (!loaded_) pendingSelect_ = path;
        return false;
    }
    // While the folder is read again its items may be replaced: the item is selected once more
    // when that ends, unless the user chose another.
    pendingSelect_ = loaded_ ? std::string() : path;
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    view->scrollTo(index);
    return true;
}

// Runs whenever rows arrive and again when loading ends. After loading, the path is dropped even
// if its item was not found, so a file added later does not take over the selection.
void TExplorerForm::SelectPending() {
    if (pendingSelect_.empty()) return;
    // A copy is needed because SelectFile writes pendingSelect_ while it still uses the path.
    const std::string path = pendingSelect_;
    const std::vector<std::string> selected = SelectedPaths();
    if (selected.empty() || selected == std::vector<std::string>{path}) SelectFile(path);
    if (loaded_) pendingSelect_.clear();
}

QAbstractItemView* TExplorerForm::ListView() const {
    return view_ == 3 ? static_cast<QAbstractItemView*>(JamShellList1) : iconList_;
}

// Gives an invalid index for an item that is not directly in the shown folder, since the file
// system model also knows items elsewhere.
QModelIndex TExplorerForm::ListIndex(const std::string& path) const {
    const QModelIndex source = files_->index(QString::fromStdString(path));
    if (!source.isValid()) return {};
    const QModelIndex index = arrColumn_ ? arrColumn_->mapFromSource(source) : source;
    return index.parent() == JamShellList1->rootIndex() ? index : QModelIndex();
}

// The path is taken from column 0, so an index from any column of the row will do, including the
// proxy's extra column.
std::string TExplorerForm::PathOf(const QModelIndex& index) const {
    const QModelIndex first = index.sibling(index.row(), 0);
    return files_->filePath(arrColumn_ ? arrColumn_->mapToSource(first) : first).toStdString();
}

// The positions in the result equal the row numbers, which BuildPlayList relies on when it passes
// selected rows beside these paths.
std::vector<std::string> TExplorerForm::ListedPaths() const {
    std::vector<std::string> paths;
    const QModelIndex root = JamShellList1->rootIndex();
    const QAbstractItemModel* model = JamShellList1->model();
    for (int row = 0; row < model->rowCount(root); ++row)
        paths.push_back(PathOf(model->index(row, 0, root)));
    return paths;
}

std::vector<std::string> TExplorerForm::SelectedPaths() const {
    std::vector<std::string> paths;
    QModelIndexList rows = JamShellList1->selectionModel()->selectedRows();
    // selectedRows promises no order, so the rows are sorted to give list order from top to
    // bottom.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : rows)
        paths.push_back(PathOf(index));
    return paths;
}

// A scale that is zero or negative counts as not set and becomes 1.0.
double TExplorerForm::Scale() const {
    return Common().ScreenScale > 0 ? Common().ScreenScale : 1.0;
}

int TExplorerForm::ListColumnWidth() const {
    return JamShellList1->header()->sectionSize(0);
}

// The classic form keeps columnWidth_ unscaled and scales it here, and SaveSetup reverses that;
// the XP form uses the number as it is both ways.
void TExplorerForm::ApplyColumnWidth() {
    JamShellList1->header()->resizeSection(0, xp_ ? columnWidth_
                                                  : ScaledColumnWidth(columnWidth_, Scale()));
}

} // namespace tv::browser
