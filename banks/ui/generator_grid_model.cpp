/*
 * Feeds a table view with the generator values of one preset's layers or one instrument's splits.
 * The kind given at construction decides which data pointer, row table and text functions are
 * used. Setting the data resets the whole model, while moving the selected column repaints just
 * the two columns concerned. The data is read through borrowed pointers at each query and never
 * copied.
 */
#include "banks/ui/generator_grid_model.h"

#include "banks/generator_texts.h"
#include "banks/sf2_model.h"
#include "core/common.h"

#include <QColor>

#include <algorithm>

namespace tv {
namespace {

QColor SchemeFontColor() {
    // Red sits in the lowest byte: 0x0080FF gives red 255, green 128 and blue 0.
    const uint32_t bgr = GetFontColor();
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

GeneratorGridModel::GeneratorGridModel(Kind kind, QObject* parent)
    : QAbstractTableModel(parent), kind_(kind) {}

void GeneratorGridModel::SetPreset(const RPresetData* preset) {
    // A full reset is needed because another preset can change the column count. Only the pointer
    // is kept, so the preset must stay alive while it is shown.
    beginResetModel();
    preset_ = preset;
    selected_ = 1;
    endResetModel();
}

void GeneratorGridModel::SetInstrument(const RInstData* inst) {
    beginResetModel();
    inst_ = inst;
    selected_ = 1;
    endResetModel();
}

void GeneratorGridModel::SetSelectedColumn(int column) {
    if (column == selected_) return;
    const int old = selected_;
    selected_ = column;
    // The old column must be repainted too, or it would stay red. Row 0 is left out, as its colour
    // does not depend on the selection.
    for (int c : {old, column})
        if (c >= 0 && c < columnCount()) emit dataChanged(index(1, c), index(rowCount() - 1, c));
}

int GeneratorGridModel::DataColumns() const {
    if (kind_ == Kind::Layers) return preset_ ? preset_->numLayers() : 0;
    return inst_ ? inst_->numSplits() : 0;
}

int GeneratorGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || DataColumns() == 0) return 0;
    return 1 + int(kind_ == Kind::Layers ? LayerRows.size() : SplitRows.size());
}

int GeneratorGridModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || DataColumns() == 0) return 0;
    // One column is added for the labels: 3 layers give 4 columns. With 600 layers the result is
    // 512, so layers 1 to 511 are shown.
    return std::min(DataColumns() + 1, kMaxColumns);
}

// Needs column 1 or higher and data that is set; data() makes sure of both before it calls this.
const TGenSlots& GeneratorGridModel::ZoneGens(int column) const {
    if (kind_ == Kind::Layers) return preset_->Layers[size_t(column - 1)].Gens;
    return inst_->SplitIGENs[size_t(column - 1)].Gens;
}

QVariant GeneratorGridModel::data(const QModelIndex& index, int role) const {
    const int row = index.row(), column = index.column();
    // Without data the row count is 0, so this return also keeps the null pointers below from
    // being used.
    if (!index.isValid() || row >= rowCount() || column >= columnCount()) return {};
    const bool layers = kind_ == Kind::Layers;
    const int gen = row == 0 ? -1
                    : layers ? LayerRows[size_t(row - 1)]
                             : SplitRows[size_t(row - 1)];
    if (role == Qt::DisplayRole) {
        if (row == 0 && column == 0) return QString(layers ? "Layers:" : "Splits:");
        if (row == 0)
            return QString::fromStdString(layers ? LayerHeader(*preset_, column)
                                                 : SplitHeader(*inst_, column));
        if (column == 0) return QString::fromStdString(GenRowLabel(gen, layers));
        const TGenSlot& slot = ZoneGens(column)[size_t(gen)];
        // A generator that the zone does not set shows an empty cell, not a default value.
        if (!slot.Set) return {};
        return QString::fromStdString(layers ? GenToStr(gen, slot.Amount)
                                             : GenToStr_2(gen, slot.Amount));
    }
    if (role == Qt::ForegroundRole && row > 0 && column > 0)
        return column == selected_ ? QColor(Qt::red) : SchemeFontColor();
    if (role == Qt::TextAlignmentRole && row > 0 && column > 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

} // namespace tv
