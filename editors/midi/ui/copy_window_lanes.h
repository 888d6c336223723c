// The multi-track copy window's lanes: the lyric labels on the ruler (dragged in time,
// double-clicked to edit), and the owner-drawn markers list and track list.
#pragma once
#include "editors/midi/lyric_labels.h"

#include <QLabel>
#include <QStyledItemDelegate>

#include <functional>

namespace tv {

// One lyric on the ruler: silver, lime under the mouse; reports a drag when released and
// a double click. The drag only shows while allowed says so at the press.
class CopyLyricLabel : public QLabel {
    Q_OBJECT
public:
    CopyLyricLabel(const LyricLabel& lyric, QWidget* parent);
    LyricLabel Lyric;
    std::function<bool()> MayDrag = [] { return true; };

signals:
    void dropped(int movedPx);
    void doubleClicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Colour(const QColor& colour);
    int grabX_ = 0, startX_ = 0;
    bool dragging_ = false;
};

// The markers list: a swatch (red cross for a marker without track, the track's colour when
// it plays, else white) and the text from scaled 20 pixels.
class CopyMarkerDelegate : public QStyledItemDelegate {
public:
    CopyMarkerDelegate(std::function<QColor(int track)> trackColor, double scale, QObject* parent);
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    std::function<QColor(int)> trackColor_;
    double scale_;
};

// The track list: its check box, a rectangle in the track's colour (thicker for the current
// track), the number in bold and the name below it.
class CopyTrackDelegate : public QStyledItemDelegate {
public:
    CopyTrackDelegate(std::function<QColor(int track)> trackColor,
                      std::function<int()> currentTrack, double scale, QObject* parent);
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    std::function<QColor(int)> trackColor_;
    std::function<int()> currentTrack_;
    double scale_;
};

} // namespace tv
