/*
 * Draws one grid cell at a time straight onto the view's painter. PaintCell reads the row's track
 * from the model and its record from the song table, then takes one of three ways: a plain colour
 * block, the name with an activity bar, or text over a background. Text goes through LaidOut,
 * which keeps the layouts, and DrawCellText, which tries the kept images before drawing directly.
 * Font and pen carry over from cell to cell, so a step that changes the painter must leave it fit
 * for the next.
 */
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

// Red sits in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
QColor FromColorRef(uint32_t c) {
    return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255));
}

// Halves round to the even number in the default rounding mode: at scale 1.5, 3 gives 4 (from 4.5)
// and 5 gives 8 (from 7.5).
int Px(int pixels) {
    return int(std::nearbyint(pixels * Common().ScreenScale));
}

bool RightAligned(int column) {
    return column == colNotes || column == colChannel || column == colBank || column == colVolume ||
           column == colPan;
}

// Text takes only the pen's colour; a new pen for every cell costs more than the compare.
void SetInk(QPainter& p, const QColor& ink) {
    if (p.pen().color() != ink) p.setPen(ink);
}

} // namespace

QBrush DefaultSelectionBrush() {
    // Spread over each filled cell, so every selected row shows the whole gradient.
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::ObjectMode);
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
        p.save();
        p.setClipRect(cell); // the wide pen would reach into the neighbours
        p.setPen(QPen(colour, Px(2)));
        p.setBrush(colour);
        p.drawPolygon(triangle);
        p.restore();
        return;
    }
    p.fillRect(cell, colour);
}

void TrackGridDelegate::PaintActivity(QPainter& p, const QRect& cell, int track, bool selected,
                                      const QColor& ink) const {
    const TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
    // Ten sounding notes fill the cell: 4 notes in a cell 119 wide give 47.6, so 48 pixels. A
    // track that is not playing or not active gets no bar.
    const int width =
        ti.Play && ti.Active ? int(std::nearbyint(cell.width() * ti.MaxNotesPlaying0 / 10.0)) : 0;
    QColor text = ink;
    if (selected) {
        FillSelection(p, cell);
        if (text == Qt::white) text = Qt::black;
    }
    if (width > 0) {
        const QColor colour =
            look_.Colors ? FromColorRef(look_.Colors->ShownColor(track)) : QColor(Qt::gray);
        const QRect bar(cell.left() + Px(1), cell.top() + Px(2), width, cell.height() - 2 * Px(2));
        // Many notes, together with the left inset, would carry the bar past the cell, so it is
        // cut to it.
        p.fillRect(bar & cell, colour);
    }
    SetInk(p, text);
    // No background is passed because the bar may lie behind the text, which rules out a kept
    // image made over a uniform one.
    DrawCellText(p, cell, LaidOut(QString::fromStdString(ti.TrName), p.font()), false, nullptr);
}

void TrackGridDelegate::PaintCell(QPainter& p, const QRect& cell, int row, int column,
                                  const QFont& font, const QBrush& base) const {
    // While a file loads, the row counts as empty and the track table is not read.
    const int track = look_.FileLoading() ? 0 : model_.TrackOfRow(row);
    if (track == 0) {
        p.fillRect(cell, base);
        return;
    }
    const TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
    const int scheme = Common().ColorScheme;
    QColor ink = FromColorRef(GetFontColor());
    if (ti.Selected && (scheme == 9 || scheme == 10)) ink = Qt::black;
    const bool bold = model_.Bold(row);

    // A silent track falls through to the base fill and the text path instead of getting a colour
    // block.
    if ((column == colColor || column == colPlay) && ti.Play) {
        PaintColour(p, cell, track, column);
        return;
    }
    const QBrush* background = &base;
    const QImage* picture = nullptr;
    if (column >= colName && !look_.Terminating() && ti.Selected) {
        picture = FillSelection(p, cell);
        // Exactly one of picture and background is set from here on, and DrawCellText uses
        // whichever it gets to look up a kept image.
        background = picture ? nullptr : &look_.SelectionBrush;
    } else {
        p.fillRect(cell, base);
    }
    // Within one paint the font changes only between bold and regular cells.
    const bool boldCell = bold && column >= colName;
    if (p.font().bold() != boldCell) {
        QFont f = font;
        f.setBold(boldCell);
        p.setFont(f);
    }
    if (column == colName && look_.ShowActivity()) {
        PaintActivity(p, cell, track, ti.Selected, ink);
        return;
    }
    QColor text = ink;
    // Later tests override earlier ones, so a renamed track that is silent still shows its name in
    // red.
    if (column >= colPlay && !ti.Play) text = Qt::gray;
    if (column == colChannel && IsLayerTrack(track)) text = Qt::gray;
    if (column == colBank && ti.IgnoreBanks) text = Qt::gray;
    if (column == colName && ti.TrName != ti.TrName0 && look_.MarkRenamed()) text = Qt::red;
    SetInk(p, text);
    const QString s = model_.Text(row, column);
    const QStaticText& laid = LaidOut(s, p.font());
    // Note counts widen their column; so do layer numbers ("003L"), which the base width cuts.
    if (column == colNotes || column == colTrack) {
        const int needed = int(std::ceil(laid.size().width())) + Px(4);
        // Signals are not const, hence the cast. The request goes out during painting, so a
        // receiver must put off the resize.
        if (needed > cell.width()) emit const_cast<TrackGridDelegate*>(this)->widen(column, needed);
    }
    DrawCellText(p, cell, laid, RightAligned(column), background, picture);
}

const QImage* TrackGridDelegate::FillSelection(QPainter& p, const QRect& cell) const {
    const QImage* picture = selection_.Of(p, look_.SelectionBrush, cell.size());
    if (picture)
        p.drawImage(cell.topLeft(), *picture);
    else
        p.fillRect(cell, look_.SelectionBrush);
    return picture;
}

const QStaticText& TrackGridDelegate::LaidOut(const QString& s, const QFont& font) const {
    // The painter's font changes only between bold and regular cells: the full compare, and
    // the copy for it, run only then.
    if (font != paintFont_) {
        paintFont_ = font;
        QFont regular = font;
        regular.setBold(false);
        // Switching to bold and back leaves the regular form equal, so both caches survive; a new
        // family or size empties them.
        if (regular != textFont_) {
            texts_.clear();
            images_.Clear();
            textFont_ = regular;
        }
    }
    // The check comes before the lookup, so the reference returned below stays valid until the
    // next call, which may clear or regrow the table.
    if (texts_.size() > kMaxCachedTexts) {
        texts_.clear();
        images_.Clear();
    }
    const std::pair<bool, QString> key{font.bold(), s};
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        it = texts_.insert(key, QStaticText(s));
        // Without this a track name that looks like markup would be rendered as rich text.
        it->setTextFormat(Qt::PlainText);
        it->prepare(QTransform(), font);
    }
    return *it;
}

void TrackGridDelegate::DrawCellText(QPainter& p, const QRect& cell, const QStaticText& text,
                                     bool rightAligned, const QBrush* background,
                                     const QImage* picture) const {
    const QRect area = cell.adjusted(Px(2), Px(2), -Px(2), 0);
    const int width = int(std::ceil(text.size().width()));
    if (width == 0) return;
    // right() is the last pixel inside, hence the + 1: in an area from 100 to 149, a text 30 wide
    // starts at 120 and ends at 149.
    const int x = rightAligned ? area.right() + 1 - width : area.left();
    // Only a text wider than its cell needs the (costly) clip.
    const bool clip = width > area.width();
    const QPoint at(x, area.top());
    if (!clip && picture && images_.Draw(p, cell, at, text, width, *picture)) return;
    if (!clip && background && images_.Draw(p, cell, at, text, width, *background)) return;
    if (clip) {
        p.save();
        p.setClipRect(cell);
    }
    p.drawStaticText(at, text);
    if (clip) p.restore();
}

} // namespace tv
