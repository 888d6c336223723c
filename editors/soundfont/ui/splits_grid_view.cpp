/*
 * Draws the generator grid and turns mouse and keys into split actions. The delegate takes what it
 * paints from the model's roles and the style option, so it serves another grid with a different
 * number of label columns as well. The view owns its model and delegate, reports a split before
 * its cell editor opens, and handles right clicks on titles and Shift+arrows itself before the
 * table sees them.
 */
#include "editors/soundfont/ui/splits_grid_view.h"

#include "banks/generator_texts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tv {
void SplitsGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const int row = index.row(), column = index.column();
    const QRect r = option.rect.adjusted(2, 0, -3, 0);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QVariant background = index.data(Qt::BackgroundRole);
    // The painter is shared with the cells drawn after this one, so pen and font changes must be
    // undone by the restore at the end.
    painter->save();
    // The title row answers no background colour and takes the button colour of the palette.
    painter->fillRect(option.rect, background.isValid() ? background.value<QColor>()
                                                        : option.palette.button().color());
    painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
    QFont titles(option.font);
    titles.setPointSize(8);
    if (row == 0 && column == 0) {
        titles.setBold(true);
        painter->setFont(titles);
        painter->drawText(r.adjusted(0, 1, 0, 0), Qt::AlignRight | Qt::AlignTop, text);
        painter->drawText(r.adjusted(0, 12, 0, 0), Qt::AlignLeft | Qt::AlignTop, "Parameters");
    } else if (row == 0) {
        painter->setFont(titles);
        // Measured after setFont, because the line break must fit the 8 point type that is drawn,
        // not the font of the option.
        const QFontMetrics metrics(painter->font());
        const std::string shown =
            BreakHeader(text.toStdString(), r.width(), [&metrics](std::string_view s) {
                return metrics.horizontalAdvance(QString::fromUtf8(s.data(), qsizetype(s.size())));
            });
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(shown));
    } else if (column < NameColumns) {
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
    } else {
        painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter, text);
    }
    if (index.data(kGridFrameRole).toBool()) {
        painter->setPen(QPen(Qt::green, 2));
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    }
    // The base class paint is not called, so the focus mark has to be drawn by hand; titles and
    // labels get none.
    if (row > 0 && column > 0 && (option.state & QStyle::State_HasFocus)) {
        painter->setPen(QPen(option.palette.highlight().color(), 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

void SetUpGeneratorGrid(QTableView& view, QAbstractItemModel& model, QStyledItemDelegate& delegate,
                        const char* hint) {
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.horizontalHeader()->hide();
    view.verticalHeader()->hide();
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
    view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setMouseTracking(true);
    view.setToolTip(hint);
    QFont small = view.font();
    small.setPointSize(8); // many zone columns fit side by side
    view.setFont(small);
    // Must follow setFont, since the row height comes from the metrics of the small font: 11
    // pixels of text give rows of 15.
    view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 4);
    view.verticalHeader()->setMinimumSectionSize(4);
    // Without a minimum of 0 the style would keep narrow columns wider than asked.
    view.horizontalHeader()->setMinimumSectionSize(0);
}

SplitsGridView::SplitsGridView(QWidget* parent) : QTableView(parent), delegate_(this) {
    SetUpGeneratorGrid(*this, model_, delegate_,
                       "Double-click to edit cell, right-click to see the sample used.");
}

bool SplitsGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Qt also calls edit for plain mouse events (NoEditTriggers) and for moves of the current cell
    // (CurrentChanged); neither may overwrite the remembered cell. An editor that is already open
    // keeps its cell on record too.
    if (trigger != NoEditTriggers && trigger != CurrentChanged && index.isValid() &&
        (model_.flags(index) & Qt::ItemIsEditable) && state() != EditingState) {
        edcol = index.column();
        edrow = index.row();
        // Told before the base class opens the editor, so the split is announced first; column 4
        // reports split 2, the label columns report nothing.
        if (edcol >= 2 && EditStarted) EditStarted(edcol - 2);
    }
    return QTableView::edit(index, trigger, event);
}

void SplitsGridView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    // Handled without the base class, so a right click on a title leaves the current cell where it
    // is.
    if (event->button() == Qt::RightButton && at.row() == 0 && at.column() >= 2 &&
        TitleRightClicked) {
        TitleRightClicked(at.column() - 2);
        return;
    }
    QTableView::mousePressEvent(event);
}

bool MoveColumnOnShiftArrow(QTableView& view, QKeyEvent* event) {
    // The comparison is exact: Ctrl+Shift+Left is not taken and goes on to the table.
    const bool shifted = event->modifiers() == Qt::ShiftModifier;
    if (!shifted || (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right)) return false;
    const QModelIndex now = view.currentIndex();
    // At the edge the column stays and the key still counts as handled. With no current cell the
    // column is -1, so Right gives 0, Left gives -2 clamped to 0, and the row becomes 0.
    const int column = std::clamp(now.column() + (event->key() == Qt::Key_Left ? -1 : 1), 0,
                                  view.model()->columnCount() - 1);
    view.setCurrentIndex(view.model()->index(std::max(now.row(), 0), column));
    return true;
}

void SplitsGridView::keyPressEvent(QKeyEvent* event) {
    if (!MoveColumnOnShiftArrow(*this, event)) QTableView::keyPressEvent(event);
}

} // namespace tv
