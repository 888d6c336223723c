// The roll of the piano roll: 120 key rows in octave bands against time, the beat grid with its
// bar lines and time-signature changes, the notes of every shown track (the edited track's on
// top) and the edit cursor. Scrolls over the whole song; paints only inside the clip.
#pragma once
#include "editors/midi/ui/piano_roll_look.h"

#include <QAbstractScrollArea>

#include <functional>
#include <optional>

class QPainter;

namespace tv {

class PianoRollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    PianoRollView(const PianoRollLook& look, const PianoRollViewHooks& hooks,
                  QWidget* parent = nullptr);

    // The horizontal range (SetHorzScrollRange) and the vertical range of the key rows.
    void SetRanges(int horizontal, int vertical);
    int HorzRange() const { return horzRange_; }
    int VertRange() const { return vertRange_; }
    int HorzPosition() const;
    int VertPosition() const;

    // Redraws one note's border in color (an invalid colour gives the note its own pen back);
    // the mouse marks the note under it this way. Nothing for a bad track or event.
    void DrawNoteBorder(int track, int evNr, QColor color);

    // Runs when a painting finds the horizontal position moved since the last one.
    std::function<void(int position)> HorizontalScroll = [](int) {};

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct NoteBorder {
        int Track = 0, EvNr = 0;
        QColor Color;
    };
    void UpdateBars();
    void PaintRows(QPainter& p, const QRect& clip) const;
    void PaintGrid(QPainter& p, const QRect& clip) const;
    void RenderTrackMF(QPainter& p, const QRect& clip, int track, bool editTrack) const;
    std::optional<QRect> BorderRect(const NoteBorder& border) const;

    const PianoRollLook& look_;
    const PianoRollViewHooks& hooks_;
    int horzRange_ = 500, vertRange_ = 960;
    int prevScrollX_ = 0;
    std::optional<NoteBorder> border_;
};

} // namespace tv
