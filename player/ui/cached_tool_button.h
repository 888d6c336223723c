// A tool button that keeps its last painted look as a pixmap and paints from it while its
// state stays the same: a grid shows hundreds of row buttons, and the style's full pass (panel,
// text layout, glyphs) for each of them on every repaint costs more than the grid's cells.
#pragma once
#include <QFont>
#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QToolButton>

namespace tv {

class CachedToolButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // What the style paints from: the option and the surface's pixel ratio. Style sheets, fonts
    // and palettes reach the look through change events, which drop the pixmap.
    struct Look {
        QStyle::State State;
        QSize Size;
        QString Text;
        Qt::ArrowType Arrow = Qt::NoArrow;
        QStyleOptionToolButton::ToolButtonFeatures Features;
        QStyle::SubControls Sub, ActiveSub;
        Qt::ToolButtonStyle ButtonStyle = Qt::ToolButtonIconOnly;
        qint64 Palette = 0, Icon = 0;
        QSize IconSize;
        QFont Font;
        qreal PixelRatio = 0;
        bool operator==(const Look&) const = default;
    };
    static Look LookOf(const QStyleOptionToolButton& option, qreal pixelRatio);

    Look look_;
    QPixmap pixmap_; // null until painted, and after a change event
};

} // namespace tv
