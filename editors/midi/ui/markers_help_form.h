// TfMarkersHelp, "Instructions": what the presses on the roll's marker ruler do, with the
// pictures of the play range's marks. It closes itself 10 seconds after it shows.
#pragma once
#include <QWidget>

class QTimer;

namespace tv {

class TfMarkersHelp : public QWidget {
    Q_OBJECT
public:
    explicit TfMarkersHelp(QWidget* parent = nullptr);

    // Shows the window with its top-left corner at a screen point.
    void ShowAt(QPoint topLeft);

    QTimer* tmClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace tv
