// The cells of the editor's layers grid: row 0 the titles, rows 1..38 one generator each;
// column 0 the row titles, column c the preset's layer c - 1 (column 1 the global layer).
// A typed text goes to the form's commit; the model itself never writes the bank.
#pragma once
#include "editors/soundfont/layer_grid_rows.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

namespace tv {

struct RPresetData;

class LayersGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows the preset (null: an empty grid) with that many columns; rebuilds the key ranges.
    void Reset(RPresetData* preset, int columns);
    // Rebuilds the key ranges after a layer's range changed.
    void RefreshKeyRanges();
    // Repaints every cell.
    void Repaint();
    RPresetData* Preset() const { return preset_; }

    int rowCount(const QModelIndex& = {}) const override { return kLayerGridRows + 1; }
    int columnCount(const QModelIndex& = {}) const override { return columns_; }
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    int CurrentLayer = 0;
    int CurrentRow = 1;
    bool DarkScheme = false;
    // Set by a mouse click: the repaint that follows draws no row frame.
    bool SuppressFrame = false;
    // Called with the cell and the text when a cell editor closes with a text.
    std::function<void(int column, int row, const std::string& text)> Commit;

private:
    QString CellText(int row, int column) const;

    RPresetData* preset_ = nullptr;
    int columns_ = 1;
    std::vector<LayerKeyRange> keyRanges_;
};

} // namespace tv
