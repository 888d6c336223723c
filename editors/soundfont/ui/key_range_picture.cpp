/*
 * Paints the key ranges of one preset or instrument as labelled boxes. Show stores the pointers
 * and asks for a repaint; the boxes are worked out anew at each paint from the current widget
 * size. The data is not owned, so it has to stay alive until Show is given something else.
 */
#include "editors/soundfont/ui/key_range_picture.h"

#include "editors/soundfont/key_range_pictures.h"

#include <QPainter>

namespace tv {

KeyRangePicture::KeyRangePicture(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(60);
}

void KeyRangePicture::Show(const RPresetData* preset, const RInstData* inst) {
    preset_ = preset;
    inst_ = inst;
    update();
}

void KeyRangePicture::SetMiddleC(bool c3) {
    middleC3_ = c3;
    update();
}

void KeyRangePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int w = width(), h = height();
    std::vector<KeyRangeBox> boxes;
    if (preset_) boxes = PresetKeyRangeBoxes(*preset_, w, h, middleC3_);
    // An instrument replaces the preset's boxes when both are set.
    if (inst_) boxes = InstrumentKeyRangeBoxes(*inst_, w, h, middleC3_);
    // Line step of 14/16 of the font height: a height of 16 gives 14.
    const int unit = std::max(1, fontMetrics().height() * 14 / 16);
    for (const KeyRangeBox& b : boxes) {
        // Right and Bottom lie just past the box, while both corners given to QRect belong to it.
        const QRect r(QPoint(b.Left, b.Top), QPoint(b.Right - 1, b.Bottom - 1));
        p.fillRect(r, QColor(192, 192, 192));
        p.setPen(Qt::black);
        p.drawRect(r);
        const QString low = QString::fromStdString(b.LowName);
        if (b.HighName.empty() && low.size() == 2) {
            // A one-key box is narrow: its two-character name is written downwards.
            p.drawText(QPoint(r.left() + 2, r.top() + 2 + unit), low.left(1));
            p.drawText(QPoint(r.left() + 2, r.top() + 2 + 2 * unit), low.mid(1));
        } else {
            p.drawText(QPoint(r.left() + 2, r.top() + 2 + unit), low);
        }
        if (!b.HighName.empty()) {
            const QString high = QString::fromStdString(b.HighName);
            const int tw = fontMetrics().horizontalAdvance(high);
            p.drawText(QPoint(r.right() - 2 - tw, r.bottom() - unit + fontMetrics().ascent()),
                       high);
        }
    }
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace tv
