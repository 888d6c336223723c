#include "player/ui/track_grid_delegate.h"

#include "core/common.h"
#include "core/song.h"
#include "player/track_colors.h"
#include "player/track_texts.h"
#include "player/ui/track_grid_model.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace tv {
namespace {

QColor FromColorRef(uint32_t c) {
    return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255));
}

int Px(int pixels) {
    return int(std::nearbyint(pixels * Common().ScreenScale));
}

bool RightAligned(int column) {
    return column == colNotes || column == colChannel || column == colBank || column == colVolume ||
           column == colPan;
}

} // namespace

QBrush DefaultSelectionBrush() {
    QLinearGradient g(0, 0, 0, 24);
    g.setColorAt(0, QColor(0xD6, 0xE6, 0xFA));
    g.setColorAt(1, QColor(0x9F, 0xC1, 0xEC));
    return QBrush(g);
}

TrackGridDelegate::TrackGridDelegate(const TrackGridModel& model, const TrackGridLook& look,
                                     QObject* parent)
    : QStyledItemDelegate(parent), model_(model), look_(look) {}

void TrackGridDelegate::PaintColour(QPainter& p, const QRect& cell, int track, int column) const {
    const QColor colour =
        look_.Colors ? FromColorRef(look_.Colors->ShownColor(track)) : QColor(Qt::gray);
    if (column == colColor && IsLayerTrack(track)) {
        p.fillRect(cell, Qt::white);
        const QPolygon triangle({cell.topLeft(), cell.topRight(), cell.bottomRight()});
        p.setPen(QPen(colour, Px(2)));
        p.setBrush(colour);
        p.drawPolygon(triangle);
        return;
    }
    p.fillRect(cell, colour);
}

void TrackGridDelegate::PaintActivity(QPainter& p, const QRect& cell, int track, bool selected,
                                      bool bold, const QColor& font) const {
    const TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
    const int width =
        ti.Play && ti.Active ? int(std::nearbyint(cell.width() * ti.MaxNotesPlaying0 / 10.0)) : 0;
    QColor text = font;
    if (selected) {
        p.fillRect(cell, look_.SelectionBrush);
        if (text == Qt::white) text = Qt::black;
    }
    if (width > 0) {
        const QColor colour =
            look_.Colors ? FromColorRef(look_.Colors->ShownColor(track)) : QColor(Qt::gray);
        p.fillRect(QRect(cell.left() + Px(1), cell.top() + Px(2), width, cell.height() - 2 * Px(2)),
                   colour);
    }
    QFont f = p.font();
    f.setBold(bold);
    p.setFont(f);
    p.setPen(text);
    p.drawText(cell.adjusted(Px(2), Px(2), -Px(2), 0), Qt::AlignLeft | Qt::AlignTop,
               QString::fromStdString(ti.TrName));
}

void TrackGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    if (look_.FileLoading()) return;
    const int row = index.row(), column = index.column();
    const int track = model_.TrackOfRow(row);
    const QRect cell = option.rect;
    QPainter& p = *painter;
    p.save();
    p.setClipRect(cell);
    const QColor base = option.palette.color(QPalette::Base);
    if (track == 0) {
        p.fillRect(cell, base);
        p.restore();
        return;
    }
    const TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
    const int scheme = Common().ColorScheme;
    QColor font = FromColorRef(GetFontColor());
    if (ti.Selected && (scheme == 9 || scheme == 10)) font = Qt::black;
    const bool bold = model_.Bold(row);

    if ((column == colColor || column == colPlay) && ti.Play) {
        PaintColour(p, cell, track, column);
        p.restore();
        return;
    }
    if (column >= colName && !look_.Terminating()) {
        if (ti.Selected)
            p.fillRect(cell, look_.SelectionBrush);
        else
            p.fillRect(cell, base);
    } else if (column < colName) {
        p.fillRect(cell, base);
    }
    if (column == colName && look_.ShowActivity()) {
        PaintActivity(p, cell, track, ti.Selected, bold, font);
        p.restore();
        return;
    }
    QColor text = font;
    if (column >= colPlay && !ti.Play) text = Qt::gray;
    if (column == colChannel && IsLayerTrack(track)) text = Qt::gray;
    if (column == colBank && ti.IgnoreBanks) text = Qt::gray;
    if (column == colName && ti.TrName != ti.TrName0 && look_.MarkRenamed()) text = Qt::red;
    QFont f = option.font;
    f.setBold(bold && column >= colName);
    p.setFont(f);
    p.setPen(text);
    const QString s = model_.Text(row, column);
    // Note counts widen their column; so do layer numbers ("003L"), which the base width cuts.
    if (column == colNotes || column == colTrack) {
        const int needed = p.fontMetrics().horizontalAdvance(s) + Px(4);
        if (needed > cell.width()) emit const_cast<TrackGridDelegate*>(this)->widen(column, needed);
    }
    const QRect area = cell.adjusted(Px(2), Px(2), -Px(2), 0);
    p.drawText(area, (RightAligned(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, s);
    p.restore();
}

} // namespace tv
