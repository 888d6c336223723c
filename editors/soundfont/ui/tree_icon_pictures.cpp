/*
 * Draws a bank tree icon in code for a TreeIcon value. TreeIconPicture makes a transparent pixmap,
 * runs the helpers that fit the kind on it and returns the result as a QIcon. The helpers share
 * one QPainter and paint over what is already there, so the order of the calls decides what lies
 * on top. Nothing is cached here, so a second call for the same kind draws it again.
 */
#include "editors/soundfont/ui/tree_icon_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace tv {
namespace {

// The helpers use fixed coordinates made for a 16 by 16 grid, so changing this value alone would
// crop or misplace the drawings, not scale them.
constexpr int kSize = 16;

void Folder(QPainter& p, bool open) {
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(230, 190, 70));
    p.drawRect(1, 4, 13, 10);
    p.drawRect(1, 2, 5, 2);
    if (open) {
        p.setBrush(QColor(250, 220, 120));
        const QPointF flap[] = {{3, 7}, {15, 7}, {13, 14}, {1, 14}};
        p.drawPolygon(flap, 4);
    }
}

void Keyboard(QPainter& p) {
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(1, 3, 14, 10);
    for (int x : {5, 9, 13})
        p.drawLine(x, 8, x, 13);
    p.setBrush(QColor(30, 30, 30));
    for (int x : {4, 8, 11})
        p.drawRect(x, 3, 2, 5);
}

void Wave(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 1.5));
    QPainterPath path;
    for (int x = 1; x <= 15; ++x) {
        // One period is 7 units wide, so x from 1 to 15 shows two full waves. The line starts at y
        // = 8, and the swing of 5 keeps y between 3 and 13.
        const double y = 8 - 5 * std::sin((x - 1) * 2 * std::numbers::pi / 7);
        if (x == 1)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void Struck(QPainter& p) {
    p.setPen(QPen(QColor(210, 30, 30), 2));
    p.drawLine(2, 14, 14, 2);
}

void Preset(QPainter& p) {
    p.setPen(QColor(20, 60, 140));
    p.setBrush(QColor(60, 110, 210));
    p.drawRoundedRect(1, 1, 14, 14, 3, 3);
    p.setPen(QPen(Qt::white, 2));
    for (int y : {5, 8, 11})
        p.drawLine(4, y, 12, y);
}

void Layer(QPainter& p) {
    p.setPen(QColor(90, 40, 120));
    p.setBrush(QColor(200, 160, 230));
    p.drawRect(4, 1, 10, 8);
    p.setBrush(QColor(150, 90, 190));
    p.drawRect(1, 6, 10, 8);
}

void Zone(QPainter& p) {
    p.setPen(QPen(QColor(0, 120, 120), 2));
    p.drawLine(2, 8, 14, 8);
    p.drawLine(2, 4, 2, 12);
    p.drawLine(14, 4, 14, 12);
}

} // namespace

QIcon TreeIconPicture(TreeIcon icon) {
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    switch (icon) {
    case kIconFolderOpen:
    case kIconFolderClosed:
        Folder(p, icon == kIconFolderOpen);
        break;
    case kIconPreset:
        Preset(p);
        break;
    case kIconInstrument:
    case kIconUnusedInstrument:
        Keyboard(p);
        // The stroke comes last so that it crosses the finished keyboard.
        if (icon == kIconUnusedInstrument) Struck(p);
        break;
    case kIconSample:
        Wave(p, QColor(20, 140, 40));
        break;
    case kIconUnusedSample:
        Wave(p, QColor(140, 140, 140));
        Struck(p);
        break;
    case kIconLayer:
        Layer(p);
        break;
    case kIconZone:
        Zone(p);
        break;
    }
    // Painting ends before the icon takes the pixmap.
    p.end();
    return QIcon(picture);
}

} // namespace tv
