// `PaintBox1` of the wave view: the planned wave picture painted once into a cache, with the
// drag line and the play cursor drawn over it, so a cursor step repaints two columns only.
#pragma once
#include "editors/soundfont/wave_view_picture.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

namespace tv {

class WavePaintBox : public QWidget {
    Q_OBJECT
public:
    explicit WavePaintBox(QWidget* parent = nullptr);

    // Plans the picture for the current size; the view may clamp its fields.
    std::function<WavePicture(int width, int height)> Plan;
    // Drops the cached picture and repaints.
    void Invalidate();
    // The white drag line at x (−1 none).
    void SetDragX(int x);
    // The play cursor at x (−1 none): only the old and new columns are repainted.
    void SetCursorX(int x);
    int CursorX() const { return cursorX_; }
    const WavePicture& Picture() const { return picture_; }

    std::function<void(QMouseEvent*)> MousePressed, MouseMoved, MouseReleased;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void RenderCache();

    QPixmap cache_;
    bool dirty_ = true;
    WavePicture picture_;
    int dragX_ = -1;
    int cursorX_ = -1;
};

} // namespace tv
