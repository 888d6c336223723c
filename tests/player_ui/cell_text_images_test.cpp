// Kept cell-text images paint exactly what drawing the text directly paints, at either pixel
// ratio, over a colour or a cell picture, and never show a text in an earlier pen or
// background.
#include "player/ui/cell_text_images.h"
#include "tests/player_ui/window_app.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStaticText>

#include <gtest/gtest.h>

#include <cmath>

namespace tv {
namespace {

// One text cell to paint. At is given in surface coordinates, not relative to the cell: {12, 22}
// lies 2 pixels right of and below the cell's corner at (10, 20).
struct Case {
    const char* What;
    QString Text;
    QPoint At;
    bool Bold;
    QColor Pen, Background;
    int Ratio;
};

// A 200 x 22 cell at (10, 20) of a 240 x 60 surface, filled with the case's colour or showing
// `picture`, with the text drawn directly or through the images.
QImage Paint(const Case& c, CellTextImages* images, const QImage* picture = nullptr) {
    // Both ways of painting share this setup, so a difference between two results can only come
    // from how the text was drawn.
    QImage surface(QSize(240, 60) * c.Ratio, QImage::Format_RGB32);
    surface.setDevicePixelRatio(c.Ratio);
    surface.fill(Qt::white);
    QPainter p(&surface);
    const QRect cell(10, 20, 200, 22);
    if (picture)
        p.drawImage(cell.topLeft(), *picture);
    else
        p.fillRect(cell, c.Background);
    QFont font = p.font();
    font.setBold(c.Bold);
    p.setFont(font);
    p.setPen(c.Pen);
    QStaticText text(c.Text);
    // Laying the text out with the same font the painter uses makes its size valid before the
    // width is read.
    text.prepare(QTransform(), font);
    // Rounded up to whole pixels, since a width cut short could lose the last column of the text.
    const int width = int(std::ceil(text.size().width()));
    // Without an images object the text is drawn directly, which gives the reference. With one,
    // Draw must also return true, so a refusal cannot pass unnoticed.
    if (!images)
        p.drawStaticText(c.At, text);
    else if (picture)
        EXPECT_TRUE(images->Draw(p, cell, c.At, text, width, *picture)) << c.What;
    else
        EXPECT_TRUE(images->Draw(p, cell, c.At, text, width, c.Background)) << c.What;
    return surface;
}

TEST(CellTextImages, PaintAsTheTextDrawnDirectly) {
    test::EnsurePlayerWindowApp();
    const Case cases[] = {
        {"left aligned", "Track 12", {12, 22}, false, Qt::black, Qt::white, 1},
        {"same text, other pen", "Track 12", {12, 22}, false, Qt::red, Qt::white, 1},
        {"same text, other background",
         "Track 12",
         {12, 22},
         false,
         Qt::red,
         QColor(230, 230, 200),
         1},
        {"bold", "Track 12", {12, 22}, true, Qt::black, Qt::white, 1},
        {"right aligned at the cell's edge", "1,234", {175, 22}, false, Qt::gray, Qt::white, 1},
        {"at the cell's left edge", "W", {10, 22}, true, Qt::black, Qt::white, 1},
        {"twice the pixels", "(001=Acoustic Grand)", {12, 22}, false, Qt::black, Qt::white, 2},
        {"twice the pixels, bold", "003L", {12, 22}, true, Qt::blue, Qt::white, 2},
    };
    // Shared by all the cases on purpose: "Track 12" comes back with another pen, background and
    // weight, and an image kept under the text alone would show the earlier look.
    CellTextImages images;
    for (const Case& c : cases) {
        const QImage direct = Paint(c, nullptr);
        // The first call has to make the image and the second can reuse it; both must equal the
        // direct drawing.
        EXPECT_EQ(Paint(c, &images), direct) << c.What;
        EXPECT_EQ(Paint(c, &images), direct) << c.What << ", from a kept image";
    }
}

// Makes a cell background of 200 x 22 logical units, the size of the cell in Paint, with the
// gradient running over its full height.
QImage Picture(QColor top, QColor bottom, int ratio) {
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    QImage picture(QSize(200, 22) * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    QPainter(&picture).fillRect(QRect(0, 0, 200, 22), g);
    return picture;
}

TEST(CellTextImages, PaintOverACellPictureAsTheTextDrawnDirectly) {
    test::EnsurePlayerWindowApp();
    const QColor blue0(0xD6, 0xE6, 0xFA), blue1(0x9F, 0xC1, 0xEC);
    const QColor green0(0xD0, 0xF0, 0xD0), green1(0x30, 0x90, 0x30);
    // Pairs a text case with the picture behind it. The case's Background stays an invalid colour,
    // because Paint does not use it when a picture is given.
    struct PictureCase {
        Case Text;
        QImage Picture;
    };
    // The same text over another picture, or at another place in the cell, is a new image.
    const PictureCase cases[] = {
        {{"left aligned", "Track 12", {12, 22}, false, Qt::black, {}, 1}, Picture(blue0, blue1, 1)},
        {{"other picture", "Track 12", {12, 22}, false, Qt::black, {}, 1},
         Picture(green0, green1, 1)},
        {{"right aligned", "Track 12", {160, 22}, false, Qt::black, {}, 1},
         Picture(green1, green0, 1)},
        {{"bold, red", "1,234", {160, 22}, true, Qt::red, {}, 1}, Picture(blue0, blue1, 1)},
        {{"twice the pixels", "(001=Acoustic Grand)", {12, 22}, false, Qt::black, {}, 2},
         Picture(blue0, blue1, 2)},
        {{"twice the pixels, other picture",
          "(001=Acoustic Grand)",
          {12, 22},
          false,
          Qt::black,
          {},
          2},
         Picture(green0, green1, 2)},
    };
    // Kept across the cases, so an image blended with the blue picture is still there when the
    // same text is asked for over the green one.
    CellTextImages images;
    for (const PictureCase& c : cases) {
        // The reference is drawn over the same picture, so the blending of the glyph edges with
        // the gradient is compared too.
        const QImage direct = Paint(c.Text, nullptr, &c.Picture);
        EXPECT_EQ(Paint(c.Text, &images, &c.Picture), direct) << c.Text.What;
        EXPECT_EQ(Paint(c.Text, &images, &c.Picture), direct)
            << c.Text.What << ", from a kept image";
    }
}

// Draw returns false for a background it does not handle, and the caller must then draw the text
// itself. A gradient brush and a half-transparent colour with alpha 128 are the two examples.
TEST(CellTextImages, LeavesGradientsAndSeeThroughColoursToTheCaller) {
    test::EnsurePlayerWindowApp();
    QImage surface(100, 40, QImage::Format_RGB32);
    QPainter p(&surface);
    const QStaticText text("x");
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::ObjectMode);
    CellTextImages images;
    EXPECT_FALSE(images.Draw(p, QRect(0, 0, 50, 20), {2, 2}, text, 6, QBrush(g)));
    EXPECT_FALSE(images.Draw(p, QRect(0, 0, 50, 20), {2, 2}, text, 6, QColor(0, 0, 0, 128)));
}

} // namespace
} // namespace tv
