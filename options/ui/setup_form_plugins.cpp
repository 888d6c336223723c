// TSetupForm1's plug-in pages: the two pages, the effects' chain command, the instruments'
// assignment with its instance popup, "Select all", the row selections other windows ask for
// and the managing run of the instruments page.
#include "options/ui/plugin_grid.h"
#include "options/ui/plugin_page.h"
#include "options/ui/setup_form.h"
#include "platform/file_util.h"
#include "vst/ui/vst_instance_menu.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace tv {

// Both pages work on the one shared registry and differ only in kind, tab and folder list. VSTEffs
// and VSTInstr are dereferenced here, so the tabs must exist before this runs, and the other
// plug-in methods need the pointers set here.
void TSetupForm1::BuildPluginPages() {
    const std::string& ini = save_.IniFileName;
    VstEffectsPage = new TPluginPage(PluginKind::Effects, *VSTEffs, vstRegistry_,
                                     options_.VstFolders, ini, pluginHooks);
    VstInstrumentsPage = new TPluginPage(PluginKind::Instruments, *VSTInstr, vstRegistry_,
                                         options_.VstiFolders, ini, pluginHooks);
    // Each page gets a reference to the other, which is possible only once both have been created.
    VstEffectsPage->SetOther(*VstInstrumentsPage);
    VstInstrumentsPage->SetOther(*VstEffectsPage);

    btnAddToChain = new QPushButton("Add to chain", VSTEffs);
    btnAddToChain->setObjectName("btnAddToChain");
    btnAddToChain->setToolTip("Add file(s) to the selected bus");
    VstEffectsPage->commands->addWidget(btnAddToChain);
    connect(btnAddToChain, &QPushButton::clicked, this, [this] { btnAddToChainClick(); });
    connect(VstEffectsPage->grid, &QAbstractItemView::doubleClicked, this,
            [this] { btnAddToChainClick(); });

    btnAssignVSTi = new QPushButton("Assign to track", VSTInstr);
    btnAssignVSTi->setObjectName("btnAssignVSTi");
    pmVSTIInstance = new QMenu(btnAssignVSTi);
    pmVSTIInstance->setObjectName("pmVSTIInstance");
    // The popup opens below the button as soon as it is pressed.
    btnAssignVSTi->setMenu(pmVSTIInstance);
    VstInstrumentsPage->commands->addWidget(btnAssignVSTi);
    connect(pmVSTIInstance, &QMenu::aboutToShow, this, [this] { pmVSTIInstancePopup(); });
    connect(VstInstrumentsPage->grid, &QAbstractItemView::doubleClicked, this, [this] {
        // A double-click skips the popup and calls the registry directly, posing as the instance
        // menu with -1 as the tag.
        AssignSender sender;
        sender.from = AssignSender::From::InstanceMenu;
        sender.menuTag = -1;
        vstRegistry_.AssignVSTInstr(sender);
    });

    // One "Select all" popup for both grids, acting on the focused one.
    pmSelectAll = new QMenu(this);
    pmSelectAll->setObjectName("pmSelectAll");
    QAction* selectAll = pmSelectAll->addAction("Select all");
    selectAll->setObjectName("Selectall1");
    selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // The widget context limits Ctrl+A to the grid that has the focus, so the shortcut is not
    // taken from other controls of the form.
    selectAll->setShortcutContext(Qt::WidgetShortcut);
    connect(selectAll, &QAction::triggered, this, [this] { Selectall1Click(); });
    for (PluginGrid* grid : {VstEffectsPage->grid, VstInstrumentsPage->grid}) {
        grid->addAction(selectAll);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
            // Selectall1Click finds its grid by focus, so the grid under the mouse must get it
            // before the popup opens. The position arrives in viewport coordinates, hence the
            // mapping through viewport().
            grid->setFocus();
            pmSelectAll->popup(grid->viewport()->mapToGlobal(at));
        });
    }
}

// Both pages take over the changed lists first; then PluginButtonStates brings the buttons and
// both folder views in line.
void TSetupForm1::PluginListsChanged() {
    VstEffectsPage->ListsChanged();
    VstInstrumentsPage->ListsChanged();
    PluginButtonStates();
}

void TSetupForm1::PluginButtonStates() {
    btnAddToChain->setEnabled(NumVSTeffs() > 0);
    // A missing Playing hook counts as not playing.
    EnableAssignVSTi(!(hooks.Playing && hooks.Playing()));
    VstEffectsPage->FoldersUpdate();
    VstInstrumentsPage->FoldersUpdate();
}

// All three conditions must hold. The tag is 1 during ManageVSTinstruments, so a
// PluginButtonStates call while that run is open cannot switch the button back on.
void TSetupForm1::EnableAssignVSTi(bool notPlaying) {
    btnAssignVSTi->setEnabled(notPlaying && NumVSTInst() > 0 && btnAssignVSTiTag == 0);
}

void TSetupForm1::ShowPluginPage(TPluginPage& page) {
    page.SelectFirstFolder();
    // On a hidden form only the folder is selected; the focus is left alone.
    if (isVisible()) page.grid->setFocus();
}

void TSetupForm1::btnAddToChainClick() {
    if (NumVSTeffs() == 0) return;
    // Without the hook the bus stays empty, and the loop below then skips every path.
    const std::optional<int> bus =
        pluginHooks.EffectChain ? pluginHooks.EffectChain() : std::optional<int>();
    // Opening an effect may drop a record that turns out no effect: go by path.
    std::vector<std::string> marked;
    for (const auto& record : VstEffects())
        if (record->Selected) marked.push_back(record->FilePath);
    bool added = false;
    for (const std::string& path : marked) {
        // The index is looked up afresh for each path, as an earlier pass may have shortened the
        // list. With A at 0 and B at 1 marked, dropping A moves B to 0; a path that is gone gives
        // a negative index and is skipped.
        const int index = IndexOfPath(VstEffects(), path);
        if (!bus || index < 0) continue;
        std::string name;
        TVSTPlugin* effect = vstRegistry_.GetEffectNameInstance(index, *bus, name);
        if (!effect || !pluginHooks.AddToChain) continue;
        pluginHooks.AddToChain(*bus, name, *effect);
        added = true;
    }
    // Listeners are told once after the whole batch, and only if at least one effect reached the
    // chain.
    if (added && pluginHooks.EffectChainsChanged) pluginHooks.EffectChainsChanged();
}

void TSetupForm1::pmVSTIInstancePopup() {
    // The menu is refilled each time it is about to show, so its entries follow the registry's
    // present state.
    FillInstanceMenu(*pmVSTIInstance, vstRegistry_);
}

void TSetupForm1::Selectall1Click() {
    for (TPluginPage* page : {VstEffectsPage, VstInstrumentsPage})
        if (page->grid->hasFocus()) page->grid->SelectAllRecords();
}

void TSetupForm1::SelectEffectsRow(int EffNum) {
    VstEffectsPage->SelectRow(EffNum);
}

void TSetupForm1::SelectIntruRow(int InstNum) {
    VstInstrumentsPage->SelectRow(InstNum);
}

// Returns the registry's row as it is; a negative one means no match and leaves the grid's
// selection untouched.
int TSetupForm1::SelVSTInstrumentRow(const std::string& FileName) {
    const int row = vstRegistry_.SelVSTInstrumentRow(FileName);
    if (row >= 0) SelectIntruRow(row);
    return row;
}

// Runs the form modally on the instruments tab with assigning locked. The form is hidden first so
// that exec() opens it anew, and exec() returns only when it is closed. The tag is set before that
// and cleared afterwards, since EnableAssignVSTi may be called during the run.
void TSetupForm1::ManageVSTinstruments() {
    hide();
    PageControl1->setCurrentWidget(VSTInstr);
    // setCurrentWidget signals no change when the tab is already current, so the change handling
    // is called directly.
    PageControl1Change();
    btnAssignVSTiTag = 1;
    btnAssignVSTi->setEnabled(false);
    exec();
    btnAssignVSTiTag = 0;
    btnAssignVSTi->setEnabled(true);
}

} // namespace tv
