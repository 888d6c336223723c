/*
 * Answers the grid's questions about one instrument. The model keeps a pointer to it and reads
 * texts, colours and the row frame on each request, so a bank edit needs just a Repaint to show,
 * while Reset is for another instrument or another number of columns. A typed text goes the other
 * way, from setData through Commit to the owner, who writes the bank and repaints.
 */
#include "editors/soundfont/ui/splits_grid_model.h"

#include "banks/generator_texts.h"
#include "banks/generators.h"
#include "banks/selection.h"
#include "banks/sf2_model.h"
#include "editors/soundfont/split_grid_rows.h"
#include "editors/soundfont/ui/splits_grid_view.h"
#include "platform/log.h"

#include <QColor>

namespace tv {

void SplitsGridModel::Reset(RInstData* inst, int columns) {
    beginResetModel();
    inst_ = inst;
    // The label and default columns stay even without an instrument, so a count of 0 becomes 2.
    columns_ = std::max(2, columns);
    endResetModel();
}

void SplitsGridModel::Repaint() {
    emit dataChanged(index(0, 0), index(rowCount() - 1, columns_ - 1));
}

QString SplitsGridModel::CellText(int row, int column) const {
    // Negative in the two label columns, so it may index SplitIGENs only below the column tests;
    // column 5 is split 3.
    const int split = column - 2;
    if (row == 0) {
        if (column == 0) return "Splits:";
        if (column == 1) return "Default";
        return QString::fromStdString(SplitHeader(*inst_, split + 1));
    }
    const int gen = SplitGridGen(row);
    const bool range = gen == gen::keyRange || gen == gen::velRange;
    if (column == 0) return QString::fromStdString(GenRowLabel(gen, false));
    if (column == 1)
        return ShowDefaults && !range
                   ? QString::fromStdString(GenToStr_2(gen, GenLimits[size_t(gen)].Default))
                   : QString();
    const TGenSlot& slot = inst_->SplitIGENs[size_t(split)].Gens[size_t(gen)];
    if (slot.Set) return QString::fromStdString(GenToStr_2(gen, slot.Amount));
    // An unset range is shown as the full range from split 1 on; split 0 stays blank.
    return range && split > 0 ? QString("(0-127)") : QString();
}

QVariant SplitsGridModel::data(const QModelIndex& index, int role) const {
    const int row = index.row(), column = index.column();
    // An instrument that is no longer the current one may be gone (closed or deleted bank).
    if (!inst_ || inst_ != Selection().SelectedInstrument || !index.isValid()) return {};
    // Until the next Reset the columns can outnumber the splits; a surplus column answers nothing
    // instead of reading past SplitIGENs.
    if (column >= 2 && column - 2 >= inst_->numSplits()) {
        Info("sgSplitsDrawCell?");
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return CellText(row, column);
    case Qt::EditRole: {
        // The editor starts with the value's text, or empty when the split holds none.
        const int gen = SplitGridGen(row);
        if (column < 2 || gen < 0) return QString();
        const TGenSlot& slot = inst_->SplitIGENs[size_t(column - 2)].Gens[size_t(gen)];
        return slot.Set ? CellText(row, column).trimmed() : QString();
    }
    case Qt::BackgroundRole:
        if (row == 0) return {};
        // The title row has no entry in the table, so row 1 is entry 0.
        return QColor::fromRgb(kSplitGridRows[size_t(row - 1)].Colour);
    case Qt::ForegroundRole:
        if (column >= 2) return QColor(column - 2 == CurrentSplit ? Qt::red : Qt::black);
        return QColor(DarkScheme ? Qt::white : Qt::black);
    case kGridFrameRole:
        return column == 0 && row > 0 && row == CurrentRow;
    case Qt::StatusTipRole:
        return row > 0 ? QString::fromUtf8(kSplitGridRows[size_t(row - 1)].Status.data(),
                                           qsizetype(kSplitGridRows[size_t(row - 1)].Status.size()))
                       : QString();
    default:
        return {};
    }
}

Qt::ItemFlags SplitsGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.row() > 0 && index.column() > 0) f |= Qt::ItemIsEditable;
    return f;
}

bool SplitsGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !Commit) return false;
    // The result tells that the text was handed over, not what Commit made of it, and no
    // dataChanged is emitted here.
    Commit(index.column(), index.row(), value.toString().toStdString());
    return true;
}

} // namespace tv
