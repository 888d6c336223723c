/*
 * Lists the current bank's instruments and puts the chosen one on a preset layer. Each showing
 * runs Load, which remembers the bank and the focused tree node. Apply works from those two
 * remembered pointers and compares the bank with the editor's present one before it writes. OK and
 * a double click both close the dialog only when Apply returns true.
 */
#include "editors/soundfont/ui/select_instr_form.h"

#include "banks/generators.h"
#include "banks/selection.h"
#include "banks/sf2_model.h"
#include "banks/sf2_riff.h"
#include "banks/zone_edits.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "platform/text_codec.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tv {

TFormSelectInstr::TFormSelectInstr(TBrelundForm& editor, QWidget* parent)
    : QDialog(parent), editor_(editor) {
    setWindowTitle("Select Instrument");
    auto* layout = new QVBoxLayout(this);
    ListBox = new QListWidget(this);
    ListBox->setObjectName("ListBox");
    ListBox->setSortingEnabled(true);
    layout->addWidget(ListBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(320, 420);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (Apply()) accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] {
        if (btnOK->isEnabled() && Apply()) accept();
    });
}

void TFormSelectInstr::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Load();
}

// Disabling OK and clearing both pointers comes first, so that each early return leaves a dialog
// in which Apply refuses to write.
void TFormSelectInstr::Load() {
    btnOK->setEnabled(false);
    ListBox->clear();
    CurrSF2 = nullptr;
    node_ = nullptr;
    TSoundFontData* slot = editor_.GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File || slot->CurrTab >= kBankTabs || !Selection().SelectedPreset)
        return;
    BankTreeModel* model = editor_.TreeModel(slot->CurrTab);
    TreeNode* node = model->NodeAt(editor_.Tree(slot->CurrTab)->currentIndex());
    // Layer index 0 is refused; index 1 is the lowest that can be given an instrument here.
    if (!node || node->Data.iType != nLayer || node->Data.SLIndex < 1 || !node->Data.Prst) return;
    CurrSF2 = slot->Sf2File;
    node_ = node;
    btnOK->setEnabled(true);
    for (const auto& inst : CurrSF2->AllInsts) {
        auto* item = new QListWidgetItem(QString::fromStdString(Cp1252ToUtf8(inst->IName)));
        // The list sorts itself, so a row number says nothing about the place in AllInsts. The
        // stored address identifies the instrument, even where two share a name.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(inst.get())));
        ListBox->addItem(item);
    }
    const auto same =
        ListBox->findItems(QString::fromStdString(Cp1252ToUtf8(node->Data.Name)), Qt::MatchExactly);
    if (!same.isEmpty()) {
        ListBox->setCurrentItem(same.front());
        ListBox->scrollToItem(same.front(), QAbstractItemView::PositionAtCenter);
    }
}

bool TFormSelectInstr::Apply() {
    QListWidgetItem* item = ListBox->currentItem();
    TSoundFontData* slot = editor_.GetCurrSf2(nullptr);
    if (!item || !node_ || !CurrSF2 || !slot || slot->Sf2File != CurrSF2) return false;
    auto* inst = static_cast<RInstData*>(item->data(Qt::UserRole).value<void*>());
    RPresetData* preset = node_->Data.Prst;
    const int layer = node_->Data.SLIndex;
    if (!inst || layer >= preset->numLayers()) return false;
    // Only addresses are compared, so the item's pointer is not read before the bank is known to
    // own it. The position found is the amount to write: the third instrument gives 2.
    const auto it = std::find_if(CurrSF2->AllInsts.begin(), CurrSF2->AllInsts.end(),
                                 [inst](const auto& own) { return own.get() == inst; });
    if (it == CurrSF2->AllInsts.end()) return false;
    const int16_t index = int16_t(it - CurrSF2->AllInsts.begin());
    editor_.SilenceNotes(); // sounding voices refer to the layer's old instrument
    // The layer holds its instrument twice, as a pointer and as an index in the generator, so both
    // are set in the same write.
    editor_.WriteBank([&] {
        RPresetLayersData& data = preset->Layers[size_t(layer)];
        data.Inst = inst;
        SetPGEN(data, gen::instrument, index);
    });
    MarkChanged(*preset);
    // The tree label, the node and both selections must follow the layer's new instrument.
    editor_.TreeModel(slot->CurrTab)->SetNodeName(node_, inst->IName);
    node_->Data.Inst = inst;
    Selection().SelectedInstrument = slot->SelInstDataA = inst;
    editor_.Sf2HasChanged(nullptr);
    return true;
}

} // namespace tv
