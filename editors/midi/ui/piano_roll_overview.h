// The piano roll's overview of the whole song: every note of every track (the edited track's on
// top) and the bar lines with numbers, drawn into an image only when the song, the edited track
// or the size change; the visible part of the roll is a rectangle drawn over it.
#pragma once
#include "editors/midi/ui/piano_roll_look.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QTimer;

namespace tv {

// What dragging and releasing the overview does to the roll; each rests until the roll binds it.
struct OverviewNavigation {
    std::function<int()> HorzRange = [] { return 0; };
    std::function<int()> ClientWidth = [] { return 0; };
    // The region's body was dragged: the roll's horizontal position.
    std::function<void(int position)> Scroll = [](int) {};
    // The region's handle was dragged: the roll's pixels per quarter note.
    std::function<void(int quartWidth)> Zoom = [](int) {};
    // The left button went up at a fraction of the width.
    std::function<void(float fraction)> Released = [](float) {};
};

class PianoRollOverview : public QWidget {
    Q_OBJECT
public:
    PianoRollOverview(const PianoRollLook& look, const PianoRollViewHooks& hooks,
                      QWidget* parent = nullptr);

    // Draws the image anew (pbAllNotesPaint); false when there is nothing to draw.
    bool Redraw();
    // The region of the roll's visible part: left and width in overview pixels.
    void SetRegion(int horzPosition, int visibleWidth);
    // Moves the region rectangle; a negative left is 0, a width of -1 keeps the width.
    void MoveAllNotesRegion(int newLeft, int newWidth);
    int RegionLeft() const { return regionLeft_; }
    int RegionWidth() const { return regionWidth_; }
    const QImage& Image() const { return image_; }

    OverviewNavigation Navigation;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DrawBars(QImage& image) const;
    void DrawNotes(QImage& image, int track) const;
    double PixelsPerQuarter() const;

    const PianoRollLook& look_;
    const PianoRollViewHooks& hooks_;
    QImage image_;
    int regionLeft_ = -1, regionWidth_ = 0;
    int downX_ = -1;        // the press's last x; -1 no press
    bool zoomDrag_ = false; // the press took the region's handle
    QTimer* resizeTimer_ = nullptr;
};

} // namespace tv
