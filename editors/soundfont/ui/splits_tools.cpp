// The split tools of the splits grid: its "More functions ..." menu and its own pop-up menu.
#include "banks/bank_edits.h"
#include "banks/generator_texts.h"
#include "banks/generators.h"
#include "banks/selection.h"
#include "banks/sf2_reader.h"
#include "banks/sf2_riff.h"
#include "banks/zone_edits.h"
#include "banks/zone_queries.h"
#include "editors/soundfont/split_grid_rows.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/igen_edit_form.h"
#include "editors/soundfont/ui/replace_samples_form.h"
#include "editors/soundfont/ui/splits_form.h"
#include "editors/soundfont/ui/splits_grid_view.h"
#include "platform/format.h"
#include "platform/ui_host.h"

#include <QMenu>
#include <QToolButton>

namespace tv {
namespace {

constexpr const char* kMoveTitle = "Move to global split";

// Returns the button pressed. Callers go on after an explicit Yes or Yes to All, so another result
// counts as a refusal.
int Ask(const std::string& text, const std::string& caption, DlgType type, unsigned buttons) {
    return Ui().ShowMessage({text, caption, type, buttons, mrNone});
}

} // namespace

// Needs the grid and btnMore to exist already, as both are used here without a check.
void TSplitsForm::BuildMenus() {
    pmMore = new QMenu(this);
    // The form is the context object of the connection, so a handler cannot run after the form is
    // gone.
    auto add = [this](QMenu* menu, const char* name, const char* caption, auto handler) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    QAction* arrange = add(pmMore, "miArrangeSplits", "Arrange Instrument Splits", [this] {
        if (links_.ArrangeSplits) links_.ArrangeSplits();
    });
    add(pmMore, "miAutosort", "Autosort Intrument Splits", [this] { AutosortSplits(); });
    add(pmMore, "miReplaceSamples", "Replace samples", [this] { ReplaceSamples(); });
    QAction* toGlobal = add(pmMore, "miMoveToGlobal", "Move values to the global split",
                            [this] { MoveToGlobal(); });
    add(pmMore, "miRemoveDefaults", "Remove default values", [this] { RemoveDefaultValues(); });
    add(pmMore, "miRemoveAll", "Remove all values for selected parameter",
        [this] { RemoveAllValues(); });
    add(pmMore, "miRootKeys", "Set root key to key range", [this] { SetRootKeys(); });
    QAction* copy = add(pmMore, "miCopyPaste", "Copy/Paste split", [this] { CopyPasteSplit(); });
    QAction* del = add(pmMore, "miDeleteSplit", "Delete split", [this] { editor_.Cut1Click(); });
    // Worked out anew at each opening, because the current split and the ArrangeSplits link can
    // change after the menu is built. With the global split current (Xsplit 0), moving, copying
    // and deleting are greyed out.
    connect(pmMore, &QMenu::aboutToShow, this, [=, this] {
        arrange->setEnabled(bool(links_.ArrangeSplits));
        toGlobal->setEnabled(Xsplit > 0);
        copy->setEnabled(Xsplit > 0);
        del->setEnabled(Xsplit > 0);
    });
    btnMore->setMenu(pmMore);

    pmGrid = new QMenu(this);
    add(pmGrid, "miEraseValue", "Erase value", [this] { EraseValue(); });
    add(pmGrid, "miShowWaveData", "Show wave data", [this] { ShowWaveData(); });
    Grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // rowAt gives 0 on the titles and -1 below the last row, so neither opens the menu. A
        // scroll area reports the point in viewport coordinates, hence the mapping through the
        // viewport.
        if (Grid()->rowAt(at.y()) > 0) pmGrid->popup(Grid()->viewport()->mapToGlobal(at));
    });
}

void TSplitsForm::AutosortSplits() {
    if (!autosortYesToAll_) {
        const int answer =
            Ask("This function will try to sort the splits in increasing key range order. Proceed?",
                "Sort splits after key range", DlgType::Information, mbYes | mbNo | mbYesToAll);
        if (answer != mrYes && answer != mrYesToAll) return;
        // Remembered in the form, so after Yes to All the question stays away for as long as the
        // form lives.
        autosortYesToAll_ = answer == mrYesToAll;
    }
    RInstData* inst = Inst();
    TSoundFontData* slot = editor_.GetCurrSf2(nullptr);
    if (!inst || !slot || !slot->Sf2File) return;
    editor_.AddUndo(slot, TUndoActions::UndoEditInstr);
    // Split 0, the global one, keeps its place and is left out, so ranges[0] belongs to split 1
    // and ranges[2] to split 3.
    std::vector<std::pair<uint8_t, uint8_t>> ranges;
    for (int k = 1; k < inst->numSplits(); ++k)
        ranges.push_back(StoredKeyRange(inst->SplitIGENs[size_t(k)]));
    const std::vector<int> order = AutosortOrder(ranges);
    // An empty order means that nothing has to move; the bank is then left unwritten.
    if (order.empty()) {
        MessageDlg("Nothing to do!", DlgType::Information, mbOK);
        return;
    }
    editor_.SilenceNotes();
    editor_.WriteBank([&] { ApplySplitOrder(inst->SplitIGENs, order); });
    // Xsplit is a position, not an identity: the same column is selected again, though another
    // split may stand there after the sort.
    Refill(*inst, Xsplit);
    editor_.SetUndoHint();
}

void TSplitsForm::ReplaceSamples() {
    RInstData* inst = Inst();
    if (!inst || !inst->Sf2) return;
    TFormReplaceSamples form(this);
    // Zones without a sample get no row, so row and split numbers drift apart: with samples in
    // splits 1 and 3 alone, rows is {1, 3} and row 1 means split 3.
    std::vector<int> rows; // the split of each row
    for (int k = 1; k < inst->numSplits(); ++k)
        if (RSampleData* sample = inst->SplitIGENs[size_t(k)].Sample) {
            form.AddSplit(sample);
            rows.push_back(k);
        }
    for (const auto& sample : inst->Sf2->AllSamples)
        if (sample) form.AddSample(sample.get());
    form.SelectRow(0);
    // ExecDialog, when set, runs the dialog in place of exec. Either way a result other than
    // Accepted leaves the bank as it was.
    if (editor_.ExecDialog ? editor_.ExecDialog(form) != QDialog::Accepted
                           : form.exec() != QDialog::Accepted)
        return;
    editor_.SilenceNotes();
    bool replaced = false;
    editor_.WriteBank([&] {
        for (size_t row = 0; row < rows.size(); ++row) {
            RSampleData* now = form.NewSample(int(row));
            RInstGenList& zone = inst->SplitIGENs[size_t(rows[row])];
            // A row with no choice, or with the sample it already had, does not count as a
            // replacement.
            if (!now || now == zone.Sample) continue;
            // The pointer and the sampleID amount name the same sample and must change together.
            // The amount is 16 bits wide and signed, so index 40000 is held as -25536.
            zone.Sample = now;
            zone.Gens[gen::sampleID].Amount = int16_t(now->Indx);
            replaced = true;
        }
    });
    // With nothing replaced the bank is not marked changed and the tree is not rebuilt.
    if (!replaced) return;
    Changed(*inst);
    sgSplits->Model().Repaint();
    editor_.BuildInstNode(nullptr);
}

void TSplitsForm::MoveToGlobal() {
    RInstData* inst = Inst();
    if (!inst || inst->numSplits() < 2 || !inst->Sf2) return;
    // With the global split current, split 1 stands in for the check whether the selected
    // generator is set.
    const int split = Xsplit > 0 ? Xsplit : 1;
    const int row = sgSplits->currentIndex().isValid() ? sgSplits->currentIndex().row() : 0;
    // A negative gen stands for all generators from here on; the answers below may widen a single
    // one to that.
    int gen = MoveToGlobalGen(row);
    if (!moveYesToAll_) {
        const int answer =
            Ask(std::string("This function will move ") + (gen < 0 ? "ALL " : "") +
                    "common generator values into the respective empty positions in the global "
                    "split. Press [Yes] or [Yes to All] to proceed.",
                kMoveTitle, DlgType::Confirmation, mbYes | mbCancel | mbYesToAll);
        if (answer != mrYes && answer != mrYesToAll) return;
        moveYesToAll_ = answer == mrYesToAll;
    }
    // Asked even after an earlier Yes to All, which silences just the first question. If the
    // global split already holds the generator, or the current split lacks it, Yes means all the
    // others and sets gen to -1. If it can be moved, Yes keeps the single generator and Yes to All
    // sets gen to -1.
    if (gen >= 0) {
        const std::string name = "(\"" + MoveQuestionName(gen) + "\")";
        int answer = mrCancel;
        if (inst->SplitIGENs[0].Gens[size_t(gen)].Set) {
            answer = Ask("The selected generator " + name +
                             " is already defined in the global split and cannot be moved. "
                             "Do you want to move all other generators that can be moved?",
                         kMoveTitle, DlgType::Confirmation, mbYes | mbCancel);
            if (answer == mrYes) gen = -1;
        } else if (inst->SplitIGENs[size_t(split)].Gens[size_t(gen)].Set) {
            answer = Ask("Do you want to move the selected generator " + name +
                             " only [Yes] or all generators that can be moved [Yes to All]?",
                         kMoveTitle, DlgType::Confirmation, mbYes | mbCancel | mbYesToAll);
            if (answer == mrYesToAll) gen = -1;
        } else {
            answer = Ask("The selected generator " + name +
                             " is not defined for this split and cannot be moved. Do you want to "
                             "move all other generators that can be moved?",
                         kMoveTitle, DlgType::Confirmation, mbYes | mbCancel);
            if (answer == mrYes) gen = -1;
        }
        if (answer != mrYes && answer != mrYesToAll) return;
    }
    // Without an undo step nothing is moved.
    if (!editor_.AddUndo(nullptr, TUndoActions::UndoEditSplit)) return;
    int freed = 0;
    editor_.WriteBank([&] { freed = MoveCommonIGENsToGlobal(*inst->Sf2, inst, gen); });
    // With nothing freed the views stay as they are and the bank is not reported as changed; the
    // message then tells of 0 generators.
    if (freed > 0) {
        sgSplits->Model().Repaint();
        editor_.Sf2HasChanged(nullptr);
        generators_.UpdatePars();
    }
    Ask(Format("%d generators freed.", freed), kMoveTitle, DlgType::Information, mbOK);
}

void TSplitsForm::RemoveDefaultValues() {
    RInstData* inst = Inst();
    if (!inst) return;
    editor_.AddUndo(nullptr, TUndoActions::UndoEditInstr);
    // Removal and recount share one write, so the counts are right again when it returns.
    editor_.WriteBank([&] {
        DelDefIGENValues(inst);
        GetNumIGENS(inst); // the removal leaves the counts stale
    });
    Changed(*inst);
    sgSplits->Model().Repaint();
    generators_.UpdatePars();
}

void TSplitsForm::RemoveAllValues() {
    RInstData* inst = Inst();
    // Goes by the row the model frames, not by the view's current index; a row without a generator
    // gives a negative number and ends the call.
    const int gen = SplitGridGen(sgSplits->Model().CurrentRow);
    if (!inst || gen < 0) return;
    if (MessageDlg("Are you sure you want to remove all values for " + GenRowLabel(gen, false) +
                       "?",
                   DlgType::Confirmation, mbYes | mbCancel) != mrYes)
        return;
    editor_.AddUndo(nullptr, TUndoActions::UndoEditInstr);
    bool removed = false;
    editor_.WriteBank([&] {
        // Unlike sorting and replacing, this includes the global split. The |= calls DelIGEN for
        // each zone even after one has reported a removal, where a short-circuiting || would stop
        // at the first.
        for (RInstGenList& zone : inst->SplitIGENs)
            removed |= DelIGEN(zone, gen);
    });
    if (removed) Changed(*inst);
    sgSplits->Model().Repaint();
    generators_.UpdatePars();
}

void TSplitsForm::SetRootKeys() {
    RInstData* inst = Inst();
    if (!inst) return;
    const int answer = MessageDlg("Change the root key for all splits [YesToAll] or current split "
                                  "only [Yes]",
                                  DlgType::Confirmation, mbYes | mbCancel | mbYesToAll);
    if (answer != mrYes && answer != mrYesToAll) return;
    // Without a current cell the column is -1 and, like the two label columns, counts as split 0;
    // column 5 is split 3.
    const int column = sgSplits->currentIndex().column();
    const std::vector<int> splits =
        RootKeySplits(inst->numSplits(), answer == mrYesToAll, column >= 2 ? column - 2 : 0);
    // After Yes an empty list is explained to the user; after Yes to All it ends the call
    // silently.
    if (splits.empty()) {
        if (answer == mrYes)
            MessageDlg("The Global split cannot be changed now", DlgType::Error, mbOK);
        return;
    }
    editor_.AddUndo(nullptr, TUndoActions::UndoEditInstr);
    editor_.WriteBank([&] {
        for (int k : splits) {
            // A reference into the split that SetIGENValue is about to change; the range is read
            // while the arguments are worked out, before that call starts.
            const TGenSlot& range = inst->SplitIGENs[size_t(k)].Gens[gen::keyRange];
            SetIGENValue(
                inst, k, gen::overridingRootKey,
                int16_t(RootKeyForRange(range.Set, RangeLo(range.Amount), RangeHi(range.Amount))));
        }
    });
    Changed(*inst);
    sgSplits->Model().Repaint();
    generators_.UpdatePars();
}

void TSplitsForm::CopyPasteSplit() {
    TSoundFontData* slot = editor_.GetCurrSf2(nullptr);
    RInstData* inst = Inst();
    // The global split cannot be copied, and Xsplit is checked against the present number of
    // splits before it is used.
    if (!slot || !slot->Sf2File || !inst || Xsplit < 1 || Xsplit >= inst->numSplits()) return;
    editor_.PlayStop();
    editor_.AddUndo(slot, TUndoActions::UndoEditInstr);
    // Source and target are the same instrument, so the copy stays among its own splits.
    editor_.WriteBank([&] { PasteSplit(inst, inst, Xsplit, false); });
    Changed(*inst);
    // A paste can change the number of splits, so the grid is refilled; Repaint would keep the old
    // column count.
    SplitsUpdate();
    editor_.BuildInstNode(nullptr);
    editor_.BuildSampleNode(nullptr);
}

void TSplitsForm::EraseValue() {
    // A right press makes the cell under the pointer current before the pop-up opens, so the menu
    // need not pass on its position.
    const QModelIndex at = sgSplits->currentIndex();
    RInstData* inst = Inst();
    // The pop-up also opens on the label columns and on row 1, but those cells are not erased
    // here.
    if (!inst || at.column() < 2 || at.row() < 2) return;
    const int split = at.column() - 2, gen = SplitGridGen(at.row());
    if (split >= inst->numSplits() || gen < 0) return;
    if (!editor_.AddUndo(nullptr, TUndoActions::UndoEditSplit)) return;
    // A slot that is not set ends the call before the instrument is marked changed.
    if (!inst->SplitIGENs[size_t(split)].Gens[size_t(gen)].Set) return;
    editor_.WriteBank([&] { DelIGENValue(inst, split, gen); });
    Changed(*inst);
    generators_.UpdatePars();
    sgSplits->Model().Repaint();
}

void TSplitsForm::ShowWaveData() {
    RInstData* inst = Inst();
    const int column = sgSplits->currentIndex().column();
    // Column 3 is split 1: the global split in column 2 is left out, as are the labels and a
    // missing current cell (-1).
    if (!inst || column < 3 || column - 2 >= inst->numSplits()) return;
    const RInstGenList& zone = inst->SplitIGENs[size_t(column - 2)];
    if (zone.Gens[gen::sampleID].Set && zone.Sample)
        editor_.GotoSample(nullptr, zone.Sample, false, true);
}

} // namespace tv
