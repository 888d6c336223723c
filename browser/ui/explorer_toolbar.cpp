// The browser's tool bar and its drop-down menus: views, type filter, favourite folders, the
// auto-start and preview buttons.
#include "browser/explorer_rules.h"
#include "browser/ui/explorer_form.h"
#include "browser/ui/fav_menu.h"
#include "core/common.h"
#include "core/core_options.h"
#include "platform/ini_file.h"

#include <QActionGroup>
#include <QApplication>
#include <QFileSystemModel>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace tv::browser {
namespace {

// Carries one toggle request through the event queue. Its type number is the one customEvent tests
// before casting back to this class, so the two expressions must stay equal.
class DeferredToggleEvent : public QEvent {
public:
    explicit DeferredToggleEvent(DeferredToggle which)
        : QEvent(static_cast<QEvent::Type>(QEvent::User + WM_DEFERRED_TOGGLE)), Which(which) {}
    DeferredToggle Which;
};

// Turns a semicolon-separated mask list into Qt name filters, skipping empty parts. Qt takes the
// dot in "*.*" literally and would leave out files without an extension, so that mask becomes "*":
// "*.mid;;*.*" gives "*.mid" and "*".
QStringList NameFilters(const std::string& filter) {
    QStringList names;
    for (const QString& mask : QString::fromStdString(filter).split(';', Qt::SkipEmptyParts))
        names << (mask == QStringLiteral("*.*") ? QStringLiteral("*") : mask);
    return names;
}

// The item at index checked starts out checked; an index outside the list leaves them all
// unchecked.
QMenu* RadioMenu(QWidget* parent, const char* name, const std::vector<const char*>& items,
                 int checked) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(name);
    // An action group is exclusive by default, so checking one item clears the others. Being a
    // child of the menu, it lives exactly as long as its items need it.
    auto* group = new QActionGroup(menu);
    for (size_t i = 0; i < items.size(); ++i) {
        QAction* item = menu->addAction(items[i]);
        item->setCheckable(true);
        item->setChecked(static_cast<int>(i) == checked);
        group->addAction(item);
    }
    return menu;
}

} // namespace

// Must run before BuildToolBar, which hands these menu pointers to its buttons by value.
void TExplorerForm::BuildMenus() {
    ListViewTypes =
        RadioMenu(this, "ListViewTypes", {"Large icons", "Small icons", "List", "Report"}, 3);
    // The position in the menu is also the view number SetViewStyle takes: 0 is large icons, 3 is
    // the report.
    for (int view = 0; view < 4; ++view)
        connect(ListViewTypes->actions()[view], &QAction::triggered, this,
                [this, view] { SetViewStyle(view); });
    // The doubled ampersand shows as a single one; a lone "&" would mark a keyboard shortcut.
    FileTypesMenu = RadioMenu(this, "FileTypesMenu",
                              {"MIDI && Tvarr Files (*.mid,  *.t2arr), etc...",
                               "All sound sources (*.sf2, *.dls, etc..)", "All known files"},
                              0);
    const char* const typeNames[] = {"MIDIFiles", "SoundFontsWAVS", "Allknownfiles1"};
    // Tags run parallel to the captions but are not the row numbers: the third item, all known
    // files, has tag 0. ChooseFileTypes finds the item to check by this tag, not by its position.
    const int typeTags[] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        QAction* item = FileTypesMenu->actions()[i];
        item->setObjectName(typeNames[i]);
        item->setData(typeTags[i]);
        connect(item, &QAction::triggered, this,
                [this, tag = typeTags[i]] { ChooseFileTypes(tag); });
    }
    MidiFavsMenu = new QMenu(this);
    MidiFavsMenu->setObjectName("MidiFavsMenu");
    Sf2FavsMenu = new QMenu(this);
    Sf2FavsMenu->setObjectName("Sf2FavsMenu");
    pmSinglePercussion = new QMenu(this);
    pmSinglePercussion->setObjectName("pmSinglePercussion");
    IsPercussionTrack = pmSinglePercussion->addAction("Treat a single track as a percussion track");
    IsPercussionTrack->setObjectName("IsPercussionTrack");
    IsPercussionTrack->setCheckable(true);
    // The toggled signal also fires when code changes the check mark, so the option and the ini
    // file follow such changes as well as clicks.
    connect(IsPercussionTrack, &QAction::toggled, this, [this](bool on) {
        Options().IsPercussionTrack = on;
        DirectIniFile(Common().IniFileName).WriteBool("Files", "Preview single percussion", on);
    });
}

void TExplorerForm::BuildToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setIconSize(QSize(20, 20));
    // Makes one button and puts it at the end of the bar, so the order of the calls below is the
    // order on screen.
    const auto button = [this](const char* name, QStyle::StandardPixmap icon, const char* hint,
                               QMenu* menu = nullptr) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(name);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(hint);
        b->setAutoRaise(true);
        if (menu) {
            b->setMenu(menu);
            // Splits the button: the arrow opens the menu while the main part still sends clicked,
            // which the cycling and toggle buttons depend on.
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
        ToolBar1->addWidget(b);
        return b;
    };
    btnPrevFolder = button("btnPrevFolder", QStyle::SP_ArrowBack, "Back");
    btnForwFolder = button("btnForwFolder", QStyle::SP_ArrowForward, "Forward");
    btnUpFolder = button("btnUpFolder", QStyle::SP_FileDialogToParent, "Go up");
    btnViewStyle = button("btnViewStyle", QStyle::SP_FileDialogDetailedView,
                          "Cycle through view modes or select from dropdown list", ListViewTypes);
    ToolBar1->addSeparator();
    btnAddToPlaylist = button("btnAddToPlaylist", QStyle::SP_FileDialogNewFolder,
                              xp_ ? "Add file(s) to play list\nor just use drag and drop"
                                  : "Add file(s) to play list");
    // The standard icon set just before serves as the fallback when the icon theme has no
    // "list-add".
    btnAddToPlaylist->setIcon(QIcon::fromTheme("list-add", btnAddToPlaylist->icon()));
    btnOpenFile =
        button("btnOpenFile", QStyle::SP_DialogOpenButton, "Open file (MIDI, SoundFont) or folder");
    ToolBar1->addSeparator();
    btnFavFolders =
        button("btnFavFolders", QStyle::SP_DirLinkIcon,
               "Cycle through favorite folders or select from dropdown list", MidiFavsMenu);
    btnFilesFilter = button("btnFilesFilter", QStyle::SP_FileDialogContentsView,
                            "Show only files of selected types", FileTypesMenu);
    btnFilesFilter->setCheckable(true);
    btnFilesFilter->setChecked(true);
    ToolBar1->addSeparator();
    btnAutoStart = button("btnAutoStart", QStyle::SP_MediaPlay,
                          "Start playback automatically after opening a file");
    btnAutoStart->setCheckable(true);
    btnPreviewPlay =
        button("btnPreviewPlay", QStyle::SP_MediaVolume,
               "Preview play. Activate button first and then select file.", pmSinglePercussion);
    btnPreviewPlay->setCheckable(true);
    btnLocateMidifile =
        button("btnLocateMidifile", QStyle::SP_FileLinkIcon, "Locate current MIDI file");

    btnAddToPlaylist->setEnabled(false);
    btnOpenFile->setEnabled(false);
    if (xp_) btnPreviewPlay->setEnabled(false);
    connect(btnPrevFolder, &QToolButton::clicked, this, [this] { GoBack(); });
    connect(btnForwFolder, &QToolButton::clicked, this, [this] { GoForward(); });
    connect(btnUpFolder, &QToolButton::clicked, this, [this] { GoUp(); });
    connect(btnViewStyle, &QToolButton::clicked, this, [this] { CycleViewStyle(); });
    connect(btnAddToPlaylist, &QToolButton::clicked, this, [this] { AddToPlayList(); });
    connect(btnOpenFile, &QToolButton::clicked, this, [this] { OpenSelected(); });
    connect(btnFavFolders, &QToolButton::clicked, this, [this] { CycleFavourites(); });
    connect(btnLocateMidifile, &QToolButton::clicked, this, [this] { LocateMidiFile(); });
    // The two toggles change state in their posted handlers, not at the click.
    connect(btnFilesFilter, &QToolButton::clicked, this, [this] {
        // Qt has already flipped the button by the time clicked arrives, so this puts it back to
        // the stored state. With filterTag_ 1 the click raises the button, this line presses it
        // again, and FilterToggled later sets the tag to 0 and raises it for good.
        btnFilesFilter->setChecked(filterTag_ != 0);
        // The event queue takes ownership of a posted event and deletes it after delivery, so it
        // has to come from new and must not be deleted here.
        QApplication::postEvent(this, new DeferredToggleEvent(DeferredToggle::Filter));
    });
    connect(btnPreviewPlay, &QToolButton::clicked, this, [this] {
        btnPreviewPlay->setChecked(previewTag_ != 0);
        QApplication::postEvent(this, new DeferredToggleEvent(DeferredToggle::Preview));
    });
    // Unlike toggled, clicked does not fire for setChecked. FormCreate and SetAutoStart can
    // therefore set the button without calling the host or writing the ini file.
    connect(btnAutoStart, &QToolButton::clicked, this, [this](bool down) {
        host_.SetAutoplay(down);
        DirectIniFile(Common().IniFileName).WriteBool("Files", "Playlist autoplay", down);
    });
}

// Needs the menus and the tool bar in place, since it fills the favourites menus and sets button
// states.
void TExplorerForm::FormCreate() {
    const std::string& ini = Common().IniFileName;
    const auto favourites = [this, &ini](QMenu* menu, const char* section,
                                         std::unique_ptr<TFavMenu>& owner) {
        // The callbacks capture owner by reference, which means the member midiFavs_ or sf2Favs_
        // itself, so they stay valid after this helper returns. They look at it only when an item
        // is clicked; during construction it is still empty.
        owner = std::make_unique<TFavMenu>(
            menu, ini, section, [this, &owner](int row) { FavFolderClick(*owner, row); },
            [this, &owner] { owner->AddFolder(folder_); });
        // Both section names below are non-empty, so the add item exists. For an empty section
        // TFavMenu makes none and AddCurrentItem returns null.
        owner->AddCurrentItem()->setText("<Add current folder to list>");
    };
    favourites(MidiFavsMenu, "FolderHistory MIDI", midiFavs_);
    favourites(Sf2FavsMenu, "FolderHistory Sf2", sf2Favs_);
    connect(MidiFavsMenu, &QMenu::aboutToShow, this, [this] { midiFavs_->ShowingFor(folder_); });
    // Tag 1 matches the item BuildMenus checked at the start, so menu and file list agree from the
    // first showing.
    ApplyFilter(xp_ ? ExplorerTypeFilter(1) : kExplorerDesignFilter);
    btnAutoStart->setChecked(host_.Autoplay());
    UpdateHistoryButtons();
}

// The type test must come before the cast, because only DeferredToggleEvent has the Which field.
// Other custom events go on to the base class.
void TExplorerForm::customEvent(QEvent* event) {
    if (event->type() != static_cast<QEvent::Type>(QEvent::User + WM_DEFERRED_TOGGLE)) {
        QWidget::customEvent(event);
        return;
    }
    if (static_cast<DeferredToggleEvent*>(event)->Which == DeferredToggle::Filter)
        FilterToggled();
    else
        PreviewToggled();
}

// Applies a type choice to the menu marks, the filter button and the file list together. Tag 2
// checks the sound sources item, sets filterTag_ to 1, presses the button and attaches the Sf2
// favourites; tag 0 sets filterTag_ to 0 and raises the button.
void TExplorerForm::ChooseFileTypes(int tag) {
    fileTypes_ = tag;
    for (QAction* item : FileTypesMenu->actions())
        item->setChecked(item->data().toInt() == tag);
    filterTag_ = tag == 0 ? 0 : 1;
    btnFilesFilter->setChecked(filterTag_ != 0);
    ApplyFilter(ExplorerTypeFilter(tag));
    if (tag != 0) btnFavFolders->setMenu(tag == 2 ? Sf2FavsMenu : MidiFavsMenu);
}

// Runs from customEvent, after the click has been fully handled. It leaves fileTypes_ alone, so
// CurrentFavMenu keeps choosing the same favourites while the filter is off.
void TExplorerForm::FilterToggled() {
    filterTag_ = filterTag_ == 0 ? 1 : 0;
    btnFilesFilter->setChecked(filterTag_ != 0);
    // Down again: the filter stays "*.*" until a type is chosen.
    if (filterTag_ == 0) ApplyFilter("*.*");
}

void TExplorerForm::ApplyFilter(const std::string& filter) {
    // Keeps the mask text as given; only the model gets the translated form.
    filter_ = filter;
    files_->setNameFilters(NameFilters(filter));
}

// The view must be 0 to 3, since it indexes the menu's actions. Checking the action sends no
// triggered signal, so this does not call itself again.
void TExplorerForm::SetViewStyle(int view) {
    // Stored before the early return for the report, because CycleViewStyle counts on from it.
    view_ = view;
    ListViewTypes->actions()[view]->setChecked(true);
    if (view == 3) {
        listStack_->setCurrentWidget(JamShellList1);
        return;
    }
    // Large icons in rows under their names, small icons in rows, the list in columns.
    iconList_->setViewMode(view == 0 ? QListView::IconMode : QListView::ListMode);
    const int icon = view == 0 ? 48 : 16;
    iconList_->setIconSize(QSize(icon, icon));
    // An empty size switches the grid off, so small icons and list entries take the room their own
    // text needs.
    iconList_->setGridSize(view == 0 ? QSize(96, 80) : QSize());
    iconList_->setFlow(view == 2 ? QListView::TopToBottom : QListView::LeftToRight);
    iconList_->setWrapping(true);
    // Lays the items out again whenever the view is resized, so the wrapping follows the window
    // width.
    iconList_->setResizeMode(QListView::Adjust);
    listStack_->setCurrentWidget(iconList_);
}

void TExplorerForm::CycleViewStyle() {
    // Wraps from the report back to large icons: view 3 gives 4 % 4 = 0.
    SetViewStyle((view_ + 1) % 4);
}

TFavMenu& TExplorerForm::CurrentFavMenu() const {
    // Types 0 and 1 share the MIDI favourites. Both pointers are set in FormCreate, so this must
    // not be called earlier.
    return fileTypes_ == 2 ? *sf2Favs_ : *midiFavs_;
}

void TExplorerForm::CycleFavourites() {
    CurrentFavMenu().Cycle();
}

// Called for a click on a favourite and from TFavMenu::Cycle. When the folder can't be opened its
// item is greyed, and stays so until CreateFavMenu builds new items.
void TExplorerForm::FavFolderClick(TFavMenu& menu, int row) {
    const std::string folder = menu.Folders().Visit(row);
    // Only the upper end is tested: a click passes an item's index and Cycle stops at a negative
    // row.
    if (!GoToFolder(folder) && row < static_cast<int>(menu.FolderItems().size()))
        menu.FolderItems()[static_cast<size_t>(row)]->setEnabled(false);
}

// Shows a state decided elsewhere. It neither informs the host nor saves the setting, as only a
// real click does that.
void TExplorerForm::SetAutoStart(bool down) {
    btnAutoStart->setChecked(down);
}

void TExplorerForm::EnableToolBar(bool enabled) {
    // Buttons that were disabled on their own stay disabled when the bar is enabled again.
    ToolBar1->setEnabled(enabled);
}

} // namespace tv::browser
