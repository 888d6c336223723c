// The layers grid's view: cells painted by the splits grid's delegate (one title column), the
// selected layer in red, a green frame on the current row except on the repaint after a click;
// editing starts empty on a double click or a typed key and remembers its cell; Esc refills.
#pragma once
#include "editors/soundfont/ui/layers_grid_model.h"
#include "editors/soundfont/ui/splits_grid_view.h"

#include <QTableView>

#include <functional>

namespace tv {

class LayersGridView : public QTableView {
public:
    explicit LayersGridView(QWidget* parent = nullptr);
    LayersGridModel& Model() { return model_; }

    // The cell whose editor was last started.
    int edcol = 0, edrow = 0;
    // Right button on a layer column (after a title click made its column current).
    std::function<void()> RightClicked;
    // A cell editor closed with Esc: nothing is stored, the grid is refilled.
    std::function<void()> EditCancelled;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    LayersGridModel model_;
    SplitsGridDelegate delegate_;
};

} // namespace tv
