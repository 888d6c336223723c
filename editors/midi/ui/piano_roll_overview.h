// The piano roll's overview of the whole song: every note of every track (the edited track's on
// top) and the bar lines with numbers, drawn into an image only when the song, the edited track
// or the size change; the visible part of the roll is a rectangle drawn over it.
#pragma once
#include "editors/midi/ui/piano_roll_look.h"

#include <QImage>
#include <QWidget>

namespace tv {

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawBars(QImage& image) const;
    void DrawNotes(QImage& image, int track) const;
    double PixelsPerQuarter() const;

    const PianoRollLook& look_;
    const PianoRollViewHooks& hooks_;
    QImage image_;
    int regionLeft_ = -1, regionWidth_ = 0;
};

} // namespace tv
