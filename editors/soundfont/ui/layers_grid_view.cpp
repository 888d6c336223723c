/*
 * Adds to the table view what the layers grid needs: it notes which cell is being edited, selects
 * a layer by a click on its title and hides the row frame for one repaint after a click. The form
 * compares edcol and edrow with a commit, so they must be set before the editor opens.
 */
#include "editors/soundfont/ui/layers_grid_view.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tv {

LayersGridView::LayersGridView(QWidget* parent) : QTableView(parent), delegate_(this, 1) {
    SetUpGeneratorGrid(*this, model_, delegate_,
                       "Double-click to edit cell, right-click to move to instrument.");
}

bool LayersGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (trigger != NoEditTriggers && trigger != CurrentChanged && index.isValid() &&
        (model_.flags(index) & Qt::ItemIsEditable) && state() != EditingState) {
        // An editor that is already open keeps its noted cell, since its text is still to be
        // committed.
        edcol = index.column();
        edrow = index.row();
    }
    return QTableView::edit(index, trigger, event);
}

// A cancelled edit lets the form refill the grid, so the row is read before and restored after.
// The column is taken afterwards, as the refill chooses it.
void LayersGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const QModelIndex at = currentIndex();
    QTableView::closeEditor(editor, hint);
    if (hint != QAbstractItemDelegate::RevertModelCache) return;
    if (EditCancelled) EditCancelled();
    if (at.isValid()) setCurrentIndex(model_.index(at.row(), currentIndex().column()));
}

void LayersGridView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.column() > 0) {
        model_.SuppressFrame = true;
        // A title click changes the layer but keeps the row; without a current cell, row -1
        // becomes 1.
        if (at.row() == 0)
            setCurrentIndex(model_.index(std::max(currentIndex().row(), 1), at.column()));
        viewport()->update();
    }
    if (event->button() == Qt::RightButton) {
        // The right button keeps the selected layer (a title click chose it above).
        if (at.column() > 0 && RightClicked) RightClicked();
        return;
    }
    if (at.row() == 0) return; // the title row is no cell to select
    QTableView::mousePressEvent(event);
}

// The cell is looked up before the base class handles the release, which could scroll or change
// the grid.
void LayersGridView::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    QTableView::mouseReleaseEvent(event);
    if (!at.isValid()) return;
    model_.SuppressFrame = true;
    model_.CurrentRow = at.row() > 0 ? at.row() : 1;
    viewport()->update();
}

void LayersGridView::keyPressEvent(QKeyEvent* event) {
    if (!MoveColumnOnShiftArrow(*this, event)) QTableView::keyPressEvent(event);
}

void LayersGridView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    model_.SuppressFrame = false; // only the repaint after a click goes without the frame
}

} // namespace tv
