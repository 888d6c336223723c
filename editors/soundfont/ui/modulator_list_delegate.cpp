/*
 * Paints and measures one line of the modulator list from the data roles of its item. Painting
 * moves the left edge of a rectangle to the right past each part, so every part starts where the
 * one before it ended. The size hint reserves room for both pictures even if the line has no
 * secondary one.
 */
#include "editors/soundfont/ui/modulator_list_delegate.h"

#include "editors/soundfont/ui/modulator_curve_picture.h"

#include <QApplication>
#include <QPainter>

namespace tv {
namespace {

constexpr int kPicture = 18;
constexpr int kGap = 12;

} // namespace

void ModulatorListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    // The view uses the same painter for other items, so the pen changed here has to be restored
    // at the end.
    painter->save();
    painter->fillRect(opt.rect, selected ? opt.palette.highlight() : opt.palette.base());
    painter->setPen(selected ? opt.palette.highlightedText().color() : opt.palette.text().color());
    QRect r = opt.rect.adjusted(2, 0, -2, 0);
    // Centres the picture in the line: with a height of 22, two pixels stay free above and below.
    const int top = r.top() + (r.height() - kPicture) / 2;
    painter->drawPixmap(r.left(), top, CurvePicture(index.data(ModCurve1Role).toInt(), kPicture));
    r.setLeft(r.left() + kPicture + 4);
    const QString main = index.data(Qt::DisplayRole).toString();
    painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, main);
    r.setLeft(r.left() + opt.fontMetrics.horizontalAdvance(main) + kGap);
    const QString secondary = index.data(ModSecondaryTextRole).toString();
    painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, secondary);
    if (index.data(ModHasSecondaryRole).toBool()) {
        r.setLeft(r.left() + opt.fontMetrics.horizontalAdvance(secondary) + 4);
        painter->drawPixmap(r.left(), top,
                            CurvePicture(index.data(ModCurve2Role).toInt(), kPicture));
    }
    painter->restore();
}

QSize ModulatorListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const QFontMetrics& fm = option.fontMetrics;
    // Two pictures, two gaps of 4 and the gap between the texts make 36 + 8 + 12 = 56 pixels
    // before any text is added.
    const int w = kPicture * 2 + 8 + kGap + fm.horizontalAdvance(index.data().toString()) +
                  fm.horizontalAdvance(index.data(ModSecondaryTextRole).toString());
    return {w, std::max(kPicture + 4, fm.height() + 4)};
}

} // namespace tv
