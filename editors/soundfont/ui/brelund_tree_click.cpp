// A click on a node of a bank tree: the object it names becomes current and its page shows it,
// with the commands it allows, the "Used by" list of an instrument and the tree's hints. Also
// the tree's events and the commands wired to them.
#include "banks/bank_edits.h"
#include "banks/sample_ops.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "banks/zone_edits.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/key_range_picture.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/text_codec.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace tv {
namespace {

// Turns the focused tree node into the current selection. twSoundFontClick branches on the node's
// type, records the sample, instrument or preset in Selection() and in the slot, refreshes the
// pages, and finally copies toolbar states to the matching menu actions. Mouse clicks come through
// ConnectTree, eventFilter posts a message for key moves, and other code uses ClickTreeByCode.
// inTreeClick_ blocks nested clicks, while realClick_ marks those that may take the focus.
// EnableCommand wires commands in the disabled state, and a click then enables those that suit the
// node. Index 0 of a preset's layers or an instrument's splits is the global node.
enum Branch { kSamples = 0, kInstruments = 1, kPresets = 2 };

bool UsesInstrument(const RPresetData& preset, const RInstData* inst) {
    // Starts at 1 because layer 0 is the global one and links no instrument. A preset with
    // numLayers() == 1 therefore uses nothing.
    for (int l = 1; l < preset.numLayers(); ++l)
        if (preset.Layers[size_t(l)].Inst == inst) return true;
    return false;
}

} // namespace

// Despite the name, the action is left disabled: it gets its handler here and its state later.
// Each call adds a connection, so wiring the same name twice would run the handlers one after the
// other on a single trigger.
void TBrelundForm::EnableCommand(const char* name, std::function<void()> handler) {
    QAction* action = ActionNamed(name);
    std::erase(pending_, action);
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void TBrelundForm::WireTreeCommands() {
    for (const char* name : {"Undo1", "btnUndo"})
        EnableCommand(name, [this] { Undo1Click(); });
    for (const char* name : {"Delete1", "DeleteN1"})
        EnableCommand(name, [this] { Cut1Click(); });
    for (const char* name : {"EditName1", "btnEditName"})
        EnableCommand(name, [this] { btnEditNodeNameClick(); });
    for (const char* name : {"Goback1", "btnPrevNode"})
        EnableCommand(name, [this] { Goback1Click(); });
    EnableCommand("GotoNode1", [this] { twSoundFontDblClick(); });
    EnableCommand("btnLinkNode", [this] { GotoLinkedNode(); });
    EnableCommand("NextPreset1", [this] { NextPresetClick(); });
    EnableCommand("PreviousPreset1", [this] { PreviousPresetClick(); });
    // EnableCommand has just disabled these two, and the click handler never touches them, so they
    // are switched on here. This has to stay after their wiring.
    for (const char* name : {"NextPreset1", "PreviousPreset1"})
        ActionNamed(name)->setEnabled(true);
    connect(pmTreeViewN, &QMenu::aboutToShow, this, &TBrelundForm::TreePopupStates);
    connect(btnGotoPreset, &QPushButton::clicked, this, [this] {
        // The item data is the preset pointer stored by ShowPresetsForInstrument. With an empty
        // list currentData() is invalid and yields null, so nothing happens.
        if (const auto* p = static_cast<RPresetData*>(cbUsedBy->currentData().value<void*>()))
            GotoPreset(nullptr, p->Bank, p->Preset);
    });
    zoneTimer_ = new QTimer(this);
    // Being single-shot, the timer rebuilds once per start, and starting it again within the 100
    // ms restarts the wait, so a burst of starts ends in one rebuild.
    zoneTimer_->setSingleShot(true);
    zoneTimer_->setInterval(100);
    connect(zoneTimer_, &QTimer::timeout, this, &TBrelundForm::ZoneNodesRebuild);
}

void TBrelundForm::ConnectTree(QTreeView* tree) {
    connect(tree, &QTreeView::clicked, this, [this, tree] { twSoundFontClick(tree); });
    connect(tree, &QTreeView::doubleClicked, this, [this] { twSoundFontDblClick(); });
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setDragDropMode(QAbstractItemView::DragDrop);
    tree->setDefaultDropAction(Qt::CopyAction);
    // Both filters are needed: key presses reach the tree itself, while drag and drop events reach
    // its viewport, and eventFilter tells them apart by the watched object.
    tree->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
}

bool TBrelundForm::eventFilter(QObject* watched, QEvent* event) {
    QTreeView* tree = selected_ < kBankTabs ? trees_[size_t(selected_)] : nullptr;
    if (tree && watched == tree->viewport()) {
        // Zone drags stay inside the tree: the drop rotates the zones itself, so the view
        // neither inserts nor removes rows.
        auto target = [&](const QPoint& at) {
            // These events carry viewport coordinates, which is what indexAt expects. A point
            // below the last row gives an invalid index, so the drop checks must cope with what
            // NodeAt returns for it.
            return models_[size_t(selected_)]->NodeAt(tree->indexAt(at));
        };
        switch (event->type()) {
        case QEvent::DragEnter: {
            auto* e = static_cast<QDragEnterEvent*>(event);
            // A drag started by a view names the view as its source, not the viewport. Comparing
            // with the tree rejects drags from other trees and other programs.
            if (e->source() == tree && ZoneDragAllowed(FocusedTreeNode(selected_)))
                e->acceptProposedAction();
            else
                e->ignore();
            // Returning true here, as for the move and the drop, keeps the event from the view,
            // whose own handling would otherwise decide on the drop as well.
            return true;
        }
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            e->setAccepted(ZoneDropAccepted(target(e->position().toPoint())));
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            // The source view acts on the reported result: after a move it would remove the
            // dragged rows, although ZoneDropped has already dealt with the zones.
            e->setDropAction(Qt::CopyAction);
            e->setAccepted(ZoneDropped(target(e->position().toPoint())));
            return true;
        }
        default:
            break;
        }
    }
    if (event->type() == QEvent::KeyPress && watched == trees_[size_t(selected_)]) {
        // The tree moves its focus first; the posted message then shows the new node.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Posted rather than called, since this filter runs before the tree has handled the
            // key and the focused node is still the old one.
            QApplication::postEvent(this,
                                    new QEvent(QEvent::Type(QEvent::User + WM_TREE_NAVIGATED)));
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Passes the tree as sender, so the "rebuilding" check still applies, but with realClick_ off the
// click does not set the focus.
void TBrelundForm::TreeNavigated(QTreeView* tree) {
    realClick_ = false;
    twSoundFontClick(tree);
    realClick_ = true;
}

// With a null sender the click works on the current slot, skips the "rebuilding" check and leaves
// the focus alone. Undo1Click ends with it to show the restored state.
void TBrelundForm::ClickTreeByCode() {
    realClick_ = false;
    twSoundFontClick(nullptr);
    realClick_ = true;
}

// Panels are numbered by the order of the status bar's direct child labels, from 0. A number past
// the last one gives null, which callers must check; a negative number is not allowed.
QLabel* TBrelundForm::StatusPanel(int panel) const {
    const auto labels = StatusBar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    return panel < labels.size() ? labels[panel] : nullptr;
}

// Pages are found by their visible caption, so renaming a tab means changing the matching calls
// too. If no visible tab has the caption, the current page stays.
void TBrelundForm::SetPage(const QString& caption) {
    for (int i = 0; i < pgSf2Data->count(); ++i)
        if (pgSf2Data->tabText(i) == caption && pgSf2Data->isTabVisible(i))
            pgSf2Data->setCurrentIndex(i);
}

// Moves the preset scroll bar to the node's place among the children of the presets root. For the
// third of five presets the maximum becomes 4 and the value 2; a node that is not found counts as
// position 0.
void TBrelundForm::SetSelPreset(const TreeNode* presetNode) {
    const TreeNode* root = models_[size_t(selected_)]->Root(kPresets);
    if (!presetNode || !root) return;
    const int count = int(root->Children.size());
    int position = 0;
    for (int i = 0; i < count; ++i)
        if (root->Children[size_t(i)].get() == presetNode) position = i;
    // The maximum goes first, because setValue clamps to the range in force and a new last preset
    // would otherwise land one short. The max() keeps an empty list at 0 instead of -1.
    if (sbSelPreset->maximum() != count - 1) sbSelPreset->setMaximum(std::max(0, count - 1));
    if (sbSelPreset->value() != position) sbSelPreset->setValue(position);
}

// The preset must not be null; the click handler calls this only after checking it.
void TBrelundForm::ShowPresetVolume(const RPresetData* preset) {
    sbPresetVol->setValue(preset->PresetVolume);
    laPresetVol->setText(QString::fromStdString(Format("%ddB", int(preset->PresetVolume))));
    paPresetVol->setEnabled(true);
}

// Keeps the current instrument if the preset uses it, else takes the one of the first layer after
// the global one. With layers 1 and 2 linking A and B, a current B stays, while a current C, or
// none, becomes A. It reads SelectedPreset, so that must be set before the call.
void TBrelundForm::MatchInstrumentToPreset(TSoundFontData& slot) {
    TBankSelection& current = Selection();
    const RPresetData* preset = current.SelectedPreset;
    if (!preset || preset->numLayers() <= 1 || UsesInstrument(*preset, current.SelectedInstrument))
        return;
    current.SelectedInstrument = slot.SelInstDataA = preset->Layers[1].Inst;
    Pages->SplitsUpdate();
}

void TBrelundForm::ShowPresetsForInstrument() {
    cbUsedBy->clear();
    TBankSelection& current = Selection();
    TSoundFontData* slot = GetCurrSf2(nullptr);
    // With no current instrument, the one the slot remembers is taken up again, so this call can
    // change the selection as well as the list.
    if (slot && !current.SelectedInstrument) current.SelectedInstrument = slot->SelInstDataA;
    const RInstData* inst = current.SelectedInstrument;
    std::vector<std::pair<QString, RPresetData*>> items;
    if (inst && inst->Sf2)
        for (const auto& p : inst->Sf2->AllPresets)
            if (p && UsesInstrument(*p, inst))
                items.emplace_back(
                    QString::fromStdString(Cp1252ToUtf8(Format(
                        "%.3d:%.3d = %s", int(p->Bank), int(p->Preset), p->PresetName.c_str()))),
                    p.get());
    // Bank and program are zero-padded to three digits, so sorting the text also sorts the
    // numbers: "000:005" comes before "000:012", which plain "5" and "12" would not.
    std::sort(items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [text, preset] : items)
        cbUsedBy->addItem(text, QVariant::fromValue(static_cast<void*>(preset)));
    cbUsedBy->setEnabled(!items.empty());
    btnGotoPreset->setEnabled(!items.empty());
    const int n = int(items.size());
    laNumPresets->setText(
        n == 0 ? QString("Not used")
               : QString::fromStdString(Format("%d preset%s", n, n == 1 ? "" : "s")));
    if (!inst) return;
    cbUsedBy->setCurrentIndex(0);
    const int listed =
        cbUsedBy->findData(QVariant::fromValue(static_cast<void*>(current.SelectedPreset)));
    // A current preset outside the list is dropped from the selection and the slot, even though
    // the box shows its first entry. The instrument and split clicks clear SelectedPreset
    // beforehand, so they end in the other branch.
    if (listed >= 0 && current.SelectedPreset) {
        cbUsedBy->setCurrentIndex(listed);
    } else {
        current.SelectedPreset = nullptr;
        if (slot) slot->SelPresetDataA = nullptr;
    }
}

void TBrelundForm::ShowNavButton() {
    if (browserActive_ || selected_ >= kBankTabs) return;
    const TreeNode* node = FocusedTreeNode(selected_);
    if (!node) return;
    const char* button = nullptr;
    switch (node->Data.iType) {
    case nSamples:
    case nSample:
        button = "btnNavSamples";
        break;
    case nInstruments:
    case nInstrument:
    case nSplit:
        button = "btnNavInstruments";
        break;
    case nPresets:
    case nPreset:
    case nLayer:
        button = "btnNavPresets";
        break;
    default:
        return;
    }
    // The three act as a radio group: one is checked and the other two unchecked. The names are
    // compared as text, since comparing the char pointers would depend on how literals are stored.
    for (const char* name : {"btnNavSamples", "btnNavInstruments", "btnNavPresets"})
        ActionNamed(name)->setChecked(std::string_view(name) == button);
}

void TBrelundForm::twSoundFontClick(QTreeView* sender) {
    // Updating the pages and the preset scroll bar below can set off another click; it is ignored
    // until this one is done.
    if (inTreeClick_) return;
    // Undo1Click sets this property while it refills the tree, when the focused node may be
    // changing.
    if (sender && sender->property("rebuilding").toInt() == 1) return;
    btnUpdateInfo->setEnabled(true);
    SilenceNotes();
    browserActive_ = false;
    TSoundFontData* slot = GetCurrSf2(sender);
    // CurrTab indexes trees_ below, so a tab without a bank tree has to stop here.
    if (!slot || slot->CurrTab >= kBankTabs) return;
    auto set = [this](std::initializer_list<const char*> names, bool on) {
        for (const char* name : names)
            SetState(name, on);
    };
    set({"NewPresetLayers1", "SavePresetFiles1", "NewInstrumentSplits1", "btnCopy",
         "btnArrangeSplits", "btnEditName", "EditName1"},
        false);
    if (!copyList_.empty()) SetState("btnPaste", true);
    ShowNavButton();
    for (int panel : {0, 1})
        if (QLabel* label = StatusPanel(panel)) label->clear();
    if (!slot->Sf2File) return EnableItems(false);
    TSf2Riff& bank = *slot->Sf2File;
    EnableItems(true);
    Pages->SetGeneratorBank(&bank);
    set({"btnLinkNode", "GotoNode1", "btnEditName", "EditName1"}, false);
    QTreeView* tree = trees_[size_t(slot->CurrTab)];
    const TreeNode* node = FocusedTreeNode(slot->CurrTab);
    if (!node) return;
    // Set only after the early returns. From here on, each way out must clear the flag, or all
    // later clicks would be ignored.
    inTreeClick_ = true;
    TBankSelection& current = Selection();
    const TTreeData& d = node->Data;
    auto status = [this](const std::string& text) {
        if (QLabel* label = StatusPanel(0)) label->setText(QString::fromStdString(text));
    };
    switch (d.iType) {
    case nSamples:
    case nInstruments:
    case nPresets:
        SetPage("File Info");
        break;
    case nSample:
        set({"btnCopy", "btnEditName", "EditName1"}, true);
        Pages->HideSplitParameters();
        // Written to both places: Selection() is what the editor works on now, and the slot keeps
        // its own choice.
        current.SelectedSample = slot->SelSampleA = d.SD;
        Pages->ShowSampleData(d.SD);
        set({"Delete1", "DeleteN1"}, d.SD && !SampleInUse(bank, d.SD));
        SetPage("Sample");
        break;
    case nInstrument:
        set({"btnCopy"}, true);
        current.SelectedInstrument = slot->SelInstDataA = d.Inst;
        paSplits->hide();
        pbSplitsKeyRanges->show();
        paIgenEdit->hide();
        paPresetVol->setEnabled(true);
        // Clicking an instrument gives up the preset. When ShowPresetsForInstrument then runs it
        // finds none to select and clears the slot's preset too.
        current.SelectedPreset = nullptr;
        set({"Delete1", "DeleteN1"}, false);
        if (d.Inst) {
            set({"btnEditName", "EditName1"}, true);
            Pages->SplitsUpdate();
            ShowPresetsForInstrument();
            if (d.Inst->numSplits() >= 1) {
                set({"btnArrangeSplits"}, true);
                status(Format("Number of instrument generators = %d", GetNumIGENS(d.Inst)));
            }
            set({"NewInstrumentSplits1"}, true);
            set({"Delete1", "DeleteN1"}, !InstrumentInUse(d.Inst));
        }
        SetPage("Instrument");
        break;
    case nPreset:
        set({"btnCopy", "btnEditName", "EditName1", "NewPresetLayers1", "SavePresetFiles1"}, true);
        current.SelectedPreset = slot->SelPresetDataA = d.Prst;
        Pages->ClearDrawnRegion();
        SetSelPreset(node);
        paLayers->hide();
        pbPresetKeyRanges->show();
        current.SelectedSample = nullptr;
        // Comes after SelectedPreset is set above, as the choice of instrument is based on it.
        MatchInstrumentToPreset(*slot);
        Pages->SplitsUpdate();
        laPreset->setText(QString::fromStdString(ExtractFileName(bank.FileName)) + " - " +
                          QString::fromStdString(Cp1252ToUtf8(d.Name)));
        set({"Delete1", "DeleteN1"}, true);
        if (d.Prst) {
            status(Format("Number of preset generators = %d",
                          GetPresetNumPGENS(bank, d.Prst->Bank, d.Prst->Preset)));
            ShowPresetVolume(d.Prst);
        }
        SetPage("Preset");
        break;
    case nSplit: {
        set({"btnEditName", "EditName1"}, false);
        // Remembered before the assignment below makes both sides equal; the "Used by" list
        // further down still needs to know.
        const bool changed = d.Inst != current.SelectedInstrument;
        if (changed) {
            current.SelectedInstrument = slot->SelInstDataA = d.Inst;
            Pages->SplitsUpdate();
        }
        // A split node without an instrument falls back on the current preset's, so this must run
        // before SelectedPreset is cleared below.
        if (!current.SelectedInstrument) MatchInstrumentToPreset(*slot);
        // Leaves the switch, not the method, so inTreeClick_ is still cleared and the menu actions
        // still follow their buttons.
        if (!current.SelectedInstrument) break;
        paIgenEdit->show();
        set({"NewInstrumentSplits1", "btnCopy", "btnArrangeSplits"}, true);
        pbSplitsKeyRanges->hide();
        current.SelectedSample = nullptr;
        current.SelectedPreset = nullptr;
        if (d.SLIndex < 1) {
            set({"Delete1", "DeleteN1"}, false);
            tree->setToolTip("Ready to edit the global node");
            // The global split has no sample to show. Unticking also makes the page choice at the
            // end of this case fall on "Instrument".
            if (Pages->ShowWaveEditorTicked()) Pages->UntickShowWaveEditor();
        } else {
            set({"Delete1", "DeleteN1", "GotoNode1", "btnLinkNode"}, true);
            tree->setToolTip("Double-click to go to sample");
            Pages->SetSplitNr(d.SLIndex);
            Pages->ShowSplitData(d.Inst, d.SLIndex);
            // With three splits, indexes 1 and 2 pass here. A larger index leaves SelectedSample
            // null, as set above, and ShowSampleData is called with null.
            if (d.Inst && d.SLIndex < d.Inst->numSplits())
                current.SelectedSample = slot->SelSampleA =
                    d.Inst->SplitIGENs[size_t(d.SLIndex)].Sample;
            Pages->ShowSampleData(current.SelectedSample);
            if (PageVisible("Instrument")) Pages->ShowWaveDataPage();
        }
        if (changed) {
            ShowPresetsForInstrument();
            Pages->SplitsUpdate();
        }
        Pages->SelectSplit(d.SLIndex);
        paSplits->show();
        SetPage(Pages->ShowWaveEditorTicked() ? "Sample" : "Instrument");
        ShowPresetsForInstrument();
        break;
    }
    case nLayer: {
        set({"btnEditName", "EditName1"}, false);
        set({"NewPresetLayers1"}, true);
        pbPresetKeyRanges->hide();
        SetSelPreset(node->Parent);
        current.SelectedSample = nullptr;
        Pages->SetSplitNr(0);
        current.SelectedPreset = slot->SelPresetDataA = d.Prst;
        if (!d.Prst || !PresetDataExists(d.Prst)) {
            MessageDlg("An error has occured. Will try to correct.", DlgType::Error, mbOK);
            // This return bypasses the common exit, so the flag is cleared here, and before the
            // rebuild, so that a click it causes is not ignored. The rebuild may replace the
            // nodes, so node and d must not be used after it.
            inTreeClick_ = false;
            BuildPresetNode(slot);
            return;
        }
        Pages->SplitsUpdate();
        Pages->LayersUpdate(d.SLIndex);
        paLayers->show();
        ShowPresetVolume(d.Prst);
        paPresetVol->show();
        Pages->ClearDrawnRegion();
        set({"Delete1", "DeleteN1"}, d.SLIndex > 0);
        if (d.SLIndex == 0) {
            tree->setToolTip("Ready to edit the global node");
            current.SelectedInstrument = nullptr;
        } else {
            tree->setToolTip("Double-click to go to instrument");
            set({"GotoNode1", "btnLinkNode"}, true);
            // A layer index outside the preset selects no instrument. The slot copies the result
            // after both branches, so it is null for the global layer too.
            current.SelectedInstrument =
                d.SLIndex < d.Prst->numLayers() ? d.Prst->Layers[size_t(d.SLIndex)].Inst : nullptr;
            Pages->SplitsUpdate();
        }
        slot->SelInstDataA = current.SelectedInstrument;
        SetPage("Preset");
        break;
    }
    default:
        break;
    }
    inTreeClick_ = false;
    // Runs after the switch, when the leading buttons have their final state; called earlier, the
    // menu items would copy the state of the previous node.
    auto follow = [this](std::initializer_list<const char*> names, const char* leader) {
        const QAction* lead = ActionNamed(leader);
        for (const char* name : names)
            SetState(name, lead && lead->isEnabled());
    };
    follow({"Copy1", "CopyN1"}, "btnCopy");
    follow({"Paste1", "PasteN1"}, "btnPaste");
    follow({"btnNewLayer"}, "NewPresetLayers1");
    follow({"btnNewSplit"}, "NewInstrumentSplits1");
    if (isVisible() && realClick_ && sender) tree->setFocus();
}

} // namespace tv
