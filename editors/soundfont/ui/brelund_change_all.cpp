// "Change parameter for all Instruments": one generator set in, or erased from, every
// instrument of the current bank; each "Apply" is one undo state.
#include "banks/sf2_riff.h"
#include "editors/soundfont/bulk_change_all.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/change_param_all_form.h"
#include "platform/ui_host.h"

namespace tv {

void TBrelundForm::ChangeParamAll1Click() {
    if (browserActive_) return;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File || slot->CurrTab >= kBankTabs) return;
    const TreeNode* focused = FocusedTreeNode(slot->CurrTab);
    const TNodeType type = focused ? focused->Data.iType : nNone;
    if (type != nInstruments && type != nInstrument && type != nSplit) {
        MessageDlg("You must select an Instrument or the tree branch of Instruments",
                   DlgType::Information, mbOK);
        return;
    }
    TChangeParamAllForm form(this);
    form.OnApply = [this, slot](int gen, int16_t value, bool erase) {
        if (!AddUndo(slot, TUndoActions::UndoEditAllInstr)) return;
        SilenceNotes();
        WriteBank([&] { ChangeGenForAllInstruments(*slot->Sf2File, gen, value, erase); });
        BuildInstNode(slot);
        slot->Sf2File->FChanged = true;
        Sf2HasChanged(slot);
    };
    ExecDialog ? ExecDialog(form) : form.exec();
}

} // namespace tv
