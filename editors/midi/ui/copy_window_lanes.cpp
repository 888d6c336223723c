/*
 * Drives the draggable lyric labels and paints the rows of the marker and track lists. A label
 * moves itself between press and release, then emits only the pixels moved; the receiver decides
 * whether the song changes. Both delegates let the style draw the row with its text blanked, then
 * paint their own content over it from the item's data and a colour callback. The marker delegate
 * also reads the global song at each paint, so changed play flags show after a repaint, without
 * refilling the list.
 */
#include "editors/midi/ui/copy_window_lanes.h"

#include "core/round_even.h"
#include "core/song.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace tv {

CopyLyricLabel::CopyLyricLabel(const LyricLabel& lyric, QWidget* parent)
    : QLabel(QString::fromStdString(lyric.Caption), parent), Lyric(lyric) {
    // Without this the Window colour that Colour sets would not be painted behind the text.
    setAutoFillBackground(true);
    setCursor(Qt::SizeHorCursor);
    Colour(QColor(192, 192, 192));
    adjustSize();
}

void CopyLyricLabel::Colour(const QColor& colour) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
}

void CopyLyricLabel::enterEvent(QEnterEvent*) {
    Colour(QColor(0, 255, 0));
}

void CopyLyricLabel::leaveEvent(QEvent*) {
    Colour(QColor(192, 192, 192));
}

void CopyLyricLabel::mousePressEvent(QMouseEvent* event) {
    // MayDrag is asked only here; the move and release handlers go by dragging_ alone.
    if (event->button() != Qt::LeftButton || !MayDrag()) return;
    dragging_ = true;
    // Global coordinates are needed because the label moves under the mouse, which would shift
    // local ones. Grabbed at 500 with the label at 120, a mouse at 530 puts it at 150.
    grabX_ = int(event->globalPosition().x());
    startX_ = x();
}

void CopyLyricLabel::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    move(startX_ + int(event->globalPosition().x()) - grabX_, y());
}

void CopyLyricLabel::mouseReleaseEvent(QMouseEvent*) {
    if (!dragging_) return;
    dragging_ = false;
    // A press without net movement emits nothing, so a plain click or double click causes no move.
    if (x() != startX_) emit dropped(x() - startX_);
}

void CopyLyricLabel::mouseDoubleClickEvent(QMouseEvent*) {
    emit doubleClicked();
}

CopyMarkerDelegate::CopyMarkerDelegate(std::function<QColor(int)> trackColor, double scale,
                                       QObject* parent)
    : QStyledItemDelegate(parent), trackColor_(std::move(trackColor)), scale_(scale) {}

void CopyMarkerDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, p);
    const QRect r = option.rect;
    p->save();
    p->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                   : QPalette::Text));
    p->drawText(r.adjusted(RoundEven(20 * scale_), 0, 0, 0), Qt::AlignVCenter, text);
    const int track = index.data(Qt::UserRole).toInt();
    // The swatch ends one unscaled pixel before the text, which starts at 20.
    const QRect swatch(r.left(), r.top(), RoundEven(19 * scale_), r.height());
    // An item without track data reads as 0 and gets the red pattern too.
    if (track < 1) {
        p->fillRect(swatch, QBrush(Qt::red, Qt::DiagCrossPattern));
    } else {
        const auto& song = Song();
        // The size test comes first, since a marker may name a track beyond the song's list.
        const bool plays = size_t(track) < song.TrackInfo.size() &&
                           song.TrackInfo[size_t(track)].Play &&
                           song.TrackInfo[size_t(track)].Active;
        p->fillRect(swatch, plays ? trackColor_(track) : QColor(Qt::white));
    }
    p->restore();
}

CopyTrackDelegate::CopyTrackDelegate(std::function<QColor(int)> trackColor,
                                     std::function<int()> currentTrack, double scale,
                                     QObject* parent)
    : QStyledItemDelegate(parent), trackColor_(std::move(trackColor)),
      currentTrack_(std::move(currentTrack)), scale_(scale) {}

void CopyTrackDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, p);
    const QRect check =
        QApplication::style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt);
    // Row 0 is track 1, so the list has to hold the tracks in order and without gaps.
    const int track = index.row() + 1;
    const int pen = RoundEven((track == currentTrack_() ? 2 : 1) * scale_);
    const QRect box = option.rect.adjusted(check.right() - option.rect.left() + 3, 1, -1, -1);
    p->save();
    p->setPen(QPen(trackColor_(track), pen));
    // The pen straddles the outline, so the box shrinks by about half its width to keep the line
    // inside: a pen of 1 trims 0 and 1, a pen of 2 trims 1 and 1.
    p->drawRect(box.adjusted(pen / 2, pen / 2, -(pen + 1) / 2, -(pen + 1) / 2));
    const bool enabled = index.flags() & Qt::ItemIsEnabled;
    p->setPen(opt.palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    QFont bold = opt.font;
    bold.setBold(true);
    p->setFont(bold);
    const int left = box.left() + RoundEven(5 * scale_);
    const QFontMetrics boldMetrics(bold);
    const int top = box.top() + RoundEven(1 * scale_);
    p->drawText(QPoint(left, top + boldMetrics.ascent()), QString::asprintf("%.2d", track));
    p->setFont(opt.font);
    const QFontMetrics metrics(opt.font);
    // Only the name is shortened to the room left in the box; the full one stays in the item's
    // user data.
    const QString name =
        metrics.elidedText(index.data(Qt::UserRole).toString(), Qt::ElideRight, box.right() - left);
    p->drawText(QPoint(left, top + boldMetrics.height() + metrics.ascent()), name);
    p->restore();
}

} // namespace tv
