/*
 * Shows the dimension slots of one instrument split in a small tool window, one row per slot under
 * a header row. ShowSplit rebuilds all the cells at each call, so the window keeps no reference to
 * the instrument afterwards.
 */
#include "banks/ui/giga_dims_form.h"

#include "banks/gig_dimensions.h"
#include "banks/giga_dim_texts.h"
#include "banks/sf2_model.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tv {
namespace {

void SetCell(QTableWidget& grid, int row, int column, const std::string& text, bool fixed) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Enabled alone means that the cell can be neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled);
    if (fixed) item->setBackground(grid.palette().button());
    grid.setItem(row, column, item);
}

} // namespace

TfGigaDims::TfGigaDims(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("fGigaDims");
    setWindowTitle("GIGA dimensions: levels and ranges");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    sgDims = new QTableWidget(6, 2, this);
    sgDims->setObjectName("sgDims");
    sgDims->horizontalHeader()->hide();
    sgDims->verticalHeader()->hide();
    sgDims->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sgDims->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgDims->setSelectionMode(QAbstractItemView::NoSelection);
    column->addWidget(sgDims);
    resize(260, 125);
}

void TfGigaDims::ShowSplit(const RInstData* inst, int split, int rows, int height) {
    // Old cells go first, so that a split that is not valid leaves only the headers and no values
    // of the previous one.
    sgDims->clearContents();
    sgDims->setRowCount(rows);
    SetCell(*sgDims, 0, 0, DimHeader(0), true);
    SetCell(*sgDims, 0, 1, DimHeader(1), true);
    if (inst && split >= 0 && split < inst->numSplits()) {
        const RInstGenList& zone = inst->SplitIGENs[size_t(split)];
        // Row r shows slot r - 1, as row 0 is the header; 6 rows show slots 0 to 4. No more than 8
        // slots are read, even when more rows are asked for.
        for (int r = 1; r < rows && r <= 8; ++r) {
            const TGigaDimData& slot = zone.GigaDims[r - 1];
            SetCell(*sgDims, r, 0, GetDimensionString(slot.dimtype), true);
            SetCell(*sgDims, r, 1, DimCellText(slot), false);
        }
    }
    resize(width(), height);
    show();
    sgDims->viewport()->update();
}

} // namespace tv
