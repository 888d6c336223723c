// The browser pane's tool bar and the states its entry and page change set, the entry of the
// SoundFont tabs pane, the "Open in editor" button and the preset scroll bar, which steps
// through the presets of a tab, of a cache group or of the browsed file.
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "engine/live/render_live.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>

namespace tv {
namespace {

// Keeps track of which of the two panes the user works in and routes commands accordingly. Focus
// crossing into a pane calls its entry handler, which sets or clears browserActive_; that flag and
// the current browser page decide whose presets the scroll bar steps through. A scroll moves the
// tree to the sibling at the bar's position and then calls the same handler as a click there. The
// value here is the row of the "Presets" root in a bank tab's model.
enum Branch { kPresets = 2 };

// The pane itself needs its own test, as isAncestorOf is false for it. A null widget, when nothing
// has the focus, counts as outside.
bool Inside(const QWidget* widget, const QWidget* pane) {
    return widget && (widget == pane || pane->isAncestorOf(widget));
}

} // namespace

QToolBar* TBrelundForm::BuildBrowserToolBar(QWidget* parent) {
    tbBrowser = new QToolBar(parent);
    tbBrowser->setObjectName("tbBrowser");
    tbBrowser->setIconSize({16, 16});
    QStyle* s = style();
    const std::tuple<const char*, const char*, QStyle::StandardPixmap, void (TBrelundForm::*)()>
        buttons[] = {
            {"btnAddFolder", "Add a folder to list", QStyle::SP_FileDialogNewFolder,
             &TBrelundForm::AddFolderClick},
            {"btnRemoveFolder", "Remove folder from list", QStyle::SP_DialogDiscardButton,
             &TBrelundForm::Removefolder1Click},
            {"btnOpenInEditor", "Open in editor", QStyle::SP_DialogOpenButton,
             &TBrelundForm::btnOpenInEditorClick},
            {"btnCopyPreset", "Copy preset", QStyle::SP_FileDialogDetailedView,
             &TBrelundForm::CopyBrowserPreset},
            {"btnCachePreset", "Pin preset in cache", QStyle::SP_DialogApplyButton,
             &TBrelundForm::btnCachePresetClick},
            {"btnRemCachedPreset", "Remove cached preset", QStyle::SP_DialogCancelButton,
             &TBrelundForm::btnRemCachedPresetClick},
            {"btnAddCacheGroup", "Add cache group", QStyle::SP_FileDialogListView,
             &TBrelundForm::Addgroup1Click},
        };
    // The names are the keys by which SetState and ActionNamed find these actions later. All start
    // disabled until a click or page change fits them.
    for (const auto& [name, caption, icon, handler] : buttons) {
        QAction* a = Add(tbBrowser, name, caption, true);
        a->setIcon(s->standardIcon(icon));
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, handler);
    }
    // Adding a folder needs no node in the tree, so this one works from the start.
    ActionNamed("btnAddFolder")->setEnabled(true);
    return tbBrowser;
}

void TBrelundForm::WirePanes() {
    // A function set beforehand is kept. The default gives false when there is no live engine.
    if (!NoteSounding) NoteSounding = [this] { return Live() && Live()->IsNotePlaying(-1); };
    connect(PageControl2, &QTabWidget::currentChanged, this, &TBrelundForm::PageControl2Change);
    // Only a move across the pane's border counts as entry: going from one widget to another
    // inside it does nothing, but returning from another application enters again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (Inside(now, PageControl2) && !Inside(old, PageControl2)) PageControl2Enter();
        if (Inside(now, PageControl1) && !Inside(old, PageControl1)) PageControl1Enter();
    });
    // Scroll bars take no focus by default, and the handler below relies on it to tell the user's
    // scrolling from values set by code.
    sbSelPreset->setFocusPolicy(Qt::StrongFocus);
    connect(sbSelPreset, &QScrollBar::valueChanged, this, [this] {
        if (sbSelPreset->hasFocus()) sbSelPresetScroll();
    });
    QMenu* menu = trees_[kBrowserSlot]->findChild<QMenu*>();
    connect(Add(menu, "AddToCache1", "Add to cache", true), &QAction::triggered, this,
            &TBrelundForm::btnCachePresetClick);
    SetState("AddToCache1", false);
}

void TBrelundForm::PageControl1Enter() {
    browserActive_ = false;
    EnableItems(true);
    // These act on the browser's or the cache's focused node, so they go off while a SoundFont tab
    // is in use.
    for (const char* name : {"Removefolder1", "btnRemoveFolder", "CopyPreset1", "btnCopyPreset",
                             "OpenInEditor1", "btnOpenInEditor", "btnCachePreset", "AddToCache1"})
        SetState(name, false);
    ShowFileInfo(selected_);
    SetState("Open1", true);
}

void TBrelundForm::PageControl2Enter() {
    PlayStop();
    browserActive_ = true;
    ShowFileInfo(kBrowserSlot);
}

void TBrelundForm::PageControl2Change() {
    PlayStop();
    browserActive_ = true;
    const bool cache = PageControl2->currentWidget() == CacheTree();
    SetState("btnAddCacheGroup", cache);
    bool removable = false;
    if (cache) {
        SetState("btnCachePreset", false);
        const TreeNode* node = CacheModel()->NodeAt(CacheTree()->currentIndex());
        // Only entries inside a group can be removed here; a group is a root and has no parent.
        removable = node && node->Parent;
    } else {
        // Turned on whatever node is focused; btnOpenInEditorClick itself does nothing while no
        // browsed bank is loaded.
        for (const char* name : {"btnOpenInEditor", "OpenInEditor1", "btnAddFolder"})
            SetState(name, true);
    }
    SetState("btnRemCachedPreset", removable);
    SetState("Removepreset1", removable);
}

void TBrelundForm::btnOpenInEditorClick() {
    // Targets the tab now shown, unlike the double click, which looks for an empty one first.
    if (!slots_[kBrowserSlot].Sf2File || selected_ >= kBankTabs) return;
    OpenBrowserFileInTab(selected_);
}

// The node only names the group to step through and must have a parent. With three siblings,
// positions 0 to 2 work; 3 returns false and leaves the tree's selection alone.
bool TBrelundForm::FocusSiblingAt(QTreeView* tree, BankTreeModel* model, const TreeNode* node) {
    const auto& siblings = node->Parent->Children;
    const int position = sbSelPreset->value();
    if (position < 0 || position >= int(siblings.size())) return false;
    const QModelIndex at = model->IndexOf(siblings[size_t(position)].get());
    tree->clearSelection();
    tree->setCurrentIndex(at);
    tree->scrollTo(at);
    return true;
}

// Having nothing to step through ends silently; only a position beyond the siblings brings the
// message.
void TBrelundForm::sbSelPresetScroll() {
    bool found = true;
    if (!browserActive_) {
        if (selected_ >= kBankTabs || !slots_[selected_].Sf2File) return;
        const TreeNode* node = FocusedTreeNode(selected_);
        const TreeNode* root = models_[size_t(selected_)]->Root(kPresets);
        if (!node || !node->Parent || root->Children.empty()) return;
        // The first preset stands in for the focused node, so scrolling reaches the presets even
        // while a sample or an instrument is focused.
        found = FocusSiblingAt(trees_[size_t(selected_)], models_[size_t(selected_)],
                               root->Children.front().get());
        if (found) ClickTreeByCode();
    } else if (PageControl2->currentWidget() == CacheTree()) {
        const TreeNode* node = CacheModel()->NodeAt(CacheTree()->currentIndex());
        if (!node || !node->Parent) return;
        found = FocusSiblingAt(CacheTree(), CacheModel(), node);
        if (found) twPresetCacheClick();
    } else {
        const TreeNode* node = FocusedTreeNode(kBrowserSlot);
        if (!node || !node->Data.Prst) return;
        found = FocusSiblingAt(trees_[kBrowserSlot], models_[kBrowserSlot], node);
        if (found) twSf2FileClick();
    }
    if (!found) MessageDlg("SoundFont or Preset not found", DlgType::Error, mbOK);
}

} // namespace tv
