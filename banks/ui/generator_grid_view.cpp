/*
 * Paints the generator grid cell by cell and shares the page's width out among its columns. The
 * view owns both its model and its delegate; the delegate takes texts and the value colour from
 * the model's roles. FitColumns has to run again when the data changes, since the widths depend on
 * the column count and the widest text. Resizing the view repeats it with the last extra width.
 */
#include "banks/ui/generator_grid_view.h"

#include "banks/generator_texts.h"
#include "core/common.h"

#include <QHeaderView>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

int Scaled(double pixels) {
    return int(std::lround(pixels * Common().ScreenScale));
}

QFont PointFont(const QFont& base, int points, bool bold = false) {
    QFont font(base);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

} // namespace

void GeneratorGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const int row = index.row(), column = index.column();
    const bool fixed = row == 0 || column == 0;
    // Text keeps a small margin to the cell's edges, while the background still fills the whole
    // cell.
    const QRect r = option.rect.adjusted(2, 0, -3, 0);
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->save();
    painter->fillRect(option.rect, fixed ? option.palette.button() : option.palette.base());
    if (row == 0 && column == 0) {
        // The grid's name over the label column's title.
        painter->setFont(PointFont(option.font, 9, true));
        // The name is confined to the upper half of the cell, so that it does not run into the
        // title drawn at the bottom.
        painter->drawText(r.adjusted(0, 1, 0, -r.height() / 2), Qt::AlignRight | Qt::AlignTop,
                          text);
        painter->setFont(PointFont(option.font, 8));
        painter->drawText(r, Qt::AlignLeft | Qt::AlignBottom, "Parameters");
    } else if (row == 0) {
        painter->setFont(PointFont(option.font, 8));
        const QFontMetrics metrics(painter->font());
        // The header is broken by measured pixel width, so the metrics must come from the 8 point
        // font just set on the painter, not from the view's font.
        const std::string shown =
            BreakHeader(text.toStdString(), r.width(), [&metrics](std::string_view s) {
                return metrics.horizontalAdvance(QString::fromUtf8(s.data(), qsizetype(s.size())));
            });
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(shown));
    } else if (column == 0) {
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
    } else {
        painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter, text);
    }
    // The focus frame is drawn last, over background and text, and is one pixel smaller so that
    // its right and bottom lines stay inside the cell.
    if (!fixed && (option.state & QStyle::State_HasFocus)) {
        painter->setPen(QPen(option.palette.highlight().color(), 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

GeneratorGridView::GeneratorGridView(GeneratorGridModel::Kind kind, QWidget* parent)
    : QTableView(parent), model_(kind), delegate_(this) {
    setModel(&model_);
    setItemDelegate(&delegate_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QFont small = font();
    small.setPointSize(8); // the grids' design size: many columns fit side by side
    setFont(small);
    // The row height comes from the font metrics, so the small font has to be set before this.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // Without a low minimum, the style's own minimum section size would limit how small rows and
    // columns can get.
    verticalHeader()->setMinimumSectionSize(4);
    horizontalHeader()->setMinimumSectionSize(4);
}

void GeneratorGridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // Uses the extra width remembered from the last FitColumns call, 0 before the first.
    FitColumns(extra_);
}

void GeneratorGridView::FitColumns(int extra) {
    extra_ = extra;
    const int columns = model_.columnCount();
    if (columns == 0) return;
    const int first = Scaled(140);
    setColumnWidth(0, first);
    setRowHeight(0, Scaled(26));
    if (columns < 2) return;
    // An equal share of what remains after the label column, one pixel per column and the extra
    // room. At scale 1, a 700 pixel viewport with 5 columns and no extra gives (700 - 140 - 5) / 4
    // = 138.
    const int w = (viewport()->width() - first - columns - extra) / (columns - 1);
    // The narrowest column still shows its widest value.
    int widest = Scaled(45);
    for (int r = 1; r < model_.rowCount(); ++r)
        for (int c = 1; c < columns; ++c)
            widest = std::max(
                widest, fontMetrics().horizontalAdvance(model_.index(r, c).data().toString()) + 8);
    // The share is capped at 140 and does not fall below the widest value, itself capped at 140.
    // At scale 1 with short values, a share of 138 stays 138, 278 becomes 140 and 26 becomes 45;
    // in the last case the columns are wider than the viewport and the grid scrolls.
    const int width = Scaled(140) >= w ? std::max(w, std::min(widest, Scaled(140))) : Scaled(140);
    for (int c = 1; c < columns; ++c)
        setColumnWidth(c, width);
}

void GeneratorGridView::SelectCell(int row, int column) {
    const QModelIndex at = model_.index(row, column);
    // A cell outside the model, or a call on an empty grid, leaves the selection alone.
    if (!at.isValid()) return;
    setCurrentIndex(at);
    selectionModel()->select(at, QItemSelectionModel::ClearAndSelect);
}

} // namespace tv
