/*
 * Fills a grid with the splits of Selection().SelectedInstrument and tracks which one is current.
 * SplitsUpdate loads the instrument into the grid model and picks a cell; a cell change, whether
 * from there, SelectSplit or the user, arrives through currentChanged in SplitSelected, which
 * stores split and refreshes the dimension grid. Grid column and split differ by one: split 0 sits
 * in column 1.
 */
#include "banks/ui/splits_form.h"

#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "banks/ui/giga_dims_form.h"
#include "core/common.h"
#include "platform/ui_host.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace tv {
namespace {

bool GigaSamplerInstrument(const RInstData* inst) {
    return inst && inst->Sf2 && inst->Sf2->FileType == ftype::Gig;
}

} // namespace

TSplitsForm2::TSplitsForm2(QWidget* parent) : QWidget(parent) {
    setObjectName("SplitsForm2");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    sgSplits = new GeneratorGridView(GeneratorGridModel::Kind::Splits, this);
    sgSplits->setObjectName("sgSplits");
    sgSplits->hide();
    column->addWidget(sgSplits);
    connect(sgSplits->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& at) {
                if (at.isValid() && at.column() > 0) SplitSelected(at.column());
            });
}

void TSplitsForm2::SplitsUpdate() {
    const RInstData* inst = Selection().SelectedInstrument;
    const bool shown = inst && inst->numSplits() > 0;
    sgSplits->setVisible(shown);
    sgSplits->Model().SetInstrument(shown ? inst : nullptr);
    if (!shown) return;
    if (inst->numSplits() + 1 > GeneratorGridModel::kMaxColumns)
        ShowMessage("Too many splits in instrument. Cannot show all of them.");
    sgSplits->FitColumns(int(std::lround(25 * Common().ScreenScale)));
    // A split number left from a larger instrument falls back to the global one: 7 becomes 0 when
    // the new instrument has 4 splits.
    if (split >= inst->numSplits()) split = 0;
    const int selected = split;
    split = -1; // the selection below counts as a change
    sgSplits->SelectCell(1, selected + 1);
    sgSplits->scrollToTop();
}

void TSplitsForm2::SplitSelected(int column) {
    if (column - 1 == split) return;
    split = column - 1;
    sgSplits->Model().SetSelectedColumn(column);
    ShowGigaDims();
}

void TSplitsForm2::SelectSplit(int SplitNr) {
    RInstData* inst = Selection().SelectedInstrument;
    if (inst && !inst->Sf2) {
        // The instrument's bank is gone: nothing of it may be shown.
        Selection().SelectedInstrument = nullptr;
        SplitsUpdate();
        return;
    }
    // Column 0 is no split, so a grid of 5 columns accepts 0 to 3.
    if (SplitNr == split || SplitNr < 0 || SplitNr + 1 >= sgSplits->Model().columnCount()) return;
    const int keepScroll = sgSplits->horizontalScrollBar()->value();
    // Without a current cell row() is -1, which max lifts to row 1; otherwise the user's row is
    // kept.
    const int row = std::max(sgSplits->currentIndex().row(), 1);
    sgSplits->SelectCell(row, SplitNr + 1);
    if (GigaSamplerInstrument(inst)) sgSplits->horizontalScrollBar()->setValue(keepScroll);
}

void TSplitsForm2::ShowGigaDims() {
    const RInstData* inst = Selection().SelectedInstrument;
    if (!gigaDims_ || !GigaSamplerInstrument(inst)) return;
    const bool version3 = inst->Sf2->ifil.wMinor == 3;
    // The last argument scales with the screen: at 2.0 it is 350 for minor version 3 and 250
    // otherwise.
    gigaDims_->ShowSplit(inst, split, version3 ? 9 : 6,
                         int(std::lround((version3 ? 175 : 125) * Common().ScreenScale)));
}

void TSplitsForm2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ShowGigaDims();
}

void TSplitsForm2::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (gigaDims_) gigaDims_->hide();
}

} // namespace tv
