// TfGigaDims ("GIGA dimensions: levels and ranges"): a floating read-only grid of the dimension
// slots of the split selected on the "Instruments" page, with the split's zone level and range
// in each.
#pragma once
#include <QWidget>

class QTableWidget;

namespace tv {

struct RInstData;

class TfGigaDims : public QWidget {
    Q_OBJECT
public:
    explicit TfGigaDims(QWidget* parent = nullptr);

    // Fills the grid for split split of inst with rows rows (header included), sizes it to
    // height and shows it.
    void ShowSplit(const RInstData* inst, int split, int rows, int height);

    QTableWidget* sgDims = nullptr;
};

} // namespace tv
