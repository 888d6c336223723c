// The splits grid's view: cells painted with their row colours, two-line split titles, the
// current split in red and a green frame on the current row; editing starts on a double click
// or a typed key and remembers its cell.
#pragma once
#include "editors/soundfont/ui/splits_grid_model.h"

#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

namespace tv {

// Cells answering true for this role get the green frame of the current row.
inline constexpr int kGridFrameRole = Qt::UserRole + 1;

// Paints the cells of the splits and layers grids; the first NameColumns columns are
// left-aligned labels, the others right-aligned values.
class SplitsGridDelegate : public QStyledItemDelegate {
public:
    explicit SplitsGridDelegate(QObject* parent, int nameColumns = 2)
        : QStyledItemDelegate(parent), NameColumns(nameColumns) {}
    const int NameColumns;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// The common set-up of the splits and layers grids: no headers, one cell at a time, editing on
// a double click or a key, small type, the hint.
void SetUpGeneratorGrid(QTableView& view, QAbstractItemModel& model, QStyledItemDelegate& delegate,
                        const char* hint);

// Shift+Left/Right moves the view's current column by one within the grid; false for other keys.
bool MoveColumnOnShiftArrow(QTableView& view, QKeyEvent* event);

class SplitsGridView : public QTableView {
public:
    explicit SplitsGridView(QWidget* parent = nullptr);
    SplitsGridModel& Model() { return model_; }

    // The cell whose editor was last started.
    int edcol = 0, edrow = 0;
    // Told when an editor opens in a split column (the split becomes current).
    std::function<void(int split)> EditStarted;
    // Right click on a split title.
    std::function<void(int split)> TitleRightClicked;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SplitsGridModel model_;
    SplitsGridDelegate delegate_;
};

} // namespace tv
