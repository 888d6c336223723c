// The multi-track copy window's drawn controls: the overview of all tracks (PaintBox1) with
// its rubber band, the bar ruler (pbBars) and the selection frame (imSelection). They paint
// and report the mouse; the form owns the state and decides.
#pragma once
#include <QPixmap>
#include <QWidget>

#include <functional>

namespace tv {

struct CopyViewLook;

// Paints through a callback that receives the clip rectangle.
class CopyPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit CopyPaintBox(QWidget* parent = nullptr) : QWidget(parent) {}
    std::function<void(QPainter&, const QRect&)> Paint = [](QPainter&, const QRect&) {};

signals:
    void pressed(QPoint pos, Qt::MouseButton button);
    void moved(QPoint pos);
    void released(QPoint pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The rubber band: a red outline over a clear background.
class CopyRubberBand : public QWidget {
public:
    explicit CopyRubberBand(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The selection frame: shows its image, is dragged with the mouse (global positions reported)
// and double-clicked.
class CopyFrame : public QWidget {
    Q_OBJECT
public:
    explicit CopyFrame(QWidget* parent);
    QPixmap Image;

signals:
    void grabbed(QPoint globalPos);
    void dragged(QPoint globalPos);
    void dropped();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool dragging_ = false;
};

} // namespace tv
