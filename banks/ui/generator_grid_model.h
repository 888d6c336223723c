// The Layers or Splits grid's data: row 0 holds the column headers, column 0 the generator
// names, column c the values set in layer or split c - 1 (column 1 the global one).
#pragma once
#include "banks/generators.h"

#include <QAbstractTableModel>

namespace tv {

struct RPresetData;
struct RInstData;

class GeneratorGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind { Layers, Splits };
    // Columns shown at most; more gives the "Too many ..." message.
    static constexpr int kMaxColumns = 512;

    GeneratorGridModel(Kind kind, QObject* parent = nullptr);

    // What the grid shows; null empties it.
    void SetPreset(const RPresetData* preset);
    void SetInstrument(const RInstData* inst);
    // The selected layer's or split's column, drawn in red.
    void SetSelectedColumn(int column);
    int SelectedColumn() const { return selected_; }
    Kind GridKind() const { return kind_; }
    // Layers or splits of the data, the global one included (0 without data).
    int DataColumns() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const TGenSlots& ZoneGens(int column) const;

    Kind kind_;
    const RPresetData* preset_ = nullptr;
    const RInstData* inst_ = nullptr;
    int selected_ = 1;
};

} // namespace tv
