// TPlaylistFrame: its controls, their settings and enabling, and the colour scheme.
#include "browser/ui/playlist_frame.h"

#include "platform/file_util.h"
#include "platform/ini_file.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace tv::browser {
namespace {

// Like the three makers below, sets the object name to the name of the member that holds the
// control. The parent widget owns the result, so nobody deletes it by hand.
QToolButton* Tool(QWidget* parent, const char* name, const char* caption, const char* hint = "") {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QPushButton* Push(QWidget* parent, const char* name, const char* caption, const char* hint = "") {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    return b;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption, const char* hint = "") {
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    return b;
}

QRadioButton* Radio(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// A plain widget does not paint its own background from the palette; setAutoFillBackground makes
// the new Window colour visible.
void Fill(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

// Shuffle is seeded with the low 32 bits of the clock's tick count, so the random order differs
// between runs. main is kept as a reference and has to outlive the frame.
TPlaylistFrame::TPlaylistFrame(PlayListMainWindow& main, PlayListFolders folders, QWidget* parent)
    : QWidget(parent),
      Shuffle(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count())), main_(main),
      folders_(std::move(folders)) {
    setObjectName("PlaylistFrame");
    setWindowTitle("Files / Folders");
    setAcceptDrops(true);
    BuildControls();
    // The main window may be narrower than the page's controls: the page is cut, never the
    // window held wide.
    setMinimumSize(100, 100);
    ConnectControls();
    // This already calls main_.MidiFileName() and hooks.EnableBrowserToolbar, so both must be
    // usable while the frame is still being constructed.
    EnablePlayListButtons(true);
    // Stays disabled until SetShowAdvancedPlaylist supplies a function to call.
    btnAdvanced->setEnabled(false);
}

TPlaylistFrame::~TPlaylistFrame() = default;

// Puts the favourites above an empty files panel in a splitter, with the play controls to the
// right. FilesPanel gets just a layout without margins here.
void TPlaylistFrame::BuildControls() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->addWidget(BuildFavourites());
    filesPanel_ = new QWidget(splitter_);
    filesPanel_->setObjectName("FilesPanel");
    new QVBoxLayout(filesPanel_);
    filesPanel_->layout()->setContentsMargins(0, 0, 0, 0);
    splitter_->addWidget(filesPanel_);
    // Index 1 is the files panel: it takes the extra height when the page grows, and the
    // favourites keep theirs.
    splitter_->setStretchFactor(1, 1);
    row->addWidget(splitter_, 1);
    // The controls scroll when the page is lower than they are.
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(BuildPlayControls());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Panel1 is assigned by BuildPlayControls, so this must follow that call. The horizontal
    // scroll bar is off, so a narrower area would cut controls that the user could not scroll to.
    scroll->setMinimumWidth(Panel1->sizeHint().width() + 16);
    row->addWidget(scroll);
}

// Creates the favourites group and returns Panel3, whose height FavoritesHeight reports. Which
// buttons are usable is decided later by EnablePlayListButtons and the list's selection.
QWidget* TPlaylistFrame::BuildFavourites() {
    Panel3 = new QWidget(this);
    Panel3->setObjectName("Panel3");
    auto* column = new QVBoxLayout(Panel3);
    column->setContentsMargins(0, 0, 0, 0);
    gbFavList = new QGroupBox("Favorites List", Panel3);
    gbFavList->setObjectName("gbFavList");
    column->addWidget(gbFavList);
    auto* inner = new QVBoxLayout(gbFavList);
    PanelF = new QWidget(gbFavList);
    PanelF->setObjectName("PanelF");
    auto* tools = new QHBoxLayout(PanelF);
    tools->setContentsMargins(0, 0, 0, 0);
    btnSavePlayList = Tool(PanelF, "btnSavePlayList", "Save");
    btnSaveAs = Tool(PanelF, "btnSaveAs", "Save As...");
    btnOpenList = Tool(PanelF, "btnOpenList", "Open list", "Open a playlist file");
    btnClearList = Tool(PanelF, "btnClearList", "Clear list", "Clear the list");
    btnDelFromPlayList =
        Tool(PanelF, "btnDelFromPlayList", "Remove", "Delete selected song from the list");
    btnAddCurrent =
        Tool(PanelF, "btnAddCurrent", "Add current", "Add currently open song to the list");
    btnAddToPlaylist = Tool(PanelF, "btnAddToPlaylist", "Add files...");
    btnAddFolder = Tool(PanelF, "btnAddFolder", "Add folder",
                        "You can define to include subfolders in the drop-down menu");
    // This loop sets the order on screen, which differs from the order of creation above.
    for (QToolButton* b : {btnOpenList, btnSavePlayList, btnSaveAs, btnClearList,
                           btnDelFromPlayList, btnAddCurrent, btnAddToPlaylist, btnAddFolder})
        tools->addWidget(b);
    tools->addStretch();
    inner->addWidget(PanelF);
    auto* listRow = new QHBoxLayout;
    lbPlayList = new QListWidget(gbFavList);
    lbPlayList->setObjectName("lbPlayList");
    lbPlayList->setToolTip("Double-click to open file");
    // Several rows can be selected at once, while the move buttons go by the current row.
    lbPlayList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listRow->addWidget(lbPlayList, 1);
    auto* moves = new QVBoxLayout;
    btnMoveItemUp = Push(gbFavList, "btnMoveItemUp", "Move song up");
    btnMoveItemDn = Push(gbFavList, "btnMoveItemDn", "Move song down");
    moves->addWidget(btnMoveItemUp);
    moves->addWidget(btnMoveItemDn);
    moves->addStretch();
    listRow->addLayout(moves);
    inner->addLayout(listRow, 1);
    return Panel3;
}

// Builds the right-hand column and assigns Panel1, which BuildControls measures and SetColorScheme
// paints.
QWidget* TPlaylistFrame::BuildPlayControls() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    auto* column = new QVBoxLayout(Panel1);
    column->setContentsMargins(4, 0, 4, 0);

    auto* start = new QGroupBox("Start playback", Panel1);
    auto* startRow = new QHBoxLayout(start);
    btnPlaySpeakers = Push(start, "btnPlaySpeakers", "To &Speakers", "Press to play to speakers");
    btnPlayFiles = Push(start, "btnPlayFiles", "To &Files", "Press to play to files");
    startRow->addWidget(btnPlaySpeakers);
    startRow->addWidget(btnPlayFiles);
    column->addWidget(start);
    auto* go = new QGroupBox("Go to song", Panel1);
    auto* goRow = new QHBoxLayout(go);
    btnNextSong = Push(go, "btnNextSong", "&Go to next");
    btnPrevSong = Push(go, "btnPrevSong", "Go to &prev");
    goRow->addWidget(btnPrevSong);
    goRow->addWidget(btnNextSong);
    column->addWidget(go);

    auto* source = new QGroupBox("What to play", Panel1);
    auto* sourceColumn = new QVBoxLayout(source);
    rbPlayFavList = Radio(source, "rbPlayFavList", "Files in the Favorites List below");
    rbPlayFolder = Radio(source, "rbPlayFolder", "Files in the Folder List below");
    rbPlayFileOpen = Radio(source, "rbPlayFileOpen", "Only the file currently open");
    // The three buttons share one parent, so Qt makes them mutually exclusive without a button
    // group.
    for (QRadioButton* b : {rbPlayFavList, rbPlayFolder, rbPlayFileOpen})
        sourceColumn->addWidget(b);
    cbRememberChoice = Check(source, "cbRememberChoice", "Remember this choice in the future");
    sourceColumn->addWidget(cbRememberChoice);
    column->addWidget(source);

    rgPlayingOrder = new QGroupBox("Sequence", Panel1);
    rgPlayingOrder->setObjectName("rgPlayingOrder");
    // The group gives each button an id from 0 to 3. That id is the play order stored in the
    // settings file, so reordering the captions would change what stored values mean.
    playingOrder_ = new QButtonGroup(rgPlayingOrder);
    auto* orders = new QGridLayout(rgPlayingOrder);
    const char* const orderCaptions[] = {"First to last", "Selected to last", "Random",
                                         "Selected files"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(orderCaptions[i], rgPlayingOrder);
        playingOrder_->addButton(b, i);
        // Two columns: button 2 goes to row 2 / 2 = 1, column 2 % 2 = 0, below button 0.
        orders->addWidget(b, i / 2, i % 2);
    }
    // One order is checked from the start, so PlayingOrder has a valid id before the settings are
    // read.
    playingOrder_->button(0)->setChecked(true);
    column->addWidget(rgPlayingOrder);

    cbPlaySubFolders = Check(Panel1, "cbPlaySubFolders", "Include sub-folders");
    cbRepeatplay = Check(Panel1, "cbRepeatplay", "Repeat", "Repeat the list (not To Files)");
    cbPlayPriority = Check(
        Panel1, "cbPlayPriority", "Play in the background (slow)",
        "When playing to files only:\nPlay with lower priority\nto give room for other tasks");
    cbKeepVisible = Check(Panel1, "cbKeepVisible", "Keep this page visible",
                          "Keep 'Files & Folders' visible when double-clicking to open a file");
    cbAutoplay = Check(Panel1, "cbAutoplay", "Play immediately when DBL-Clicked",
                       "Start playing immediately after open a file");
    for (QCheckBox* b : {cbPlaySubFolders, cbRepeatplay, cbPlayPriority, cbKeepVisible, cbAutoplay})
        column->addWidget(b);
    btnAdvanced = Push(Panel1, "btnAdvanced", "Advanced...");
    column->addWidget(btnAdvanced);

    column->addStretch();
    return Panel1;
}

// Connects the controls to their handlers and must run after BuildControls, which assigns them.
// The choice between clicked and toggled matters: clicked answers the user alone, toggled also
// answers changes made by code.
void TPlaylistFrame::ConnectControls() {
    // Adapts a handler without arguments to clicked, whose checked flag is dropped.
    const auto on = [this](QAbstractButton* b, void (TPlaylistFrame::*handler)()) {
        connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    // true marks the user's click; Init opens the last list through the same method with false.
    connect(btnOpenList, &QToolButton::clicked, this, [this] { btnOpenListClick(true); });
    on(btnSavePlayList, &TPlaylistFrame::btnSavePlayListClick);
    on(btnSaveAs, &TPlaylistFrame::Saveas1Click);
    on(btnClearList, &TPlaylistFrame::btnClearListClick);
    on(btnDelFromPlayList, &TPlaylistFrame::btnDelFromPlayListClick);
    on(btnAddCurrent, &TPlaylistFrame::btnAddCurrentClick);
    on(btnAddToPlaylist, &TPlaylistFrame::btnAddToPlaylistClick);
    on(btnAddFolder, &TPlaylistFrame::btnAddFolderClick);
    on(btnMoveItemUp, &TPlaylistFrame::btnMoveItemUpClick);
    on(btnMoveItemDn, &TPlaylistFrame::btnMoveItemDnClick);
    on(btnPlayFiles, &TPlaylistFrame::btnPlayFilesClick);
    on(btnPrevSong, &TPlaylistFrame::btnPrevSongClick);
    // The argument is true only when Ctrl and Shift are both held at the click.
    connect(btnPlaySpeakers, &QPushButton::clicked, this, [this] {
        const auto mods = QGuiApplication::keyboardModifiers();
        btnPlaySpeakersClick((mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier));
    });
    // Going to the next song shares the handler of the speakers button, with its default argument
    // and whatever keys are held.
    connect(btnNextSong, &QPushButton::clicked, this, [this] { btnPlaySpeakersClick(); });
    connect(btnAdvanced, &QPushButton::clicked, this, [this] {
        if (showAdvanced_) showAdvanced_();
    });
    connect(lbPlayList, &QListWidget::itemSelectionChanged, this, [this] { lbPlayListClick(); });
    connect(lbPlayList, &QListWidget::itemDoubleClicked, this, [this] { lbPlayListDblClick(); });
    // idClicked is not emitted when ReadSettings checks a button, so loading the order does not
    // write it back.
    connect(playingOrder_, &QButtonGroup::idClicked, this, [this] { rgPlayingOrderClick(); });
    connect(rbPlayFavList, &QRadioButton::clicked, this, [this] { SourceClicked(true); });
    connect(rbPlayFolder, &QRadioButton::clicked, this, [this] { SourceClicked(false); });
    // toggled is used here so that ChooseSourceAtShow, which checks the button from code, also
    // disables the sequence. The sequence has no meaning for a single open file.
    connect(rbPlayFileOpen, &QRadioButton::toggled, this, [this](bool on) {
        // When another source takes over, SourceClicked or ChooseSourceAtShow enables the sequence
        // again.
        if (!on) return;
        cbAutoplay->setEnabled(true);
        rgPlayingOrder->setEnabled(false);
    });
    // Boxes set by code are not stored: only a click while the box has the focus writes.
    const auto stored = [this](QCheckBox* box, const char* section, const char* key) {
        // section and key are captured as bare pointers, so callers must pass string literals or
        // other text that outlives the connection.
        connect(box, &QCheckBox::toggled, this, [this, box, section, key](bool on) {
            if (box->hasFocus()) WriteBool(section, key, on);
        });
    };
    stored(cbRepeatplay, "Playlist", "Repeat play");
    stored(cbKeepVisible, "Files", "Keep playlists visible");
    stored(cbPlayPriority, "Files", "Play priority");
    stored(cbAutoplay, "Files", "Playlist autoplay");
    // Unlike the boxes above, this one is stored on a change made without the focus too;
    // ReadSettings blocks its signal for that reason.
    connect(cbPlaySubFolders, &QCheckBox::toggled, this,
            [this](bool on) { WriteBool("Files", "Play SubFolders", on); });
    // A second handler on the same box: the one above stores the value, this one updates the
    // waiting time.
    connect(cbPlayPriority, &QCheckBox::toggled, this, [this] { PriorityChanged(); });
    connect(cbAutoplay, &QCheckBox::clicked, this,
            [this](bool on) { hooks.SetBrowserAutoStart(on); });
}

// An empty settings file name means that nothing is stored. Each call opens the file for this one
// value.
void TPlaylistFrame::WriteBool(const char* section, const char* key, bool value) {
    if (folders_.IniFileName.empty()) return;
    DirectIniFile(folders_.IniFileName).WriteBool(section, key, value);
}

// Loads the settings into the controls without setting off their handlers, so what those handlers
// would do is repeated here by hand. Without a settings file the controls keep their current
// state.
void TPlaylistFrame::ReadSettings() {
    if (folders_.IniFileName.empty()) return;
    DirectIniFile ini(folders_.IniFileName);
    // Without the blockers, setting cbPlaySubFolders would write the value straight back to the
    // file.
    const QSignalBlocker b1(cbRememberChoice), b2(cbRepeatplay), b3(cbKeepVisible), b4(cbAutoplay),
        b5(cbPlaySubFolders), b6(cbPlayPriority);
    cbRememberChoice->setChecked(ini.ReadBool("Playlist", "Remember FileSource", false));
    // When nothing is stored, the main window's current source serves as the default.
    rememberedSource_ = ini.ReadInteger("Playlist", "File Source", main_.WhatToPlay());
    const int order = ini.ReadInteger("Playlist", "Play order", 0);
    // button() returns null for an unknown id, so a stored value outside 0 to 3, such as 7,
    // becomes 0 before it is used.
    orderTag_ = order >= 0 && order <= 3 ? order : 0;
    playingOrder_->button(orderTag_)->setChecked(true);
    cbPlaySubFolders->setEnabled(orderTag_ == poFirstToLast || orderTag_ == poRandom);
    cbRepeatplay->setChecked(ini.ReadBool("Playlist", "Repeat play", false));
    cbKeepVisible->setChecked(ini.ReadBool("Files", "Keep playlists visible", false));
    cbAutoplay->setChecked(ini.ReadBool("Files", "Playlist autoplay", false));
    cbPlaySubFolders->setChecked(ini.ReadBool("Files", "Play SubFolders", false));
    cbPlayPriority->setChecked(ini.ReadBool("Files", "Play priority", false));
    // PriorityChanged is not reached while the box is blocked, so the wait is set here with the
    // same values: 50 ms for background play, otherwise 5 ms.
    PlayListWaitMs = cbPlayPriority->isChecked() ? 50 : 5;
}

// Finds the last playlist, loads the settings and then opens the list. ReadSettings uses
// main_.WhatToPlay() as a default, so resetting that to 0 has to come at the end.
void TPlaylistFrame::Init() {
    std::string name =
        DirectIniFile(folders_.IniFileName).ReadString("Files", "Last playlist 2", "");
    // The named file, else the default name in the documents, data and program folders.
    const auto checkFname = [this](std::string& fname, const char* defaultName) {
        // A stored name whose file still exists wins over the default names.
        if (!fname.empty() && FileExists(fname)) return;
        for (const std::string& folder :
             {folders_.DocPath, folders_.DataFolder, folders_.AppFolder}) {
            if (folder.empty()) continue;
            std::string candidate = folder;
            // A folder may come with or without its closing slash; one is added where it is
            // missing, so the file name does not run into the folder's name.
            if (candidate.back() != '/') candidate += '/';
            candidate += defaultName;
            if (FileExists(candidate)) {
                fname = candidate;
                return;
            }
        }
        // Clears a stored name whose file is gone, which lets the caller see the failure and try
        // its second key.
        fname.clear();
    };
    checkFname(name, "Tonvale2.playlist");
    if (name.empty()) {
        name = DirectIniFile(folders_.IniFileName).ReadString("Files", "Last playlist", "");
        checkFname(name, "Tonvale.playlist");
    }
    FName = name;
    ReadSettings();
    if (!FName.empty()) btnOpenListClick(false);
    // Called after the list is opened, so that the freshly loaded list starts out as unchanged.
    HasChanged(false);
    main_.SetWhatToPlay(0);
}

// With the remember box checked, 0 selects the open file, 1 the favourites and other values the
// folder list. Without it the folder list is chosen.
void TPlaylistFrame::ChooseSourceAtShow() {
    QRadioButton* chosen = rbPlayFolder;
    if (cbRememberChoice->isChecked())
        chosen = rememberedSource_ == 0   ? rbPlayFileOpen
                 : rememberedSource_ == 1 ? rbPlayFavList
                                          : rbPlayFolder;
    chosen->setChecked(true);
    // setChecked emits no clicked signal, so SourceClicked does not run and the sequence is
    // enabled here. For the open file the toggled handler disables it.
    if (chosen != rbPlayFileOpen) rgPlayingOrder->setEnabled(true);
}

// checkedId is -1 when no button is checked; that is reported as 0, first to last.
int TPlaylistFrame::PlayingOrder() const {
    return std::max(0, playingOrder_->checkedId());
}

// Writes the file only when the order differs from orderTag_, so clicking the checked button again
// costs nothing. Sub-folders can be chosen for the first-to-last and random orders; the other two
// start from selected files.
void TPlaylistFrame::rgPlayingOrderClick() {
    const int order = PlayingOrder();
    if (order != orderTag_) {
        orderTag_ = order;
        if (!folders_.IniFileName.empty())
            DirectIniFile(folders_.IniFileName).WriteInteger("Playlist", "Play order", order);
    }
    cbPlaySubFolders->setEnabled(order == poFirstToLast || order == poRandom);
}

void TPlaylistFrame::PriorityChanged() {
    PlayListWaitMs = cbPlayPriority->isChecked() ? 50 : 5;
}

// An empty source brings a message and leaves the sequence group as it was. While the application
// closes, the click is ignored.
void TPlaylistFrame::SourceClicked(bool favourites) {
    if (main_.AppClosing()) return;
    const bool empty = favourites ? lbPlayList->count() == 0 : hooks.FolderListEmpty();
    if (empty) {
        SourceEmptyMessage(favourites);
        return;
    }
    rgPlayingOrder->setEnabled(true);
}

// Passing an empty function disables the button again.
void TPlaylistFrame::SetShowAdvancedPlaylist(std::function<void()> show) {
    showAdvanced_ = std::move(show);
    btnAdvanced->setEnabled(bool(showAdvanced_));
}

// how is true when the list may be edited and playback started, and false while a run is going on;
// the next and previous buttons work the other way round. The state set on btnOpenList is later
// read as the idle flag by lbPlayListClick and UpdateMoveButtons, so it must change together with
// the rest.
void TPlaylistFrame::EnablePlayListButtons(bool how) {
    for (QWidget* w : std::initializer_list<QWidget*>{btnOpenList, btnAddToPlaylist, btnAddFolder,
                                                      cbAutoplay, btnPlaySpeakers, btnPlayFiles})
        w->setEnabled(how);
    const int row = lbPlayList->currentRow();
    // A row can stay current after its selection is removed, so both are checked.
    const bool selected = row >= 0 && !lbPlayList->selectedItems().isEmpty();
    btnDelFromPlayList->setEnabled(how && selected);
    // With three songs and row 2 current, 2 < 2 is false: down is disabled and up is enabled.
    btnMoveItemDn->setEnabled(how && selected && row < lbPlayList->count() - 1);
    btnMoveItemUp->setEnabled(how && selected && row > 0);
    btnClearList->setEnabled(how && lbPlayList->count() > 0);
    btnAddCurrent->setEnabled(how && !main_.MidiFileName().empty());
    hooks.EnableBrowserToolbar(how);
    btnNextSong->setEnabled(!how);
    btnPrevSong->setEnabled(!how);
}

// Runs when the selection changes, and leaves removal disabled during a run even if rows are
// selected.
void TPlaylistFrame::lbPlayListClick() {
    UpdateMoveButtons();
    btnDelFromPlayList->setEnabled(!lbPlayList->selectedItems().isEmpty() &&
                                   btnOpenList->isEnabled());
}

// Looks at the current row alone, not at the selection as EnablePlayListButtons does. An empty
// list gives row -1, which disables both buttons.
void TPlaylistFrame::UpdateMoveButtons() {
    const int row = lbPlayList->currentRow();
    const bool idle = btnOpenList->isEnabled();
    btnMoveItemDn->setEnabled(idle && row >= 0 && row < lbPlayList->count() - 1);
    btnMoveItemUp->setEnabled(idle && row > 0);
}

// findChildren searches the whole tree below the frame, so groups placed inside the files panel
// later are recoloured too.
QList<QGroupBox*> TPlaylistFrame::Groups() const {
    return findChildren<QGroupBox*>();
}

void TPlaylistFrame::SetColorScheme(int scheme) {
    // A default-constructed QColor is invalid. An unknown scheme leaves panel and panelF that way,
    // so the two panels keep their colours while the group texts still become black.
    QColor panel, panelF, text(Qt::black);
    switch (scheme) {
    case 1:
        // Takes the colours from the frame's own palette, so this scheme follows the application's
        // theme.
        panel = panelF = palette().color(QPalette::Button);
        text = palette().color(QPalette::WindowText);
        break;
    case 2:
        panel = panelF = QColor(0xA6, 0xCA, 0xF0); // sky blue
        break;
    case 3:
        panel = panelF = QColor(0xC0, 0xC0, 0xC0); // silver
        break;
    case 0:
    case 4:
        panel = QColor(0xC0, 0xDC, 0xC0); // money green
        panelF = QColor(0xD5, 0xE4, 0xD1);
        break;
    default:
        break;
    }
    // Panel1 has to be filled before the favourites group, which copies its colour from Panel1's
    // palette.
    if (panel.isValid()) Fill(Panel1, panel);
    if (panelF.isValid()) Fill(PanelF, panelF);
    // The favourites group takes Panel1's colour; every group's text the scheme's.
    Fill(gbFavList, Panel1->palette().color(QPalette::Window));
    for (QGroupBox* g : Groups()) {
        QPalette p = g->palette();
        p.setColor(QPalette::WindowText, text);
        g->setPalette(p);
    }
}

int TPlaylistFrame::FavoritesHeight() const {
    return Panel3->height();
}

// Closing the frame while it is a window of its own docks it back instead. Ignoring the event
// keeps Qt from hiding the widget; as an embedded page it closes in the normal way.
void TPlaylistFrame::closeEvent(QCloseEvent* event) {
    if (isWindow()) {
        event->ignore();
        hooks.DockBack();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace tv::browser
