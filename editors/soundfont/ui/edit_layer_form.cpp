/*
 * Edits the modulators of one preset layer through a working copy. ShowData picks the layer,
 * SelectModulator copies an entry into ModRec, and changes in the fields go to ModRec only.
 * StoreModulator puts it back into the layer, after pushing an undo state, and MarkLayerChanged
 * then passes the change on to the file and the editor. ModIx ties the list box to the layer's
 * Mods and is -1 when there is no entry, so it must be checked against the present size before
 * use.
 */
#include "editors/soundfont/ui/edit_layer_form.h"

#include "banks/selection.h"
#include "banks/sf2_model.h"
#include "banks/sf2_riff.h"
#include "banks/undo_record.h"
#include "banks/zone_edits.h"
#include "editors/soundfont/default_modulators.h"
#include "editors/soundfont/layer_modulators.h"
#include "editors/soundfont/modulator_curves.h"
#include "editors/soundfont/modulator_lists.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/modul_curves_form.h"
#include "editors/soundfont/ui/modulator_widgets.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

namespace tv {

TEditLayerForm::TEditLayerForm(TBrelundForm& editor, QWidget* parent)
    : QDialog(parent), editor_(editor) {
    setWindowTitle("Edit modulators");
    BuildLayout();
    Connect();
}

void TEditLayerForm::BuildLayout() {
    auto* grid = new QGridLayout(this);
    cbModulators = ModulatorListBox(this);
    grid->addWidget(new QLabel("Modulator:", this), 0, 0);
    grid->addWidget(cbModulators, 0, 1, 1, 3);
    cbModContoller1 = ModulatorChoiceBox("cbModContoller1", ModSources(), this);
    cbModContoller1->setToolTip("Source primary MIDI controller");
    cbModContoller2 = ModulatorChoiceBox("cbModContoller2", ModSources(), this);
    cbModContoller2->setToolTip("Secondary MIDI controller ");
    cbGenerator = ModulatorChoiceBox("cbGenerator", LayerModTargets(), this);
    cbGenerator->setToolTip("Generator target");
    btnModCurve1 = CurveButton("btnModCurve1", this);
    btnModCurve1->setToolTip("Main curve type");
    btnModCurve2 = CurveButton("btnModCurve2", this);
    btnModCurve2->setToolTip("Secondary curve type");
    spedAmount = new QSpinBox(this);
    spedAmount->setObjectName("spedAmount");
    spedAmount->setRange(-12000, 12000);
    // The value is signalled when the typing is finished, so entering -1200 does not pass through
    // -1, -12 and -120 as separate changes.
    spedAmount->setKeyboardTracking(false);
    spedAmount->setToolTip("Amount");
    grid->addWidget(new QLabel("Primary source:", this), 1, 0);
    grid->addWidget(cbModContoller1, 1, 1);
    grid->addWidget(btnModCurve1, 1, 2);
    grid->addWidget(new QLabel("Secondary source:", this), 2, 0);
    grid->addWidget(cbModContoller2, 2, 1);
    grid->addWidget(btnModCurve2, 2, 2);
    grid->addWidget(new QLabel("Amount:", this), 3, 0);
    grid->addWidget(spedAmount, 3, 1);
    grid->addWidget(new QLabel("Target:", this), 4, 0);
    grid->addWidget(cbGenerator, 4, 1);
    grid->addWidget(new QLabel("Result", this), 5, 0);
    grid->addWidget(
        new QLabel("(Play on keyboard to see result when Source is Key or Velocity)", this), 5, 1,
        1, 3);
    paStatus = new QLabel(this);
    paStatus->setObjectName("paStatus");
    paStatus->setToolTip("Status");
    paStatus->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(paStatus, 6, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    auto button = [&](QPushButton*& b, const char* name, const char* caption, const char* hint) {
        b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(btnAdd, "btnAdd", "Add", "Add a new modulator");
    button(btnUpdate, "btnUpdate", "Update", "Update modulator with changes");
    button(btnDelete, "btnDelete", "Delete", "Delete modulator");
    buttons->addStretch();
    button(btnClose, "btnClose", "Close", "");
    grid->addLayout(buttons, 7, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(8, 1);
    setMinimumWidth(640); // a modulator's line reads whole in the list
}

void TEditLayerForm::Connect() {
    // The activated signal comes only from the user, so refilling the list does not look like a
    // choice. The boxes below use currentIndexChanged, which code sets off too; hence Updating and
    // the signal blockers.
    connect(cbModulators, &QComboBox::activated, this, &TEditLayerForm::ListClicked);
    for (QComboBox* source : {cbModContoller1, cbModContoller2})
        connect(source, &QComboBox::currentIndexChanged, this,
                [this, source] { ModChanged(source); });
    connect(spedAmount, &QSpinBox::valueChanged, this, [this] { ModChanged(nullptr); });
    connect(cbGenerator, &QComboBox::currentIndexChanged, this, &TEditLayerForm::TargetChanged);
    connect(btnModCurve1, &QPushButton::clicked, this, [this] { CurveClick(1); });
    connect(btnModCurve2, &QPushButton::clicked, this, [this] { CurveClick(2); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddUpdateClick(true); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { AddUpdateClick(false); });
    connect(btnDelete, &QPushButton::clicked, this, &TEditLayerForm::DeleteClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TEditLayerForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Made at the first show and then kept. ShowData can run before that, so SelectModulator tests
    // the pointer.
    if (!CurvesForm) CurvesForm = new TfrmModulCurves(this);
}

// Reads the shared selection at each call instead of keeping a preset, so the dialog follows a
// change of selection. The result may be null.
RPresetData* TEditLayerForm::Preset() {
    RPresetData*& preset = Selection().SelectedPreset;
    editor_.CheckPresetData(preset);
    return preset;
}

// Gives null for a missing preset or a number out of range. The pointer leads into the preset, so
// methods fetch it anew and do not store it.
RPresetLayersData* TEditLayerForm::Layer() {
    RPresetData* preset = Preset();
    if (!preset || layernr < 0 || layernr >= preset->numLayers()) return nullptr;
    return &preset->Layers[size_t(layernr)];
}

// Notes are silenced before the bank is written, so that no sounding note uses the layer while its
// modulators change.
void TEditLayerForm::WriteMods(const std::function<void()>& write) {
    editor_.SilenceNotes();
    editor_.WriteBank(write);
}

void TEditLayerForm::ShowData(int layer) {
    layernr = layer;
    btnAdd->setEnabled(false);
    btnDelete->setEnabled(false);
    if (!Preset()) return;
    const RPresetLayersData* data = Layer();
    const int count = data ? int(data->Mods.size()) : 0;
    if (count > 0) {
        // The old position is kept when it still fits, otherwise the first entry is taken: with 3
        // modulators, ModIx 2 stays and 5 becomes 0.
        if (ModIx < 0 || ModIx >= count) ModIx = 0;
        FillModulatorList();
        SelectModulator();
        btnDelete->setEnabled(true);
        return;
    }
    cbModulators->clear();
    ModIx = -1;
    ModRec = {};
    ModHasChanged = false;
    btnUpdate->setEnabled(false);
    {
        // Without the blockers, setting the fields to zero would run ModChanged and TargetChanged,
        // which mark the empty record as changed.
        const QSignalBlocker b1(cbModContoller1), b2(cbModContoller2), b3(cbGenerator),
            b4(spedAmount);
        spedAmount->setValue(0);
        cbModContoller1->setCurrentIndex(0);
        cbModContoller2->setCurrentIndex(0);
        cbGenerator->setCurrentIndex(0);
    }
    RefreshCurveButtons(false);
    paStatus->setText("List is empty");
}

void TEditLayerForm::FillModulatorList() {
    const RPresetLayersData* layer = Layer();
    if (!layer) {
        QSignalBlocker block(cbModulators);
        cbModulators->clear();
        return;
    }
    const int count = int(layer->Mods.size());
    if (count > 0 && (ModIx < 0 || ModIx >= count)) ModIx = 0;
    FillModulatorLines(*cbModulators, layer->Mods, ModIx);
}

void TEditLayerForm::RefreshCurveButtons(bool none) {
    ShowCurveOnButton(*btnModCurve1, ModRec.Curve1, none);
    ShowCurveOnButton(*btnModCurve2, ModRec.Curve2, none);
}

void TEditLayerForm::SelectModulator() {
    if (ModIx < 0) {
        ClearModulatorFields(Fields());
        btnUpdate->setEnabled(false);
        RefreshCurveButtons(true);
        if (CurvesForm) CurvesForm->TDP = 0;
        return;
    }
    const RPresetLayersData* layer = Layer();
    if (!layer || ModIx >= int(layer->Mods.size())) return;
    // From here on ModRec is a copy, so edits leave the layer alone until StoreModulator runs.
    ModRec = layer->Mods[size_t(ModIx)];
    // Filling the fields sets off their change signals. The flag makes ModChanged and
    // TargetChanged ignore them, or ModRec would be read back from half-filled boxes.
    Updating = true;
    ShowModulatorFields(Fields(), ModRec);
    Updating = false;
    btnUpdate->setEnabled(false);
    btnDelete->setEnabled(true);
    RefreshCurveButtons(false);
    UpdateModStatus();
}

void TEditLayerForm::ListClicked(int index) {
    if (ModIx > 0) ConfirmModulatorSave(); // its answer does not stop the change
    // The row number is also the index into Mods, as the list is filled from it in order.
    ModIx = index;
    ModHasChanged = false;
    SelectModulator();
}

ModulatorFieldBoxes TEditLayerForm::Fields() const {
    return {cbModContoller1, cbModContoller2, cbGenerator, spedAmount, LayerModTargets()};
}

void TEditLayerForm::ReadModulatorFields() {
    if (cbGenerator->currentIndex() >= 0) ReadModulatorFieldBoxes(Fields(), ModRec);
}

// The amount box passes null, as only the two source boxes have a separator row to step over.
void TEditLayerForm::ModChanged(QComboBox* source) {
    if (Updating) return;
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

void TEditLayerForm::TargetChanged() {
    if (Updating || cbGenerator->currentIndex() < 0 || !Layer()) return;
    ModHasChanged = true;
    ReadModulatorFields();
    UpdateModStatus();
}

// Looks ModRec up in the layer and sets the buttons by the outcome. A match moves ModIx to it and
// bars Add. Without one ModIx stays: if entry 2 was selected and edited into something new, Update
// still replaces entry 2, Add makes a further one, and Delete is off.
int TEditLayerForm::UpdateModStatus() {
    const RPresetLayersData* layer = Layer();
    if (!layer) {
        ModIx = -1;
        return -1;
    }
    const int found = FindLayerModulator(*layer, ModRec);
    if (found >= 0) ModIx = found;
    paStatus->setText(QString(found >= 0 ? "Exists. " : "Not in list.") +
                      (IsDefaultModulator(ModRec) ? "Default modulator." : ""));
    btnUpdate->setEnabled(ModIx >= 0);
    btnAdd->setEnabled(found < 0);
    btnDelete->setEnabled(found >= 0);
    return found;
}

// Writes ModRec to the layer at ModIx, or as a new entry when ModIx is -1. False means that
// nothing was written. Layer 0 is refused here, although Layer() accepts it.
bool TEditLayerForm::StoreModulator() {
    RPresetLayersData* layer = Layer();
    if (cbGenerator->currentIndex() < 0 || !layer || layernr < 1) return false;
    // The cast keeps the comparison signed. Without it, the -1 that stands for a new entry would
    // turn into a huge number and be refused.
    if (ModIx >= int(layer->Mods.size())) return false; // stale selection
    ReadModulatorFields();
    // Comes after the checks and before the write, so a refused store leaves no undo step and the
    // step holds the old layer.
    if (!editor_.AddUndo(nullptr, TUndoActions::UndoEditLayer)) return false;
    const TCCModulator rec = ModRec;
    int at = ModIx;
    // PutLayerModulator returns the place where the record ended up, which becomes the new ModIx;
    // the write must therefore have run when WriteMods returns.
    WriteMods([&] { at = PutLayerModulator(*layer, at, rec); });
    ModIx = at;
    ModHasChanged = false;
    btnAdd->setEnabled(false);
    btnDelete->setEnabled(true);
    btnUpdate->setEnabled(false);
    MarkLayerChanged();
    return true;
}

void TEditLayerForm::EnableSave() {
    for (const char* name : {"Save1", "btnSave"})
        if (QAction* action = editor_.ActionNamed(name)) action->setEnabled(true);
}

void TEditLayerForm::AddUpdateClick(bool add) {
    // Dropping the selection is what turns the store below into an addition.
    if (add) ModIx = -1;
    if (!StoreModulator()) {
        if (add) ModIx = -1;
        return;
    }
    // Runs before the list is refilled, because it may move ModIx and the list shows ModIx as its
    // current row.
    UpdateModStatus();
    FillModulatorList();
    btnAdd->setEnabled(false);
    btnDelete->setEnabled(true);
    btnUpdate->setEnabled(false);
    EnableSave();
    // Must be set before MarkLayerChanged, which otherwise stops at a preset that has no change
    // yet.
    Pchanged = true;
    MarkLayerChanged();
    UpdateModStatus();
}

void TEditLayerForm::DeleteClick() {
    RPresetLayersData* layer = Layer();
    if (ModIx < 0 || !layer || ModIx >= int(layer->Mods.size())) return;
    const int at = ModIx;
    bool removed = false;
    WriteMods([&] { removed = DelPMOD(*layer, at); });
    // Nothing is marked as changed when the entry was not removed.
    if (!removed) return;
    ModHasChanged = false;
    Pchanged = true;
    EnableSave();
    MarkLayerChanged();
    // ShowData has the branch for an empty layer, which resets the fields, ModIx and the buttons.
    if (layer->Mods.empty()) {
        ShowData(layernr);
        return;
    }
    btnDelete->setEnabled(true);
    // The entry before the deleted one is selected: after deleting 2 of 0 to 3, that is 1. After
    // deleting 0 the index stays and means the next entry, now first.
    if (ModIx > 0) --ModIx;
    FillModulatorList();
    SelectModulator();
}

void TEditLayerForm::MarkLayerChanged() {
    RPresetData* preset = Preset();
    if (!preset) return;
    // The flag is only ever set here, so a preset already marked by another edit keeps its mark.
    if (Pchanged) preset->PChanged = true;
    if (!preset->PChanged) return;
    // The file is looked up only while none is known; the editor may have no slot to give, and
    // then the preset alone stays marked.
    if (!CurrSf2File) {
        const TSoundFontData* slot = editor_.GetCurrSf2(nullptr);
        CurrSf2File = slot ? slot->Sf2File : nullptr;
    }
    if (!CurrSf2File) return;
    CurrSf2File->FChanged = true;
    editor_.pgSf2Data->update();
    editor_.Sf2HasChanged(nullptr);
}

// Returns false only when the question is cancelled or closed. It is not asked when there is no
// valid entry or no change.
bool TEditLayerForm::ConfirmModulatorSave() {
    const RPresetLayersData* layer = Layer();
    if (!layer || ModIx < 0 || ModIx >= int(layer->Mods.size()) || !ModHasChanged) return true;
    switch (MessageDlg("Save changes to current modulator?", DlgType::Confirmation,
                       mbYes | mbNo | mbCancel)) {
    case mrYes:
        StoreModulator();
        return true;
    case mrNo:
        // No clears only the mark. ModRec keeps the edits until SelectModulator loads an entry
        // over them.
        ModHasChanged = false;
        return true;
    default:
        return false;
    }
}

void TEditLayerForm::CurveClick(int which) {
    // A reference into ModRec, so the picked curve lands there directly. Fields() has no box for
    // curves, which makes ModRec the only place that holds them before a store.
    uint8_t& curve = which == 1 ? ModRec.Curve1 : ModRec.Curve2;
    if (PickCurve(CurvesForm, this, editor_.ExecDialog, curve)) {
        RefreshCurveButtons(false);
        ModHasChanged = true;
    }
    UpdateModStatus();
}

} // namespace tv
