/*
 * Shows the modulators of the form's current split and writes the user's additions, changes and
 * deletions to the bank. A selected modulator is copied from the split into ModRec and from there
 * into the boxes; edits go from the boxes back into ModRec, and the split itself changes only on a
 * store or a delete. ModIx is the selected entry, or -1 for none, and a store with -1 appends.
 * While loading_ is set, the change handlers ignore the boxes, so showing a modulator does not
 * count as editing it. After a write the page marks the form as changed and calls its
 * CommitSplitChanges.
 */
#include "editors/soundfont/ui/igen_edit_modulators.h"

#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "banks/undo_record.h"
#include "banks/zone_edits.h"
#include "editors/soundfont/default_modulators.h"
#include "editors/soundfont/modulator_curves.h"
#include "editors/soundfont/modulator_lists.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/def_modulators_form.h"
#include "editors/soundfont/ui/igen_edit_form.h"
#include "editors/soundfont/ui/modul_curves_form.h"
#include "editors/soundfont/ui/modulator_widgets.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

namespace tv {
namespace {

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// Signals are connected after the boxes are built and filled, so the filling does not run the
// handlers. The buttons start disabled because no split has been loaded yet.
TIgenModulatorPage::TIgenModulatorPage(TBrelundForm& editor, TIgenEditForm& form, QWidget* parent)
    : QWidget(parent), editor_(editor), form_(form) {
    BuildLayout();
    Connect();
    btnAddMod->setEnabled(false);
    btnDelete->setEnabled(false);
    btnUpdate->setEnabled(false);
}

TIgenModulatorPage::~TIgenModulatorPage() = default;

void TIgenModulatorPage::BuildLayout() {
    setObjectName("tsModulators");
    auto* grid = new QGridLayout(this);
    cbModulators = ModulatorListBox(this);
    grid->addWidget(new QLabel("Modulators of this split:", this), 0, 0);
    grid->addWidget(cbModulators, 0, 1, 1, 3);
    cbModContoller1 = ModulatorChoiceBox("cbModContoller1", ModSources(), this);
    cbModContoller2 = ModulatorChoiceBox("cbModContoller2", ModSources(), this);
    cbGenerator = ModulatorChoiceBox("cbGenerator", ModTargets(), this);
    edAmount = new QSpinBox(this);
    edAmount->setObjectName("edAmount");
    // This is the whole range of a signed 16-bit number, the type an amount is stored in.
    edAmount->setRange(-32768, 32767);
    edAmount->setKeyboardTracking(false);
    btnCurve1 = CurveButton("btnCurve1", this);
    btnCurve2 = CurveButton("btnCurve2", this);
    grid->addWidget(new QLabel("Primary source:", this), 1, 0);
    grid->addWidget(cbModContoller1, 1, 1);
    grid->addWidget(btnCurve1, 1, 2);
    grid->addWidget(new QLabel("Secondary source:", this), 2, 0);
    grid->addWidget(cbModContoller2, 2, 1);
    grid->addWidget(btnCurve2, 2, 2);
    grid->addWidget(new QLabel("Amount:", this), 3, 0);
    grid->addWidget(edAmount, 3, 1);
    grid->addWidget(new QLabel("Target:", this), 4, 0);
    grid->addWidget(cbGenerator, 4, 1);
    laNonRealTime =
        new QLabel("NOTE: NON-REAL-TIME targets may not be supported  by your  synth", this);
    laNonRealTime->setObjectName("laNonRealTime");
    // The note is shown greyed and is enabled when the chosen target is a non-real-time one.
    laNonRealTime->setEnabled(false);
    grid->addWidget(laNonRealTime, 5, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    btnAddMod = Button("btnAddMod", "Add", this);
    btnUpdate = Button("btnUpdate", "Update", this);
    btnDelete = Button("btnDelete", "Delete", this);
    btnShowDefaults = Button("btnShowDefaults", "Show default modulators", this);
    for (QPushButton* b : {btnAddMod, btnUpdate, btnDelete, btnShowDefaults})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 6, 0, 1, 4);
    stModStatus = new QLabel(this);
    stModStatus->setObjectName("stModStatus");
    stModStatus->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(stModStatus, 7, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(8, 1);
}

void TIgenModulatorPage::Connect() {
    // activated fires when the user picks a line, not when code sets the index, so refilling the
    // list does not start a selection change. The source and target boxes use currentIndexChanged,
    // which code triggers too; loading_ exists to mute that.
    connect(cbModulators, &QComboBox::activated, this, &TIgenModulatorPage::SelectionChanged);
    for (QComboBox* source : {cbModContoller1, cbModContoller2})
        connect(source, &QComboBox::currentIndexChanged, this,
                [this, source] { ModChanged(source); });
    // The null source tells ModChanged that no source box changed, so it skips the separator test.
    connect(edAmount, &QSpinBox::valueChanged, this, [this] { ModChanged(nullptr); });
    connect(cbGenerator, &QComboBox::currentIndexChanged, this, &TIgenModulatorPage::TargetChanged);
    connect(btnCurve1, &QPushButton::clicked, this, [this] { CurveClick(1); });
    connect(btnCurve2, &QPushButton::clicked, this, [this] { CurveClick(2); });
    connect(btnAddMod, &QPushButton::clicked, this, [this] { AddUpdateClick(true); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { AddUpdateClick(false); });
    connect(btnDelete, &QPushButton::clicked, this, &TIgenModulatorPage::DeleteClick);
    connect(btnShowDefaults, &QPushButton::clicked, this,
            &TIgenModulatorPage::ShowDefaultModulators);
}

// inst refers to the selection's own pointer, not to a copy, so the value returned is the one that
// holds after the check.
RInstData* TIgenModulatorPage::CurrentInst() {
    RInstData*& inst = Selection().SelectedInstrument;
    editor_.CheckInstData(inst);
    return inst;
}

// Null means no instrument or a split number out of range: with 3 splits, 0 to 2 are accepted. The
// pointer leads into the instrument's split list, so the methods here fetch it afresh instead of
// keeping it.
RInstGenList* TIgenModulatorPage::CurrentSplit() {
    RInstData* inst = CurrentInst();
    if (!inst || form_.splitnr < 0 || form_.splitnr >= inst->numSplits()) return nullptr;
    return &inst->SplitIGENs[size_t(form_.splitnr)];
}

// Notes are silenced before the write begins. Callers read the locals that their function changed
// right after this returns, so WriteBank has to run the function before returning.
void TIgenModulatorPage::WriteMods(const std::function<void()>& write) {
    editor_.SilenceNotes();
    editor_.WriteBank(write);
}

// Shows the split the form has selected, keeping the selected position where the new list is long
// enough. It is also the way to the empty state, which DeleteClick uses after removing the last
// entry.
void TIgenModulatorPage::LoadSplit() {
    btnAddMod->setEnabled(false);
    btnDelete->setEnabled(false);
    const RInstGenList* split = CurrentSplit();
    const int count = split ? int(split->Mods.size()) : 0;
    if (count > 0) {
        // Coming from entry 4 to a split with 3 modulators, the selection falls back to entry 0;
        // entry 2 would be kept.
        if (ModIx < 0 || ModIx >= count) ModIx = 0;
        // This comes before filling the list because it ends in UpdateModStatus, which can move
        // ModIx to the entry it finds. The list then marks the final one.
        ShowModulator();
        btnDelete->setEnabled(true);
        FillModulatorList();
        return;
    }
    cbModulators->clear();
    ModIx = -1;
    ModRec = {};
    ModHasChanged = false;
    btnUpdate->setEnabled(false);
    ClearFields();
    // loading_ is not set here, so a box whose index really changes runs its handler. That reads
    // the boxes into ModRec and, if there is a split, can enable Add through UpdateModStatus.
    cbModContoller1->setCurrentIndex(0);
    cbModContoller2->setCurrentIndex(0);
    cbGenerator->setCurrentIndex(0);
    RefreshCurveButtons(false);
    // Set last, because the handlers above may have written a status of their own.
    stModStatus->setText("List is empty");
}

// Restores the earlier flag instead of clearing it, so a call made during loading leaves the
// handlers muted.
void TIgenModulatorPage::ClearFields() {
    const bool was = loading_;
    loading_ = true;
    ClearModulatorFields(Fields());
    loading_ = was;
}

ModulatorFieldBoxes TIgenModulatorPage::Fields() const {
    return {cbModContoller1, cbModContoller2, cbGenerator, edAmount, ModTargets()};
}

void TIgenModulatorPage::FillModulatorList() {
    const RInstGenList* split = CurrentSplit();
    if (!split) {
        QSignalBlocker block(cbModulators);
        cbModulators->clear();
        return;
    }
    FillModulatorLines(*cbModulators, split->Mods, ModIx);
}

// The codes come from ModRec, so it must hold the modulator to be shown before this is called.
void TIgenModulatorPage::RefreshCurveButtons(bool none) {
    const std::pair<QPushButton*, uint8_t> buttons[] = {{btnCurve1, ModRec.Curve1},
                                                        {btnCurve2, ModRec.Curve2}};
    for (auto [button, code] : buttons)
        ShowCurveOnButton(*button, code, none);
}

// Without a selection the fields are cleared; with an index past the end of the list everything
// stays as it is.
void TIgenModulatorPage::ShowModulator() {
    if (ModIx < 0) {
        ClearFields();
        btnUpdate->setEnabled(false);
        RefreshCurveButtons(true);
        if (CurvesForm) CurvesForm->TDP = 0;
        return;
    }
    const RInstGenList* split = CurrentSplit();
    if (!split || ModIx >= int(split->Mods.size())) return;
    ModRec = {};
    GetIMOD(*split, ModRec, ModIx);
    loading_ = true;
    ShowModulatorFields(Fields(), ModRec);
    // A target missing from the list leaves the box without an entry. StoreModulator refuses to
    // write in that state, so the modulator cannot be stored with a wrong target by accident.
    if (TargetIndex(ModRec.GenOp) < 0) cbGenerator->setCurrentIndex(-1);
    laNonRealTime->setEnabled(IsNonRealTimeTarget(ModRec.GenOp));
    loading_ = false;
    btnUpdate->setEnabled(false);
    btnDelete->setEnabled(true);
    RefreshCurveButtons(false);
    UpdateModStatus();
}

void TIgenModulatorPage::ReadModulatorFields() {
    // Unknown stored codes stay as stored until the user picks an entry.
    ReadModulatorFieldBoxes(Fields(), ModRec);
}

// A separator line is not a value, so the entry after it is chosen instead. That change runs the
// handler again and does the rest of the work, hence the early return.
void TIgenModulatorPage::ModChanged(QComboBox* source) {
    if (loading_) return;
    btnUpdate->setEnabled(true);
    if (source && source->currentIndex() == kSourceSeparator) {
        source->setCurrentIndex(kSourceSeparator + 1); // runs this again with the entry
        return;
    }
    if (source == cbModContoller1) TargetChanged();
    ModHasChanged = true;
    ReadModulatorFields();
    UpdateModStatus();
}

void TIgenModulatorPage::TargetChanged() {
    if (loading_) return;
    const int i = cbGenerator->currentIndex();
    if (i < 0 || !CurrentSplit()) return;
    // Separators are recognised by their item data here, not by a fixed position as in the source
    // boxes, so the target list may hold several.
    if (cbGenerator->itemData(i).toInt() == kTargetSeparator) {
        cbGenerator->setCurrentIndex(i + 1); // runs this again with the entry
        return;
    }
    laNonRealTime->setEnabled(IsNonRealTimeTarget(cbGenerator->itemData(i).toInt()));
    ModHasChanged = true;
    ReadModulatorFields();
    UpdateModStatus();
}

// Looks for ModRec in the split and sets the buttons by the result. Say entry 2 is selected: if
// the edited fields match entry 0, ModIx becomes 0, Add goes off and Delete on. If they match
// nothing, ModIx stays 2, so Update would overwrite entry 2, Add is offered and Delete goes off.
// The search works on a copy, which leaves ModRec as it is.
void TIgenModulatorPage::UpdateModStatus() {
    const RInstGenList* split = CurrentSplit();
    if (!split) {
        ModIx = -1;
        return;
    }
    TCCModulator probe = ModRec;
    const int found = GetIMOD(*split, probe, -1);
    if (found >= 0) ModIx = found;
    btnUpdate->setEnabled(ModIx >= 0);
    btnAddMod->setEnabled(found < 0);
    btnDelete->setEnabled(found >= 0);
    stModStatus->setText(QString(found >= 0 ? "Exists. " : "Not in list.") +
                         (IsDefaultModulator(ModRec) ? "Default modulator." : ""));
}

// Replaces entry ModIx, or appends if it is negative. It returns false with the bank untouched
// when there is no split, no target is chosen, the index is stale or the undo state is refused.
bool TIgenModulatorPage::StoreModulator() {
    RInstGenList* split = CurrentSplit();
    if (!split || cbGenerator->currentIndex() < 0) return false;
    if (ModIx >= int(split->Mods.size())) return false; // stale selection
    ReadModulatorFields();
    // The undo state has to be taken before the write, while the split still holds the old
    // modulators.
    if (!editor_.AddUndo(nullptr, TUndoActions::UndoEditSplit)) return false;
    const TCCModulator rec = ModRec;
    int at = ModIx;
    WriteMods([&] {
        if (at < 0) {
            split->Mods.push_back(rec);
            // numMods repeats the length of Mods, so it is updated in the same write as the
            // append. Replacing an entry leaves the length alone.
            split->numMods = uint16_t(split->Mods.size());
            at = int(split->Mods.size()) - 1;
        } else {
            split->Mods[size_t(at)] = rec;
        }
    });
    ModIx = at;
    ModHasChanged = false;
    btnAddMod->setEnabled(false);
    btnUpdate->setEnabled(false);
    btnDelete->setEnabled(true);
    form_.CommitSplitChanges();
    return true;
}

// For Add, ModIx is set to -1 so that StoreModulator appends. Without add the selected entry is
// replaced, though an index that is already -1 appends as well.
void TIgenModulatorPage::AddUpdateClick(bool add) {
    if (!CurrentInst()) return;
    if (add) ModIx = -1;
    if (!StoreModulator()) {
        if (add) ModIx = -1;
        return;
    }
    UpdateModStatus();
    FillModulatorList();
    // UpdateModStatus has just enabled Update again for the stored entry, so the buttons are reset
    // before the form is told of the change.
    btnAddMod->setEnabled(false);
    btnUpdate->setEnabled(false);
    btnDelete->setEnabled(true);
    // The save commands are looked up by name, and a name without an action is skipped.
    for (const char* name : {"Save1", "btnSave"})
        if (QAction* action = editor_.ActionNamed(name)) action->setEnabled(true);
    form_.Ichanged = true;
    form_.CommitSplitChanges();
    UpdateModStatus();
}

void TIgenModulatorPage::DeleteClick() {
    RInstGenList* split = CurrentSplit();
    if (ModIx < 0 || !split || ModIx >= int(split->Mods.size())) return;
    const int at = ModIx;
    bool removed = false;
    WriteMods([&] { removed = DelIMOD(*split, at); });
    if (!removed) return;
    const int left = int(split->Mods.size());
    btnDelete->setEnabled(left > 0);
    // The selection moves to the entry before the deleted one: deleting 2 of 4 selects 1, deleting
    // 0 keeps 0, and deleting the last one left gives -1.
    ModIx = left == 0 ? -1 : std::max(0, at - 1);
    ModHasChanged = false;
    FillModulatorList();
    if (ModIx >= 0) {
        ShowModulator();
    } else {
        LoadSplit();
    }
    for (const char* name : {"Save1", "btnSave"})
        if (QAction* action = editor_.ActionNamed(name)) action->setEnabled(true);
    form_.Ichanged = true;
    form_.CommitSplitChanges();
}

void TIgenModulatorPage::SelectionChanged(int index) {
    if (ModIx > 0 && !ConfirmModulatorSave()) {
        QSignalBlocker block(cbModulators);
        cbModulators->setCurrentIndex(ModIx);
        return;
    }
    // Taken over after the question, because saving there sets ModIx to the entry that was stored.
    ModIx = index;
    ModHasChanged = false;
    {
        QSignalBlocker block(cbModulators); // a saved change refilled the list
        cbModulators->setCurrentIndex(index);
    }
    ShowModulator();
}

// True lets the caller go on. The question appears only if this page is in view and a valid entry
// has unsaved changes; No drops the changed mark, and any answer but Yes or No keeps the user on
// the entry.
bool TIgenModulatorPage::ConfirmModulatorSave() {
    const RInstGenList* split = CurrentSplit();
    if (!editor_.PageVisible("Instrument") || form_.PgCtrlSplitData->currentWidget() != this ||
        !split || ModIx < 0 || ModIx >= int(split->Mods.size()) || !ModHasChanged)
        return true;
    switch (MessageDlg("Save changes to current modulator?", DlgType::Confirmation,
                       mbYes | mbNo | mbCancel)) {
    case mrYes:
        StoreModulator();
        FillModulatorList();
        return true;
    case mrNo:
        ModHasChanged = false;
        return true;
    default:
        return false;
    }
}

void TIgenModulatorPage::CurveClick(int which) {
    // The reference points into ModRec, so a picked curve lands in the record at once. It reaches
    // the bank with the next Add or Update.
    uint8_t& curve = which == 1 ? ModRec.Curve1 : ModRec.Curve2;
    if (PickCurve(CurvesForm, this, editor_.ExecDialog, curve)) {
        RefreshCurveButtons(false);
        ModHasChanged = true;
        btnUpdate->setEnabled(ModIx >= 0);
    }
    UpdateModStatus();
}

void TIgenModulatorPage::ShowDefaultModulators() {
    // The window is created at first use and kept for later calls, with this page as its owner.
    if (!DefaultsForm) DefaultsForm = new TfDefModulators(*this, this);
    DefaultsForm->RowClick(); // for the split shown now
    if (editor_.ExecDialog)
        editor_.ExecDialog(*DefaultsForm);
    else
        DefaultsForm->exec();
}

// A result of -1 means either no match or no current split. The search gets a copy because the
// caller's record is const.
int TIgenModulatorPage::FindInSplit(const TCCModulator& mod) {
    const RInstGenList* split = CurrentSplit();
    if (!split) return -1;
    TCCModulator probe = mod;
    return GetIMOD(*split, probe, -1);
}

void TIgenModulatorPage::FillFromModulator(const TCCModulator& mod, int amount) {
    ModRec = mod;
    // The given amount replaces the one in mod and must fit a signed 16-bit number.
    ModRec.Amount = int16_t(amount);
    {
        loading_ = true;
        QSignalBlocker b1(cbModContoller1), b2(cbModContoller2), b3(cbGenerator), b4(edAmount);
        cbModContoller1->setCurrentIndex(GetController(ModSources(), mod.Source1));
        edAmount->setValue(amount);
        // If the target is not in the list, this sets -1 and the store below is refused, so
        // nothing is added.
        cbGenerator->setCurrentIndex(TargetIndex(mod.GenOp));
        cbModContoller2->setCurrentIndex(GetController(ModSources(), mod.Source2));
        loading_ = false;
    }
    RefreshCurveButtons(false);
    btnUpdate->setEnabled(false);
    // The copy is always appended: storing over the selection would replace a user-made one.
    ModIx = -1;
    // Passing false still appends, since ModIx is already -1, and the undo state, save commands
    // and commit follow as for the Add button.
    AddUpdateClick(false);
}

} // namespace tv
