// The draw grid of the Layers and Splits pages: a table with a fixed header row and label
// column, painted as the pages show them (the top-left caption, two-line headers, values
// right-aligned in the scheme's colour, the selected column in red).
#pragma once
#include "banks/ui/generator_grid_model.h"

#include <QStyledItemDelegate>
#include <QTableView>

namespace tv {

class GeneratorGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class GeneratorGridView : public QTableView {
    Q_OBJECT
public:
    GeneratorGridView(GeneratorGridModel::Kind kind, QWidget* parent = nullptr);
    GeneratorGridModel& Model() { return model_; }
    // Sizes the columns as the page's width allows: the label column 140 x scale, the others
    // shared out between 45 and 140 x scale; the header row 26 x scale. extra is the room the
    // page keeps beside the columns.
    void FitColumns(int extra);
    // Selects a cell and makes it current (a click's selection).
    void SelectCell(int row, int column);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int extra_ = 0;
    GeneratorGridModel model_;
    GeneratorGridDelegate delegate_;
};

} // namespace tv
