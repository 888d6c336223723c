// Kept cell-text images paint exactly what drawing the text directly paints, at either pixel
// ratio, and never show a text in an earlier pen or background.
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

struct Case {
    const char* What;
    QString Text;
    QPoint At;
    bool Bold;
    QColor Pen, Background;
    int Ratio;
};

// A 200 x 22 cell at (10, 20) of a 240 x 60 surface, filled, with the text drawn directly or
// through the images.
QImage Paint(const Case& c, CellTextImages* images) {
    QImage surface(QSize(240, 60) * c.Ratio, QImage::Format_RGB32);
    surface.setDevicePixelRatio(c.Ratio);
    surface.fill(Qt::white);
    QPainter p(&surface);
    const QRect cell(10, 20, 200, 22);
    p.fillRect(cell, c.Background);
    QFont font = p.font();
    font.setBold(c.Bold);
    p.setFont(font);
    p.setPen(c.Pen);
    QStaticText text(c.Text);
    text.prepare(QTransform(), font);
    const int width = int(std::ceil(text.size().width()));
    if (images)
        EXPECT_TRUE(images->Draw(p, cell, c.At, text, width, c.Background)) << c.What;
    else
        p.drawStaticText(c.At, text);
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
    CellTextImages images;
    for (const Case& c : cases) {
        const QImage direct = Paint(c, nullptr);
        EXPECT_EQ(Paint(c, &images), direct) << c.What;
        EXPECT_EQ(Paint(c, &images), direct) << c.What << ", from a kept image";
    }
}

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
