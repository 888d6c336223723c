// The base file dialog: its controls, creation and showing. Accepting typed names is in
// open_save_dialog_accept.cpp, the list, folders and search in open_save_dialog_list.cpp.
#include "browser/ui/open_save_dialog.h"

#include "browser/file_name_rules.h"
#include "browser/ui/fav_menu.h"
#include "browser/ui/file_name_combo.h"
#include "browser/ui/item_filter_proxy.h"
#include "core/common.h"
#include "platform/file_util.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>

namespace tv::browser {
namespace {

int Scaled(int pixels) {
    // Rounds to whole pixels, with halves going to the even neighbour: at a scale of 1.25, 2 gives
    // 2.5 and then 2, and 90 gives 112.5 and then 112.
    return static_cast<int>(std::nearbyint(pixels * Common().ScreenScale));
}

QToolButton* ToolButton(QWidget* parent, const char* name, const QString& hint,
                        QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    return button;
}

} // namespace

// FormCreate is not called here: it reads DefPath and FolderHistory, which a descendant's
// constructor sets first.
TfOpenSaveDialog::TfOpenSaveDialog(bool xpMode, QWidget* parent) : QDialog(parent), xp_(xpMode) {
    setObjectName(xp_ ? "TfOpenSaveDialogXP" : "TfOpenSaveDialog");
    setMinimumWidth(Scaled(650));
    resize(Scaled(820), Scaled(520));
    BuildControls();
    ConnectControls();
}

TfOpenSaveDialog::~TfOpenSaveDialog() {
    // The models ask the icon provider until they go, and it is a member.
    delete files_;
    // Deleting a child also takes it out of the dialog's child list, so QObject's own clean-up
    // does not delete it again.
    delete folders_;
}

// Back, Forward and the folder label are made only without xp_, and the tbBut row is filled only
// with it. Code that touches them has to check xp_ first.
QWidget* TfOpenSaveDialog::BuildToolbar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Scaled(2));
    if (!xp_) {
        btnPrevFolder = ToolButton(bar, "btnPrevFolder", "Back", QStyle::SP_ArrowBack);
        btnForwFolder = ToolButton(bar, "btnForwFolder", "Forward", QStyle::SP_ArrowForward);
        btnPrevFolder->setEnabled(false);
        btnForwFolder->setEnabled(false);
        row->addWidget(btnPrevFolder);
        row->addWidget(btnForwFolder);
    }
    btnUpFolder = ToolButton(bar, "btnUpFolder", "Go up", QStyle::SP_FileDialogToParent);
    row->addWidget(btnUpFolder);
    if (!xp_) {
        folderLabel_ = new QLabel(bar);
        folderLabel_->setObjectName("JamShellBreadCrumbBar1");
        folderLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(folderLabel_, 1);
    }
    if (xp_) {
        for (size_t i = 0; i < tbBut.size(); ++i) {
            auto* button = new QToolButton(bar);
            button->setObjectName(QString("tbBut%1").arg(i + 1));
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setAutoRaise(true);
            button->hide();
            row->addWidget(button);
            tbBut[i] = button;
        }
    }
    row->addStretch(1);
    btnViewStyle =
        ToolButton(bar, "btnViewStyle", "Cycle through view modes or select from dropdown list",
                   QStyle::SP_FileDialogDetailedView);
    // This mode splits the button in two: its face sends the click and its arrow opens the menu.
    btnViewStyle->setPopupMode(QToolButton::MenuButtonPopup);
    btnFavFolders = ToolButton(bar, "btnFavFolders",
                               "Cycle through favorite folders or select from dropdown list",
                               QStyle::SP_DirLinkIcon);
    btnFavFolders->setPopupMode(QToolButton::MenuButtonPopup);
    row->addWidget(btnViewStyle);
    row->addWidget(btnFavFolders);
    return bar;
}

void TfOpenSaveDialog::BuildViewMenu() {
    ListViewTypes = new QMenu(this);
    ListViewTypes->setObjectName("ListViewTypes");
    // The order has to match the ViewStyle values, because the menu position is cast straight to
    // one.
    const char* names[] = {"Large icons", "Small icons", "List", "Report"};
    for (int i = 0; i < 4; ++i) {
        QAction* item = ListViewTypes->addAction(names[i]);
        item->setCheckable(true);
        // Report starts ticked to agree with BuildControls, which puts the report list in front.
        item->setChecked(i == static_cast<int>(ViewStyle::Report));
        connect(item, &QAction::triggered, this,
                [this, i] { SetViewStyle(static_cast<ViewStyle>(i)); });
    }
    btnViewStyle->setMenu(ListViewTypes);
}

void TfOpenSaveDialog::BuildControls() {
    files_ = new QFileSystemModel(this);
    // AllDirs exempts folders from the name filters, so a filter such as *.t2arr still leaves the
    // subfolders to walk through. The XP look lists hidden entries as well.
    files_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Drives |
                      (xp_ ? QDir::Hidden : QDir::Filters()));
    // Files that miss the name filter are left out instead of shown greyed.
    files_->setNameFilterDisables(false);
    files_->setOption(QFileSystemModel::DontWatchForChanges, false);
    files_->setIconProvider(&icons_);
    proxy_ = new ItemFilterProxy(files_, this);
    folders_ = new QFileSystemModel(this);
    folders_->setIconProvider(&icons_);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // QFileSystemModel starts to fetch once it has a root path, which the folder tree needs from
    // the start.
    folders_->setRootPath("/");

    JamShellTree1 = new QTreeView(this);
    JamShellTree1->setObjectName(xp_ ? "RzShellTree1" : "JamShellTree1");
    JamShellTree1->setModel(folders_);
    JamShellTree1->setHeaderHidden(true);
    for (int column = 1; column < folders_->columnCount(); ++column)
        JamShellTree1->hideColumn(column);

    iconList_ = new QListView(this);
    iconList_->setObjectName("ShellListIcons");
    iconList_->setModel(proxy_);
    reportList_ = new QTreeView(this);
    reportList_->setObjectName(xp_ ? "RzShellList1" : "JamShellList1");
    reportList_->setModel(proxy_);
    reportList_->setRootIsDecorated(false);
    reportList_->setItemsExpandable(false);
    reportList_->setUniformRowHeights(true);
    reportList_->header()->resizeSection(0, Scaled(260));
    // Both views share one selection, so switching the view style keeps the selected file. It
    // comes after both setModel calls, since setModel gives a view a new selection model.
    iconList_->setSelectionModel(reportList_->selectionModel());
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(iconList_),
                                    static_cast<QAbstractItemView*>(reportList_)}) {
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->installEventFilter(this);
    }
    listStack_ = new QStackedWidget(this);
    listStack_->addWidget(iconList_);
    listStack_->addWidget(reportList_);
    listStack_->setCurrentWidget(reportList_);

    rightPanel_ = new QWidget(this);
    rightPanel_->setObjectName("RightPanel");
    // A starting width; SetRightPanelWidth replaces it, and the MIDI dialog shrinks the panel to 5
    // pixels before scaling.
    rightPanel_->setFixedWidth(Scaled(200));
    auto* gridPanel2 = new QWidget(this);
    gridPanel2->setObjectName("GridPanel2");
    auto* gridRow = new QHBoxLayout(gridPanel2);
    gridRow->setContentsMargins(0, 0, 0, 0);
    gridRow->addWidget(listStack_, 1);
    gridRow->addWidget(rightPanel_);

    auto* treeColumn = new QWidget(this);
    auto* treeLayout = new QVBoxLayout(treeColumn);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(JamShellTree1, 1);
    // The XP look has no search row, and btnSearchEdit is not created for it here, so its users
    // have to check xp_ too.
    if (!xp_) {
        auto* searchRow = new QHBoxLayout;
        btnSearchEdit = new QLineEdit(treeColumn);
        btnSearchEdit->setObjectName("btnSearchEdit");
        btnSearchEdit->setPlaceholderText("Search for file");
        QAction* search = btnSearchEdit->addAction(
            style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        search->setToolTip("Search");
        QAction* clear = btnSearchEdit->addAction(
            style()->standardIcon(QStyle::SP_DialogResetButton), QLineEdit::TrailingPosition);
        clear->setToolTip("Clear");
        connect(search, &QAction::triggered, this, [this] { SearchClick(); });
        connect(clear, &QAction::triggered, this, [this] { SearchClear(); });
        // Enter in the search box starts the search and does not press Open as well, because the
        // buttons below are not auto-default.
        connect(btnSearchEdit, &QLineEdit::returnPressed, this, [this] { SearchClick(); });
        searchRow->addWidget(btnSearchEdit);
        treeLayout->addLayout(searchRow);
    }

    auto* splitter = new QSplitter(this);
    splitter->addWidget(treeColumn);
    splitter->addWidget(gridPanel2);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({Scaled(220), Scaled(600)});

    cbFileName = new FileNameCombo(this);
    cbFileName->setObjectName("cbFileName");
    // The combo box is the line edit's focus proxy: the user's keys reach the combo box first.
    cbFileName->installEventFilter(this);
    cbFileName->lineEdit()->installEventFilter(this);
    cbFileType = new QComboBox(this);
    cbFileType->setObjectName("cbFileType");
    cbFileType->addItem("All files (*.*)");
    btnOpenSave = new QPushButton("Open", this);
    btnOpenSave->setObjectName("btnOpenSave");
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    for (QPushButton* button : {btnOpenSave, btnCancel}) {
        button->setAutoDefault(false); // Enter belongs to the name combo and the list
        button->setMinimumWidth(Scaled(90));
    }
    auto* nameLabel = new QLabel("File &name:", this);
    nameLabel->setBuddy(cbFileName);
    auto* typeLabel = new QLabel("Files of &type:", this);
    typeLabel->setBuddy(cbFileType);
    auto* lower = new QGridLayout;
    lower->addWidget(nameLabel, 0, 0);
    lower->addWidget(cbFileName, 0, 1);
    lower->addWidget(btnOpenSave, 0, 2);
    lower->addWidget(typeLabel, 1, 0);
    lower->addWidget(cbFileType, 1, 1);
    lower->addWidget(btnCancel, 1, 2);
    lower->setColumnStretch(1, 1);
    // Stays empty here and lies under the type row, open for a descendant's own controls.
    lowerPanel_ = new QVBoxLayout;
    lowerPanel_->setContentsMargins(0, 0, 0, 0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildToolbar());
    layout->addWidget(splitter, 1);
    layout->addLayout(lower);
    layout->addLayout(lowerPanel_);

    // Both menus are attached to toolbar buttons, so they can be built only once BuildToolbar has
    // run above.
    BuildViewMenu();
    FavsPopupMenu = new QMenu(this);
    FavsPopupMenu->setObjectName("FavsPopupMenu");
    FavsPopupMenu->setToolTipsVisible(true);
    btnFavFolders->setMenu(FavsPopupMenu);

    lbFiles = new QListWidget(this); // on the form itself, so it floats over other controls
    lbFiles->setObjectName("lbFiles");
    lbFiles->hide();
    lbFiles->installEventFilter(this);
    lbFiles->resize(Scaled(300), Scaled(120));

    // Each start gives one timeout after 100 ms, and starting again while one is pending puts it
    // off.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    Timer2 = new QTimer(this);
    Timer2->setSingleShot(true);
    Timer2->setInterval(100);
}

void TfOpenSaveDialog::FormCreate() {
    SaveAudioDlg = false;
    // A descendant has to set its own DefExt after this call, or it is lost.
    DefExt.clear();
    if (!DirectoryExists(DefPath)) DefPath = Common().DataFolder;
    // An empty path is kept empty, without a separator, since FormShow takes that as the sign to
    // begin at "/".
    DefPath = DefPath.empty() ? std::string() : WithTrailingSeparator(DefPath);
    Filename.clear();
    // An XP dialog without a history name gets no favourites menu here, so favMenu_ can be null
    // and FormShow tests it.
    if (!xp_ || !FolderHistory.empty())
        favMenu_ = std::make_unique<TFavMenu>(
            FavsPopupMenu, Common().IniFileName, FolderHistory,
            [this](int row) { FavFolderClick(row); }, [this] { favMenu_->AddFolder(folder_); });
}

void TfOpenSaveDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the window it was opened from.
    if (QWidget* over = QApplication::activeWindow(); over && over != this && !parentWidget())
        move(over->frameGeometry().center() - rect().center());
    // Runs at every show and not once per object, so a mode flag changed between two runs, such as
    // SaveDlg, is taken up. The call is virtual and reaches the descendant's setup.
    FormShow();
}

void TfOpenSaveDialog::FormShow() {
    HideFileList();
    lbFilesHeight_ = lbFiles->height();
    // Only a dialog that has no folder yet goes to the default one; otherwise it stays in the
    // folder it has.
    if (folder_.empty()) GoToFolder(DefPath.empty() ? "/" : DefPath);
    // A file chosen beforehand is selected just when the list has no selection yet; either way the
    // current item is scrolled into view. A Filename that does not exist leaves the list alone.
    if (FileExists(Filename)) {
        if (SelectedPath().empty()) SelectFile(Filename);
        if (ListView()->currentIndex().isValid()) ListView()->scrollTo(ListView()->currentIndex());
    }
    btnOpenSave->setText(SaveDlg ? "Save" : "Open");
    // Saving may name a new file, so the button is live at once; opening needs an existing file
    // first.
    btnOpenSave->setEnabled(SaveDlg || FileExists(Filename));
    ListView()->setFocus();
    if (favMenu_) favMenu_->CheckFolder(folder_);
}

void TfOpenSaveDialog::reject() {
    HideFileList();
    // Escape and the window's close button (through QDialog::closeEvent) arrive here. The run
    // functions compare the result with 1, so 2 counts as cancelled, though QDialog::Rejected is
    // 0.
    done(2);
}

void TfOpenSaveDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The name list floats on the form outside the layout, so it would stand at its old place
    // while the controls around it move.
    HideFileList();
}

void TfOpenSaveDialog::closeEvent(QCloseEvent* event) {
    HideFileList();
    QDialog::closeEvent(event);
}

void TfOpenSaveDialog::changeEvent(QEvent* event) {
    // This event comes both when the window gains and when it loses activation, so a switch to
    // another window also closes the floating list.
    if (event->type() == QEvent::ActivationChange) HideFileList();
    QDialog::changeEvent(event);
}

void TfOpenSaveDialog::mousePressEvent(QMouseEvent* event) {
    HideFileList(); // a click beside the controls
    QDialog::mousePressEvent(event);
}

void TfOpenSaveDialog::SetRightPanelWidth(int pixels) {
    // Callers give unscaled pixels: 5 at a scale of 1.5 becomes 7.5 and then 8.
    rightPanel_->setFixedWidth(Scaled(pixels));
}

void TfOpenSaveDialog::HideFileList() {
    // Hiding a hidden widget does nothing, so the event handlers call this without asking first.
    lbFiles->hide();
}

} // namespace tv::browser
