// The track grid's cell texts kept as opaque images of the text over its cell's background: a
// full repaint then copies each text instead of blending it glyph by glyph, which is most of the
// grid's painting. Texts are kept over a solid opaque colour or over a kept picture of the whole
// cell (the selection gradient); anything else (activity bars) is drawn directly.
#pragma once
#include <QBrush>
#include <QHash>
#include <QImage>
#include <QString>

class QPainter;
class QStaticText;

namespace tv {

class CellTextImages {
public:
    // Draws `text` with its top-left at `at` in the painter's font and pen, over `cell`, which is
    // already filled with `background`; the text lies within the cell. False when the
    // background or the painter's scale cannot be kept: the caller draws the text itself.
    bool Draw(QPainter& p, const QRect& cell, QPoint at, const QStaticText& text, int width,
              const QBrush& background);
    // The same over a cell already showing `picture`, a cell-sized image at the painter's pixel
    // ratio that is never changed while it is in use.
    bool Draw(QPainter& p, const QRect& cell, QPoint at, const QStaticText& text, int width,
              const QImage& picture);
    // Forgets every image (the font changed).
    void Clear();

    struct Key {
        QString Text;
        bool Bold = false;
        QRgb Pen = 0;
        // The background colour (below 2^32), or the cell picture's cache key (from 2^32 on)
        // with the box's offset in the cell.
        qint64 Background = 0;
        int Offset = 0;
        int Height = 0, Left = 0, Top = 0, Width = 0, Ratio = 1;
        bool operator==(const Key&) const = default;
    };

private:
    // Draws the kept image of `text` in the box around it, made on first use over the box's
    // background from `boxBackground(box, ratio)`; `ratio` is the painter's whole pixel ratio.
    template <typename BoxBackground>
    bool DrawKept(QPainter& p, const QRect& cell, QPoint at, const QStaticText& text, int width,
                  int ratio, qint64 background, bool offsetMatters, BoxBackground boxBackground);

    static constexpr qsizetype kMaxBytes = 32 << 20;
    QHash<Key, QImage> images_;
    qsizetype bytes_ = 0;
};

size_t qHash(const CellTextImages::Key& key, size_t seed = 0);

} // namespace tv
