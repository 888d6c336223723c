// Paints the track grid's cells from the track table: colours, greyed silent tracks, bold
// parents of layers, the selection bitmap, and the activity bars while a render plays.
#pragma once
#include "player/ui/cell_backgrounds.h"
#include "player/ui/cell_text_images.h"

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <functional>
#include <utility>

namespace tv {

class TrackColors;
class TrackGridModel;

struct TrackGridLook {
    const TrackColors* Colors = nullptr;
    QBrush SelectionBrush;                                     // the scheme's selection bitmap
    std::function<bool()> ShowActivity = [] { return false; }; // a render or live engine runs
    std::function<bool()> FileLoading = [] { return false; };
    std::function<bool()> Terminating = [] { return false; };
    // Names that differ from the name at load time are written in red.
    std::function<bool()> MarkRenamed = [] { return false; };
};

class TrackGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TrackGridDelegate(const TrackGridModel& model, const TrackGridLook& look,
                      QObject* parent = nullptr);

    // Paints the whole of one cell of view row `row` in the view's font (the painter holds it,
    // regular or bold); `base` is the view's background brush.
    void PaintCell(QPainter& p, const QRect& cell, int row, int column, const QFont& font,
                   const QBrush& base) const;

signals:
    // A note count needs a wider column.
    void widen(int column, int width);

private:
    void PaintColour(QPainter& p, const QRect& cell, int track, int column) const;
    void PaintActivity(QPainter& p, const QRect& cell, int track, bool selected,
                       const QColor& ink) const;
    // Fills a selected cell with the selection brush; the kept picture it copied, if any.
    const QImage* FillSelection(QPainter& p, const QRect& cell) const;
    // The text laid out in the font (kept per string: the same texts are painted on every
    // repaint), and drawn at the top of its cell, left or right aligned, over the cell's
    // uniform background or its kept picture (both null when the cell holds more).
    const QStaticText& LaidOut(const QString& s, const QFont& font) const;
    void DrawCellText(QPainter& p, const QRect& cell, const QStaticText& text, bool rightAligned,
                      const QBrush* background, const QImage* picture = nullptr) const;

    const TrackGridModel& model_;
    const TrackGridLook& look_;
    static constexpr qsizetype kMaxCachedTexts = 8192;
    mutable QHash<std::pair<bool, QString>, QStaticText> texts_; // bold or not, in textFont_
    mutable QFont textFont_;
    mutable QFont paintFont_;       // the painter's font at the last lookup
    mutable CellTextImages images_; // in textFont_
    mutable CellBackgrounds selection_;
};

// The default selection bitmap: a soft vertical gradient.
QBrush DefaultSelectionBrush();

} // namespace tv
