// The cells of the editor's splits grid: row 0 the titles, rows 1..41 one generator each;
// column 0 the generator names, column 1 the defaults, column k + 2 split k of the instrument.
// A typed text goes to the form's commit; the model itself never writes the bank.
#pragma once
#include <QAbstractTableModel>

#include <functional>

namespace tv {

struct RInstData;

class SplitsGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows the instrument (null: an empty grid) with that many columns.
    void Reset(RInstData* inst, int columns);
    // Repaints every cell.
    void Repaint();
    RInstData* Inst() const { return inst_; }

    int rowCount(const QModelIndex& = {}) const override { return 42; }
    int columnCount(const QModelIndex& = {}) const override { return columns_; }
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    int CurrentSplit = 0;
    int CurrentRow = 1;
    bool ShowDefaults = false;
    bool DarkScheme = false;
    // Called with the cell and the text when a cell editor closes with a text.
    std::function<void(int column, int row, const std::string& text)> Commit;

private:
    QString CellText(int row, int column) const;

    RInstData* inst_ = nullptr;
    int columns_ = 2;
};

} // namespace tv
