/*
 * Paints the blank 128-key keyboard, writes octave labels over it, and supplies the shapes laid
 * over a key while it is held. The black keys come from the same unit constants that sf::NoteAt
 * tests, and the white keys use the same division by 75, so drawing and hit testing have to change
 * together. Labels go onto an image KeyboardPicture has already produced, with the same scale
 * passed to both. Pressed looks are painted on first request and then kept in a cache.
 */
#include "editors/soundfont/keyboard/keyboard_picture.h"

#include "editors/soundfont/keyboard_geometry.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <map>

namespace tv {
namespace {

const QColor kPressedWhite(150, 190, 235);
const QColor kPressedBlack(40, 90, 160);

// The upper part of each white look between its black neighbours, in 15-unit key boxes:
// A, D, B and E, C and F, G, and the last key.
struct WhiteShape {
    int Left, Right;
};
// Indexed by the picture number from sf::PressedKeyPlace, so the order must match its table. Entry
// 5 reaches 14 on the right because note 127 has no black key after it.
constexpr std::array<WhiteShape, 6> kWhiteShapes = {
    {{5, 12}, {2, 10}, {6, 14}, {1, 7}, {2, 9}, {2, 14}}};

QImage DrawLook(int picture, double scale) {
    const bool black = picture == sf::kBlackPicture;
    const QSize size(int(std::lround((black ? 9 : 15) * scale)),
                     int(std::lround((black ? 31 : 50) * scale)));
    QImage look(size, QImage::Format_ARGB32_Premultiplied);
    look.fill(Qt::transparent);
    QPainter p(&look);
    p.scale(scale, scale);
    if (black) {
        p.fillRect(QRectF(0.5, 0, 8, 30), kPressedBlack);
        p.fillRect(QRectF(2, 26, 5, 3), kPressedBlack.lighter(150));
        return look;
    }
    const WhiteShape& shape = kWhiteShapes[size_t(picture)];
    // Narrow down to 31, where the black keys end, then 1 to 14 wide down to 48, which leaves the
    // key's border lines visible.
    QPainterPath key;
    key.moveTo(shape.Left, 0);
    key.lineTo(shape.Right, 0);
    key.lineTo(shape.Right, 31);
    key.lineTo(14, 31);
    key.lineTo(14, 48);
    key.lineTo(1, 48);
    key.lineTo(1, 31);
    key.lineTo(shape.Left, 31);
    key.closeSubpath();
    p.fillPath(key, kPressedWhite);
    return look;
}

} // namespace

QImage KeyboardPicture(double scale) {
    const int w = int(std::lround(sf::kPictureWidth * scale));
    const int h = int(std::lround(sf::kPictureHeight * scale));
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(252, 252, 248));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Notes 0 to 127 hold ten full octaves of 7 white keys plus C, D, E, F and G, which makes 75.
    const double white = double(w) / 75;
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int i = 1; i < 75; ++i) {
        const int x = int(std::lround(i * white));
        p.drawLine(x, 0, x, h);
    }
    p.drawRect(0, 0, w - 1, h - 1);
    const double unit = double(w) / 964;
    const double blackHeight = h * 31.0 / 50;
    for (int octave = 0; octave <= 10; ++octave)
        for (int k = 0; k < sf::BlackKeysInOctave(octave); ++k) {
            const QRectF key((sf::kBlackKeyLeft[size_t(k)] + sf::kOctaveUnits * octave) * unit, 0,
                             sf::kBlackKeyUnits * unit, blackHeight);
            p.fillRect(key, QColor(20, 20, 20));
            // A light edge so the keys read as raised.
            p.fillRect(QRectF(key.left() + unit, key.bottom() - 4 * scale, key.width() - 2 * unit,
                              2 * scale),
                       QColor(90, 90, 90));
        }
    return picture;
}

void WriteOctaveLabels(QImage& picture, bool middleC3, double scale) {
    QPainter p(&picture);
    QFont font = p.font();
    font.setPixelSize(std::max(1, int(std::lround(9 * scale))));
    p.setFont(font);
    p.setPen(QColor(60, 60, 60));
    // Note 60 opens octave index 5, so with middleC3 it is labelled 5 - 2 = 3.
    const int offset = middleC3 ? 2 : 0;
    const int baseline = picture.height() - int(std::lround(15 * scale)) + font.pixelSize();
    const auto at = [scale](int x) { return int(std::lround(x * scale)); };
    for (int i = 0; i <= 9; ++i)
        p.drawText(at(90 * i + 3), baseline, QString::number(i - offset));
    p.drawText(at(903), baseline, middleC3 ? QStringLiteral("8") : QStringLiteral("Ø"));
}

const QImage& PressedKeyLook(int picture, double scale) {
    // References handed out stay valid because std::map does not move its nodes and nothing is
    // erased; each new scale adds its own entries.
    static std::map<std::pair<int, double>, QImage> looks;
    auto [it, added] = looks.try_emplace({picture, scale});
    if (added) it->second = DrawLook(picture, scale);
    return it->second;
}

} // namespace tv
