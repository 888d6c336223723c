/*
 * Turns a preset's generator slots into the texts, colours and flags of the grid. The form calls
 * Reset to choose the preset and the column count, and the view then asks data for each cell. Key
 * ranges come from a list kept beside the slots, so a changed range needs RefreshKeyRanges and
 * then Repaint. An edited text leaves through Commit.
 */
#include "editors/soundfont/ui/layers_grid_model.h"

#include "banks/generator_texts.h"
#include "banks/generators.h"
#include "banks/selection.h"
#include "banks/sf2_model.h"
#include "editors/soundfont/ui/splits_grid_view.h"

#include <QColor>

namespace tv {

void LayersGridModel::Reset(RPresetData* preset, int columns) {
    beginResetModel();
    preset_ = preset;
    // At least the title column remains, which keeps the last column in Repaint from becoming -1.
    columns_ = std::max(1, columns);
    keyRanges_ = preset ? LayerKeyRanges(*preset) : std::vector<LayerKeyRange>();
    endResetModel();
}

void LayersGridModel::RefreshKeyRanges() {
    if (preset_) keyRanges_ = LayerKeyRanges(*preset_);
}

// Announces the whole grid as changed; unlike Reset, this keeps the view's current cell.
void LayersGridModel::Repaint() {
    emit dataChanged(index(0, 0), index(rowCount() - 1, columns_ - 1));
}

// Uses the preset without a check, so data must have tested the preset and the column first.
QString LayersGridModel::CellText(int row, int column) const {
    if (row == 0)
        return column == 0 ? "Layers:" : QString::fromStdString(LayerHeader(*preset_, column));
    const int gen = LayerGridGen(row);
    if (column == 0) return QString::fromStdString(LayerGridTitle(gen));
    const size_t layer = size_t(column - 1);
    // The global layer is left out here and shows the amount of its own slot.
    if (gen == gen::keyRange && layer > 0 && layer < keyRanges_.size())
        return QString::fromStdString(LayerKeyRangeText(keyRanges_[layer]));
    const TGenSlot& slot = preset_->Layers[layer].Gens[size_t(gen)];
    return slot.Set ? QString::fromStdString(GenToStr(gen, slot.Amount)) : QString();
}

QVariant LayersGridModel::data(const QModelIndex& index, int role) const {
    const int row = index.row(), column = index.column();
    // A preset that is no longer the current one may be gone (closed or deleted bank).
    if (!preset_ || preset_ != Selection().SelectedPreset || !index.isValid()) return {};
    // The preset may have lost layers since Reset; with 3 layers, column 3 is the last one with a
    // slot behind it.
    if (column > preset_->numLayers()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return CellText(row, column);
    case Qt::EditRole:
        return QString(); // the cell editor starts empty
    case Qt::BackgroundRole:
        if (row == 0) return {};
        return QColor::fromRgb(LayerGridColour(row));
    case Qt::ForegroundRole:
        if (column >= 1 && column - 1 == CurrentLayer) return QColor(Qt::red);
        return QColor(DarkScheme ? Qt::white : Qt::black);
    case kGridFrameRole:
        return column == 0 && row > 0 && row == CurrentRow && !SuppressFrame;
    case Qt::StatusTipRole: {
        const std::string_view hint = LayerGridHint(row);
        return QString::fromUtf8(hint.data(), qsizetype(hint.size()));
    }
    default:
        return {};
    }
}

// The title row and the title column can be selected but not edited.
Qt::ItemFlags LayersGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.row() > 0 && index.column() > 0) f |= Qt::ItemIsEditable;
    return f;
}

// Column and row change places here, because Commit takes the column first.
bool LayersGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !Commit) return false;
    Commit(index.column(), index.row(), value.toString().toStdString());
    return true;
}

} // namespace tv
