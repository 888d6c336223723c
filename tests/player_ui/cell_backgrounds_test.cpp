// The kept selection pictures show what filling the cell with the brush shows, follow a change
// of brush, and are refused for brushes whose picture depends on where the cell lies.
#include "player/ui/cell_backgrounds.h"
#include "tests/player_ui/window_app.h"

#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

namespace tv {
namespace {

// Builds a vertical gradient from y = 0 to 1. In ObjectMode that range is stretched over the
// filled rectangle, so the picture depends only on the cell's size; in LogicalMode it is a fixed
// place in the painter's coordinates.
QBrush Gradient(QColor top, QColor bottom, QGradient::CoordinateMode mode = QGradient::ObjectMode) {
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(mode);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return QBrush(g);
}

QImage Surface(int ratio) {
    QImage surface(QSize(240, 60) * ratio, QImage::Format_RGB32);
    // The image has ratio times the pixels, while painting still uses 240 x 60 logical units.
    surface.setDevicePixelRatio(ratio);
    return surface;
}

// The brush filled over a cell at the origin of its own image.
QImage Filled(const QBrush& brush, QSize size, int ratio) {
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // The temporary painter ends with this statement, so the image is finished and no longer being
    // painted on when it is returned.
    QPainter(&image).fillRect(QRect(QPoint(), size), brush);
    return image;
}

TEST(CellBackgrounds, PictureOfEachSizeFollowsTheBrush) {
    test::EnsurePlayerWindowApp();
    const QBrush blue = Gradient(QColor(0xD6, 0xE6, 0xFA), QColor(0x9F, 0xC1, 0xEC));
    const QBrush green = Gradient(QColor(0xD0, 0xF0, 0xD0), QColor(0x30, 0x90, 0x30));
    struct Case {
        const char* What;
        const QBrush& Brush;
        QSize Size;
        int Ratio;
    };
    const Case cases[] = {
        {"name cell", blue, {170, 21}, 1},
        {"narrow cell", blue, {33, 21}, 1},
        {"name cell again", blue, {170, 21}, 1},
        {"other brush", green, {170, 21}, 1},
        {"back to the first", blue, {170, 21}, 1},
        {"twice the pixels", blue, {170, 21}, 2},
        {"other brush, twice the pixels", green, {33, 43}, 2},
    };
    // One object serves all the cases, so pictures from earlier sizes, brushes and ratios are
    // still around when the next is asked for. Coming back to the blue brush after the green one
    // would reveal a picture kept under the size alone.
    CellBackgrounds backgrounds;
    for (const Case& c : cases) {
        QImage surface = Surface(c.Ratio);
        QPainter p(&surface);
        const QImage* picture = backgrounds.Of(p, c.Brush, c.Size);
        ASSERT_NE(picture, nullptr) << c.What;
        // The comparison covers the pixel size too: at ratio 2 a 170 x 21 cell needs a picture of
        // 340 x 42 pixels.
        EXPECT_EQ(*picture, Filled(c.Brush, c.Size, c.Ratio)) << c.What;
    }
}

TEST(CellBackgrounds, RefusesPicturesThatDependOnTheCellsPlace) {
    test::EnsurePlayerWindowApp();
    struct Case {
        const char* What;
        // Held by value, unlike in the test above, because the brushes are temporaries made inside
        // the table.
        QBrush Brush;
        qreal Scale;
    };
    const Case cases[] = {
        {"solid colour", QColor(Qt::red), 1},
        {"gradient in the painter's coordinates",
         Gradient(Qt::white, Qt::blue, QGradient::LogicalMode), 1},
        {"see-through gradient", Gradient(QColor(0, 0, 255, 128), Qt::blue), 1},
        {"scaled painter", Gradient(Qt::white, Qt::blue), 1.5},
    };
    CellBackgrounds backgrounds;
    for (const Case& c : cases) {
        QImage surface = Surface(1);
        QPainter p(&surface);
        p.scale(c.Scale, c.Scale);
        // A null result is the refusal, so a caller has to check the pointer and fill the cell
        // itself. A plain colour is refused as well.
        EXPECT_EQ(backgrounds.Of(p, c.Brush, QSize(50, 20)), nullptr) << c.What;
    }
}

} // namespace
} // namespace tv
