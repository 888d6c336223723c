// The editor window's widgets: menus, tool bars, the slot list with its trees, and the pages.
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/key_range_picture.h"
#include "editors/soundfont/ui/preset_volume_panel.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tv {
namespace {

// Builds the editor window's widget tree and connects it to the form's handlers. BuildLayout
// drives the work: it creates the window layout, then the menus and tool bar, the left column with
// the browser, slot list and bank trees, then the pages, and last runs the wiring calls. Menu and
// tool bar commands go through Add, which keeps one QAction per object name so that several menus
// can share it. The slot index ties together the rows of the slot list, the stacked bank trees and
// the entries of trees_, models_ and slots_, so these must stay in the same order.
QWidget* Panel(const char* name, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

// Starts with no rows and two columns. The title heads the first column, which fits its contents,
// while the second has a blank heading and takes the remaining width. Selection is one whole row
// at a time. Cells stay editable unless the caller turns the edit triggers off.
QTableWidget* Grid(const char* name, const QString& title, QWidget* parent) {
    auto* grid = new QTableWidget(0, 2, parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels({title, QString()});
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    // Row height follows the font: a font height of 16 gives rows of 24 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

} // namespace

// Returns the action with this object name, creating it on the first call, and puts it into the
// given menu or tool bar; a null menu just skips that step. Once the action exists, caption and
// built are ignored, so the first call for a name decides both. An action first added with built
// false stays disabled here even if a later call passes true. The form owns the action, so it
// outlives any menu showing it, and the returned pointer lets callers chain a shortcut or a check
// mark.
QAction* TBrelundForm::Add(QWidget* menu, const char* name, const QString& caption, bool built) {
    // The search is recursive over the form's children, so action names must be unique across the
    // menus and tool bars unless sharing is intended. That is why the tool bar uses btnNewFile2
    // beside the menu's btnNewFile.
    QAction* action = findChild<QAction*>(name);
    if (!action) {
        action = new QAction(caption, this);
        action->setObjectName(name);
        // Commands without a handler yet are greyed out and collected in pending_. This sits
        // inside the creation branch, so a command shown in two menus is listed once.
        if (!built) {
            action->setEnabled(false);
            pending_.push_back(action);
        }
    }
    if (menu) menu->addAction(action);
    return action;
}

// Needs the form's layout to exist already, because the finished bar is handed to it at the end.
// Entries passed true as the last argument are enabled and get their handler here; the others go
// to pending_ through Add.
void TBrelundForm::BuildMenus() {
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu("&File");
    Add(file, "btnNewFile", "&New")->setShortcut(QKeySequence("Ctrl+N"));
    Add(file, "Open1", "&Open...")->setShortcut(QKeySequence("Ctrl+O"));
    Add(file, "Close1", "&Close")->setShortcut(QKeySequence("Ctrl+F4"));
    file->addSeparator();
    Add(file, "Save1", "&Save")->setShortcut(QKeySequence("Ctrl+S"));
    Add(file, "SaveAs1", "Save &As...")->setShortcut(QKeySequence("Shift+Ctrl+S"));
    Add(file, "SavePresetsAsFiles1", "Save &Presets as files");
    Add(file, "SavePresetsAsText1", "Save list of Presets (as text)");
    Add(file, "ImportSoundFonts1", "Import SoundFonts");
    Add(file, "AddSamplesInFolder1", "Add samples in folder");
    file->addSeparator();
    connect(Add(file, "Exit1", "E&xit", true), &QAction::triggered, this, &QDialog::accept);

    QMenu* edit = bar->addMenu("&Edit");
    Add(edit, "Undo1", "&Undo")->setShortcut(QKeySequence("Shift+Ctrl+Z"));
    edit->addSeparator();
    Add(edit, "Copy1", "&Copy");
    Add(edit, "Paste1", "&Paste");
    Add(edit, "Delete1", "&Delete")->setShortcut(QKeySequence("Shift+Ctrl+X"));
    Add(edit, "EditName1", "Edit &name")->setShortcut(QKeySequence("F2"));
    edit->addSeparator();
    Add(edit, "NewPreset1", "New Preset");
    Add(edit, "NewInstrument1", "New Instrument");
    Add(edit, "NewPresetLayers1", "New Preset Layers");
    Add(edit, "NewInstrumentSplits1", "New Instrument Splits");
    Add(edit, "AddSamples1", "Add Samples");
    edit->addSeparator();
    Add(edit, "CopyPastePresets1", "Copy/paste &Presets");
    Add(edit, "CopyPasteSamples1", "Copy/paste &Samples");
    Add(edit, "PurgeUnused1", "Pu&rge unused items");
    edit->addSeparator();
    Add(edit, "AutoNameSamples1", "Auto-name audio Samples");
    Add(edit, "AutoNameInstruments1", "Auto-name Instruments");
    Add(edit, "AutoNamePresets1", "Auto-name Presets");
    Add(edit, "ChangeParamAll1", "Change parameter for all Instruments");
    Add(edit, "CheckLRLinks1", "Check and fix L-R links");

    QMenu* view = bar->addMenu("&View");
    QAction* setup = Add(view, "Setup1", "&Setup", true);
    Add(view, "AlphaSort1", "Alpha sort &Audio and Instruments")->setCheckable(true);
    Add(view, "AlphaSortPresets1", "Alpha sort &Presets")->setCheckable(true);
    connect(setup, &QAction::triggered, this, &TBrelundForm::btnSetupClick);
    QMenu* keyboard = view->addMenu("&Keyboard option");
    // An action group is exclusive by default, so checking one of the two items unchecks the
    // other.
    auto* middle = new QActionGroup(this);
    for (auto [name, caption] :
         {std::pair{"MiddleC3", "Middle C is C3"}, std::pair{"MiddleC5", "Middle C is C5"}}) {
        QAction* a = Add(keyboard, name, caption, true);
        a->setCheckable(true);
        middle->addAction(a);
        // A click on the checked item keeps it; either click stores the choice.
        connect(a, &QAction::triggered, this, [this, a] {
            a->setChecked(true);
            const bool c3 = a->objectName() == "MiddleC3";
            // The stored flag is true for C3 and false for C5, and the same value goes to
            // SetMiddleC, so the setting and the running form agree.
            DalmikStore(store_).WriteBool("Options", "Middle C", c3);
            SetMiddleC(c3);
        });
    }
    // Gives the group its initial choice. setChecked does not emit triggered, so the handler above
    // does not run and nothing is written to the store while the window is being built.
    ActionNamed("MiddleC3")->setChecked(true);
    connect(Add(view, "FocusOnKeyboard1", "Focus on Keyboard (for PC keys)", true),
            &QAction::triggered, this, &TBrelundForm::FocusOnKeyboardClick);
    connect(Add(view, "FocusOnTreeview1", "Focus on Treeview", true), &QAction::triggered, this,
            &TBrelundForm::FocusOnTreeviewClick);
    view->addSeparator();
    Add(view, "Goback1", "Go back");
    Add(view, "PreviousPreset1", "Previous preset");
    Add(view, "NextPreset1", "Next preset");
    view->addSeparator();
    Add(view, "UniqueSnapshots1", "Create unique file names")->setCheckable(true);
    Add(view, "SnapshotComments1", "Add comment to file name")->setCheckable(true);
    Add(view, "ManageSnapshots1", "Manage Snapshot files");

    QMenu* help = bar->addMenu("&Help");
    Add(help, "Helpfile1", "&Help file");
    connect(Add(help, "AboutDalmik1", "&About Dalmik", true), &QAction::triggered, this,
            &TBrelundForm::AboutDalmikClick);

    // The popup shared by all bank trees. Names already used in the Edit menu, such as EditName1,
    // NewPreset1 and CheckLRLinks1, resolve to the same actions, so enabling or connecting one
    // affects both places. Names such as CopyN1 and PasteN1 are separate actions from Copy1 and
    // Paste1 and have to be enabled on their own.
    pmTreeViewN = new QMenu(this);
    pmTreeViewN->setObjectName("pmTreeViewN");
    Add(pmTreeViewN, "GotoNode1", "Go to (or double-click)");
    Add(pmTreeViewN, "CloseFile1", "Close file");
    Add(pmTreeViewN, "DeleteN1", "Delete");
    Add(pmTreeViewN, "EditName1", "Edit &name");
    Add(pmTreeViewN, "CopyN1", "Copy");
    Add(pmTreeViewN, "PasteN1", "Paste");
    pmTreeViewN->addSeparator();
    Add(pmTreeViewN, "CopyPastePresetsN1", "Copy/paste Presets");
    Add(pmTreeViewN, "CopyPasteSamplesN1", "Copy/paste Samples");
    Add(pmTreeViewN, "SavePresetFiles1", "Save Preset(s) as file(s)");
    pmTreeViewN->addSeparator();
    Add(pmTreeViewN, "NewPreset1", "New Preset");
    Add(pmTreeViewN, "NewInstrument1", "New Instrument");
    Add(pmTreeViewN, "NewPresetLayers1", "New Preset Layers");
    Add(pmTreeViewN, "NewInstrumentSplits1", "New Instrument Splits");
    Add(pmTreeViewN, "ArrangeSplits1", "Arrange Instrument Splits");
    Add(pmTreeViewN, "AutosortSplits1", "Autosort Instrument Splits");
    Add(pmTreeViewN, "ChangeLayerInst1", "Change Instrument for Layer");
    Add(pmTreeViewN, "CheckLRLinks1", "Check and fix L-R links");
    layout()->setMenuBar(bar);
}

// Creates the tool bar but leaves placing it to the caller. Setup and Hide have their own actions
// here, yet they end in the same slots as the menu's Setup and Exit.
void TBrelundForm::BuildToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(Add(ToolBar1, "btnHide", "Hide", true), &QAction::triggered, this, &QDialog::accept);

    // The history drop-down works before the open dialog does: the button opens its list.
    btnOpenFile = new QToolButton(ToolBar1);
    btnOpenFile->setObjectName("btnOpenFile");
    btnOpenFile->setText("Open File");
    pmSf2Files = new QMenu(btnOpenFile);
    pmSf2Files->setObjectName("pmSf2Files");
    // aboutToShow fires before each display, so the list is filled at the moment of opening
    // instead of once at start-up.
    connect(pmSf2Files, &QMenu::aboutToShow, this, &TBrelundForm::FillHistoryMenu);
    btnOpenFile->setMenu(pmSf2Files);
    btnOpenFile->setPopupMode(QToolButton::InstantPopup);
    ToolBar1->addWidget(btnOpenFile);

    Add(ToolBar1, "btnNewFile2", "New file");
    Add(ToolBar1, "btnSave", "Save");
    Add(ToolBar1, "btnSnapshot", "Snapshot");
    Add(ToolBar1, "btnUndo", "Undo");
    Add(ToolBar1, "btnAddSamples", "Add Samples");
    Add(ToolBar1, "btnNewLayer", "New Layer");
    Add(ToolBar1, "btnNewSplit", "New Split");
    Add(ToolBar1, "btnArrangeSplits", "Arrange Splits");
    Add(ToolBar1, "btnCopy", "Copy");
    Add(ToolBar1, "btnPaste", "Paste");
    Add(ToolBar1, "btnCopyPrsts", "Copy Prsts");
    Add(ToolBar1, "btnCopySamples", "Copy Samples");
    connect(Add(ToolBar1, "btnSetup", "S&etup", true), &QAction::triggered, this,
            &TBrelundForm::btnSetupClick);
    QAction* input = Add(ToolBar1, "btnRecord", "&Input");
    input->setCheckable(true);
    input->setToolTip("Use external keyboard");
    Add(ToolBar1, "btnReverb", "Reverb");
}

// Tab indices follow the order of the addTab calls: File Info 0, Preset 1, Instrument 2, Sample 3.
// Inserting a page between them shifts the ones after it.
void TBrelundForm::BuildPages() {
    pgSf2Data = new QTabWidget(this);
    pgSf2Data->setObjectName("pgSf2Data");

    // "File Info": the information grid with its button, the statistics, the status bar.
    auto* info = Panel("tabFileInfo", pgSf2Data);
    auto* il = new QVBoxLayout(info);
    leSFInfo = Grid("leSFInfo", "SoundFont file information", info);
    il->addWidget(leSFInfo, 3);
    btnUpdateInfo = new QPushButton("Save changes", info);
    btnUpdateInfo->setObjectName("btnUpdateInfo");
    connect(btnUpdateInfo, &QPushButton::clicked, this, &TBrelundForm::btnUpdateInfoClick);
    il->addWidget(btnUpdateInfo, 0, Qt::AlignLeft);
    StatisticsList = Grid("StatisticsList", "Statistics", info);
    // Statistics are for reading, unlike the information grid above, whose edits go with the Save
    // changes button.
    StatisticsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    il->addWidget(StatisticsList, 2);
    StatusBar = new QStatusBar(info);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    // Each number serves twice: as the stretch factor, so the labels share spare width 500 to 200
    // to 45, and divided by four as the minimum width, giving 125, 50 and 11 pixels.
    for (int width : {500, 200, 45}) {
        auto* panel = new QLabel(StatusBar);
        panel->setMinimumWidth(width / 4);
        StatusBar->addWidget(panel, width);
    }
    il->addWidget(StatusBar);
    pgSf2Data->addTab(info, "File Info");

    // "Preset": keyboard panel, layers panel with its picture, preset selector, volume panel.
    auto* layers = Panel("tabLayers", pgSf2Data);
    auto* ll = new QVBoxLayout(layers);
    auto* top = new QHBoxLayout;
    sbSelPreset = new QScrollBar(Qt::Horizontal, layers);
    sbSelPreset->setObjectName("sbSelPreset");
    // The range becomes 0 to 0, so the bar cannot move until a larger maximum is set; Qt's default
    // maximum would be 99.
    sbSelPreset->setMaximum(0);
    top->addWidget(sbSelPreset, 1);
    // Both members point to the same panel, and the two pointers taken next are its own child
    // widgets. None of them may be deleted separately.
    paPresetVol = PresetVolumePanel = new TfPresetVolume(layers);
    sbPresetVol = PresetVolumePanel->sbPresetVolume;
    laPresetVol = PresetVolumePanel->laPresetVolume;
    top->addWidget(paPresetVol, 1);
    ll->addLayout(top);
    laPreset = new QLabel(layers);
    laPreset->setObjectName("laPreset");
    ll->addWidget(laPreset);
    paLayers = Panel("paLayers", layers);
    paLayers->setMinimumHeight(120);
    ll->addWidget(paLayers, 1);
    pbPresetKeyRanges = new KeyRangePicture(layers);
    pbPresetKeyRanges->setObjectName("pbPresetKeyRanges");
    ll->addWidget(pbPresetKeyRanges, 1);
    paKeyboardLayers = Panel("paKeyboardLayers", layers);
    paKeyboardLayers->setMinimumHeight(60);
    // The keyboard panel gets an empty layout without margins now, so a widget added to it later
    // fills it edge to edge.
    paKeyboardLayers->setLayout(new QVBoxLayout);
    paKeyboardLayers->layout()->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(paKeyboardLayers);
    pgSf2Data->addTab(layers, "Preset");

    // "Instrument": generator editor panel, splits panel with picture, keyboard, "Used by:".
    auto* splits = Panel("tabSplits", pgSf2Data);
    auto* sl = new QVBoxLayout(splits);
    // Left without a layout on purpose: DockGeneratorEditor installs one, and a widget accepts
    // only one. It also replaces the minimum height of 80 with the editor's own size hint.
    paIgenEdit = Panel("paIgenEdit", splits);
    paIgenEdit->setMinimumHeight(80);
    sl->addWidget(paIgenEdit, 1);
    paSplits = Panel("paSplits", splits);
    paSplits->setMinimumHeight(80);
    sl->addWidget(paSplits, 1);
    pbSplitsKeyRanges = new KeyRangePicture(splits);
    pbSplitsKeyRanges->setObjectName("pbSplitsKeyRanges");
    sl->addWidget(pbSplitsKeyRanges, 1);
    paKeyboardSplits = Panel("paKeyboardSplits", splits);
    paKeyboardSplits->setMinimumHeight(60);
    paKeyboardSplits->setLayout(new QVBoxLayout);
    paKeyboardSplits->layout()->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(paKeyboardSplits);
    auto* usedBy = new QHBoxLayout;
    usedBy->addWidget(new QLabel("Used by:", splits));
    cbUsedBy = new QComboBox(splits);
    cbUsedBy->setObjectName("cbUsedBy");
    // The selector, its button and the "Not used" label start in the state that fits an instrument
    // no preset refers to.
    cbUsedBy->setEnabled(false);
    usedBy->addWidget(cbUsedBy, 1);
    btnGotoPreset = new QPushButton("Go to preset", splits);
    btnGotoPreset->setObjectName("btnGotoPreset");
    btnGotoPreset->setEnabled(false);
    usedBy->addWidget(btnGotoPreset);
    laNumPresets = new QLabel("Not used", splits);
    laNumPresets->setObjectName("laNumPresets");
    usedBy->addWidget(laNumPresets);
    sl->addLayout(usedBy);
    pgSf2Data->addTab(splits, "Instrument");

    // "Sample": the wave editor's scroll box.
    WEScrollBox = new QScrollArea(pgSf2Data);
    WEScrollBox->setObjectName("WEScrollBox");
    pgSf2Data->addTab(WEScrollBox, "Sample");
}

// The order matters. The layout is created first because BuildMenus attaches the menu bar to it,
// and the tool bar must be built before it can be added. The wiring calls come after the trees and
// pages, when the widget members set here are filled in.
void TBrelundForm::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    BuildMenus();
    BuildToolBar();
    layout->addWidget(ToolBar1);

    auto* splitter = new QSplitter(this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);

    leftLayout->addWidget(BuildBrowserToolBar(left));
    PageControl2 = new QTabWidget(left);
    PageControl2->setObjectName("PageControl2");
    // The second value only has to differ from kBrowserSlot to reach the other branch; it is not
    // used as an index.
    for (int slot : {kBrowserSlot, 5}) {
        auto* tree = new QTreeView(PageControl2);
        tree->setHeaderHidden(true);
        auto* model = new BankTreeModel(tree);
        tree->setModel(model);
        if (slot == kBrowserSlot) {
            tree->setObjectName("twSf2File");
            // Only the browser tree is registered in these arrays. kBrowserSlot must lie outside 0
            // to kBankTabs - 1, or the bank loop further down would overwrite the entry.
            trees_[size_t(slot)] = tree;
            models_[size_t(slot)] = model;
            tree->setContextMenuPolicy(Qt::CustomContextMenu);
            auto* menu = new QMenu(tree);
            connect(Add(menu, "Addfolder1", "Add folder...", true), &QAction::triggered, this,
                    &TBrelundForm::AddFolderClick);
            connect(tree, &QWidget::customContextMenuRequested, menu,
                    [menu, tree](const QPoint& at) { menu->popup(tree->mapToGlobal(at)); });
            PageControl2->addTab(tree, "Folders, Files");
        } else {
            tree->setObjectName("twPresetCache");
            PageControl2->addTab(tree, "Preset Cache");
        }
    }
    leftLayout->addWidget(PageControl2, 2);

    lbSoundFonts = new QListWidget(left);
    lbSoundFonts->setObjectName("lbSoundFonts");
    for (int i = 0; i < kBankTabs; ++i)
        lbSoundFonts->addItem(QString());
    // Measured after the rows are added, since sizeHintForRow gives -1 for a row that does not
    // exist. The fixed height shows all slots without scrolling.
    lbSoundFonts->setFixedHeight(lbSoundFonts->sizeHintForRow(0) * kBankTabs + 6);
    // The row number is the slot number. itemClicked comes from the mouse alone, so changing the
    // current row from code does not call SelectTab again.
    connect(lbSoundFonts, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { SelectTab(lbSoundFonts->row(item)); });
    leftLayout->addWidget(lbSoundFonts);

    navToolBar = new QToolBar(left);
    navToolBar->setObjectName("navToolBar");
    for (auto [name, caption, handler] :
         {std::tuple{"btnNavSamples", "Samples", &TBrelundForm::btnNavSamplesClick},
          std::tuple{"btnNavInstruments", "Instruments", &TBrelundForm::btnNavInstrsClick},
          std::tuple{"btnNavPresets", "Presets", &TBrelundForm::btnNavPresetsClick}}) {
        QAction* a = Add(navToolBar, name, caption, true);
        // These buttons are not in an action group, so checking one does not uncheck the others by
        // itself.
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, handler);
    }
    Add(navToolBar, "btnPrevNode", "Prev node");
    Add(navToolBar, "btnLinkNode", "Link node")->setToolTip("Go to linked node");
    Add(navToolBar, "btnEditName", "Edit name");
    Add(navToolBar, "btnNewInst", "New Inst.");
    Add(navToolBar, "btnNewPreset", "New Preset");
    Add(navToolBar, "btnCloseSf2", "Close Sf2");
    leftLayout->addWidget(navToolBar);

    PageControl1 = new QStackedWidget(left);
    PageControl1->setObjectName("PageControl1");
    for (int i = 0; i < kBankTabs; ++i) {
        auto* tree = new QTreeView(PageControl1);
        // Object names count from 1 while slots count from 0, so slot 0 is twSoundFont1.
        tree->setObjectName(QString("twSoundFont%1").arg(i + 1));
        tree->setHeaderHidden(true);
        // Lets the view measure one row and reuse the height, which speeds up large banks but
        // requires every row to be equally tall.
        tree->setUniformRowHeights(true);
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QWidget::customContextMenuRequested, this,
                [this, tree](const QPoint& at) { pmTreeViewN->popup(tree->mapToGlobal(at)); });
        auto* model = new BankTreeModel(tree);
        model->MakeBankRoots();
        // Looks the file up in the slot at each call, so the model follows a bank being opened or
        // closed without being bound again. The slot index is captured by value because the loop
        // variable is gone by then.
        model->BankOf = [this, i] { return static_cast<const TSf2Riff*>(slots_[i].Sf2File); };
        tree->setModel(model);
        // Passes the view's open and closed nodes on to the model, so the model knows the state as
        // well.
        connect(tree, &QTreeView::expanded, model,
                [model](const QModelIndex& at) { model->SetExpanded(at, true); });
        connect(tree, &QTreeView::collapsed, model,
                [model](const QModelIndex& at) { model->SetExpanded(at, false); });
        trees_[size_t(i)] = tree;
        models_[size_t(i)] = model;
        // What a focused node allows, and the pictures of its preset or instrument.
        connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, i] {
            // A focus change in a tree of another slot must not alter the commands or pictures,
            // which belong to the selected slot.
            if (i != selected_) return;
            EnableItems(slots_[i].Sf2File != nullptr);
            RefreshPictures();
        });
        ConnectTree(tree);
        PageControl1->addWidget(tree);
    }
    leftLayout->addWidget(PageControl1, 5);

    BuildPages();
    WireTreeCommands();
    WireBrowser();
    WirePresetCache();
    WirePanes();
    splitter->addWidget(left);
    splitter->addWidget(pgSf2Data);
    // Takes effect only once both panes are in the splitter. The right pane then absorbs window
    // resizing while the left keeps its width.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 700});
    layout->addWidget(splitter, 1);
}

} // namespace tv
