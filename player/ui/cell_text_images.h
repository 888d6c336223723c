// The track grid's cell texts kept as opaque images of the text over its cell's background: a
// full repaint then copies each text instead of blending it glyph by glyph, which is most of the
// grid's painting. Only texts over a solid opaque colour are kept; anything else (the selection
// gradient, activity bars) is drawn directly.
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
    // Forgets every image (the font changed).
    void Clear();

    struct Key {
        QString Text;
        bool Bold = false;
        QRgb Pen = 0;
        QRgb Background = 0;
        int Height = 0, Left = 0, Top = 0, Width = 0, Ratio = 1;
        bool operator==(const Key&) const = default;
    };

private:
    static constexpr qsizetype kMaxBytes = 32 << 20;
    QHash<Key, QImage> images_;
    qsizetype bytes_ = 0;
};

size_t qHash(const CellTextImages::Key& key, size_t seed = 0);

} // namespace tv
