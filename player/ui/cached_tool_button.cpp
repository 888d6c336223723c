/*
 * Paints a tool button from a stored pixmap and runs the style only when the pixmap is missing or
 * the current Look differs from the stored one. Changes that the Look may not show, such as style
 * sheets or dynamic properties, drop the pixmap through the event handlers.
 */
#include "player/ui/cached_tool_button.h"

#include <QEvent>
#include <QPainter>

namespace tv {

CachedToolButton::Look CachedToolButton::LookOf(const QStyleOptionToolButton& o, qreal ratio) {
    // Values are matched to Look's members by position, so both lists must keep the same order.
    // Only the rectangle's size is taken: moving the button keeps its pixmap.
    return {o.state,
            o.rect.size(),
            o.text,
            o.arrowType,
            o.features,
            o.subControls,
            o.activeSubControls,
            o.toolButtonStyle,
            o.palette.cacheKey(),
            o.icon.cacheKey(),
            o.iconSize,
            o.font,
            ratio};
}

void CachedToolButton::paintEvent(QPaintEvent*) {
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatio();
    const Look look = LookOf(option, ratio);
    if (pixmap_.isNull() || look != look_) {
        // Painted as the plain button paints itself: the painter set up from the widget.
        pixmap_ = QPixmap((QSizeF(size()) * ratio).toSize());
        // A 40 by 20 button at ratio 1.5 gets 60 by 30 pixels; setting the ratio lets the painter
        // go on using widget coordinates.
        pixmap_.setDevicePixelRatio(ratio);
        pixmap_.fill(Qt::transparent);
        QPainter p(&pixmap_);
        p.setFont(font());
        p.setPen(palette().color(foregroundRole()));
        p.setBackground(palette().brush(backgroundRole()));
        p.setLayoutDirection(layoutDirection());
        style()->drawComplexControl(QStyle::CC_ToolButton, &option, &p, this);
        look_ = look;
    }
    QPainter(this).drawPixmap(0, 0, pixmap_);
}

void CachedToolButton::changeEvent(QEvent* event) {
    pixmap_ = QPixmap();
    QToolButton::changeEvent(event);
}

bool CachedToolButton::event(QEvent* event) {
    // Style sheets may select on dynamic properties.
    if (event->type() == QEvent::DynamicPropertyChange) pixmap_ = QPixmap();
    return QToolButton::event(event);
}

} // namespace tv
