/*
 * Turns a scheme or style index into a ColorLook and hands it to whoever is connected. SchemeLook
 * and StyleLook build a fresh look from constants, taking over only the mixer colour from the look
 * before. An invalid QColor in a look means "use the palette's colour". ColorLooks::Publish stores
 * the finished look and signals it.
 */
#include "app/looks/color_looks.h"

#include <QLinearGradient>

namespace tv {
namespace {

// Colour values of the tables are 0x00BBGGRR.
QColor Bgr(uint32_t c) {
    // The lowest byte is red: 0xB08450 gives red 0x50, green 0x84 and blue 0xB0.
    return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255));
}

const QColor kMoneyGreen = Bgr(0xC0DCC0);
const QColor kSilver = Bgr(0xC0C0C0);

// Rows are found by Index, not by position, so their order is free.
struct StyleRow {
    int Index;
    bool Dark;
    int GridFillImage;
    uint32_t HeadStart, HeadEnd;
    // Wider than the colours, so that -1 stays negative and cannot be mistaken for one.
    int64_t BarBack; // -1: the style's button face
    bool WhiteCursor;
};

constexpr StyleRow kStyles[] = {
    {5, false, 2, 0xEEEEEE, 0xE1E1E1, 0xEEEEEE, false},
    {6, false, 6, 0xEEEEEE, 0xE1E1E1, -1, false},
    {7, false, 9, 0x5E5552, 0x454745, 0xE5ECED, false},
    {8, false, 12, 0xEEEEEE, 0xE1E1E1, 0xEFF3F7, false},
    {9, true, 0, 0x915A4B, 0x794A3D, 0x262626, true},
    {10, true, 3, 0x707070, 0x5B5B5B, 0x323232, true},
    {11, true, 14, 0x494949, 0x1F1F1F, 0x494949, true},
    {12, false, 8, 0xEEEEEE, 0xE1E1E1, 0xEEEEEE, false},
    {13, true, 16, 0x707070, 0x5B5B5B, 0x707070, true},
    {14, true, 14, 0x564233, 0x231912, 0x000000, true},
    {15, false, 15, 0xB08450, 0x886437, 0xF6EDE5, false},
};

// Top and bottom of each grid-fill image (0xRRGGBB). Images of looks whose selected rows are
// written in white are dark.
constexpr QRgb kGridFills[17][2] = {
    {0xC9D3F0, 0x95A6DA}, {0xD6E6FA, 0x9FC1EC}, {0xD8F0F4, 0xA8D8E2}, {0xF5E6B8, 0xDDBE6A},
    {0xD6E6FA, 0x9FC1EC}, {0xD6E6FA, 0x9FC1EC}, {0xCFF0F0, 0x8FD4D8}, {0xD6E6FA, 0x9FC1EC},
    {0xE6DDF2, 0xC3B2DE}, {0xE4E6E8, 0xB8BCC0}, {0xD6E6FA, 0x9FC1EC}, {0xD6E6FA, 0x9FC1EC},
    {0xF0E4D8, 0xD6C0A8}, {0xD6E6FA, 0x9FC1EC}, {0x3C5A80, 0x243A58}, {0x4A6A96, 0x30496E},
    {0x5A646E, 0x3E464E}};

} // namespace

QBrush GridFillBrush(int image) {
    // Must come before the lookups below: the table has rows 0 to 16 only.
    if (image < 0 || image > 16) image = 13;
    // Spread over each filled cell, so every selected row shows the whole image.
    QLinearGradient g(0, 0, 0, 1);
    // Makes the coordinates fractions of the filled shape, so (0,0) to (0,1) runs from its top to
    // its bottom; otherwise the gradient would be one unit high.
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0, QColor(kGridFills[image][0]));
    g.setColorAt(1, QColor(kGridFills[image][1]));
    return QBrush(g);
}

// Returned as a reference to an array of five, so a range-for knows its length. Menu order differs
// from index order: index 4 stands second.
const LookMenuItem (&SchemeMenuItems())[5] {
    static const LookMenuItem items[5] = {{0, "ColorGreen", "Tonvale Green"},
                                          {4, "EvenGreener", "Even Greener"},
                                          {1, "ColorWinStd", "Windows Standard"},
                                          {2, "ColorSkyblues", "Sky Blues"},
                                          {3, "ColorSilver", "Silver Lining"}};
    return items;
}

// Captions serve the menu only. The style is looked up by the name from GetSchemeName, so "Cobalt
// XE Media" here may differ from the registered "Cobalt XEMedia".
const LookMenuItem (&StyleMenuItems())[11] {
    static const LookMenuItem items[11] = {{5, "AquaLightSlate", "Aqua Light Slate"},
                                           {10, "Auric", "Auric"},
                                           {13, "CharcoalDarkSlate", "Charcoal Dark Slate"},
                                           {14, "CobaltXEMedia", "Cobalt XE Media"},
                                           {6, "CyanDusk", "Cyan Dusk"},
                                           {11, "Glossy", "Glossy"},
                                           {12, "LavenderClassico", "Lavender Classico"},
                                           {7, "Obsidian", "Obsidian"},
                                           {15, "OnyxBlue", "Onyx Blue"},
                                           {8, "SmokeyQuartzKamri", "Smokey Quartz Kamri"},
                                           {9, "TabletDark", "Tablet Dark"}};
    return items;
}

ColorLook SchemeLook(int index, const ColorLook& previous) {
    ColorLook look;
    look.Index = index;
    // Cases 0 and 4 leave this value alone, so the mixer keeps its colour: after scheme 3
    // (silver), scheme 0 still shows silver mixer panels.
    look.MixerScale = previous.MixerScale;
    look.CloseRightFont = QColor(); // the window-text colour
    switch (index) {
    case 0:
    case 4:
        look.ToolPanel = kMoneyGreen;
        break;
    case 2:
        look.ToolPanel = look.MixerScale = Bgr(0xC0CFC2);
        break;
    case 3:
        look.ToolPanel = look.MixerScale = kSilver;
        break;
    // Index 1 and any unknown index: the invalid colours let the palette show through.
    default:
        look.FontColor = QColor();
        look.ToolPanel = look.MixerScale = QColor();
        break;
    }
    return look;
}

ColorLook StyleLook(int index, const ColorLook& previous) {
    ColorLook look;
    look.Index = index;
    // Only carried along, as MixerPanels() hides it while a style is on. Scheme 3, then style 9,
    // then scheme 0 ends with silver mixer panels.
    look.MixerScale = previous.MixerScale;
    look.FontColor = QColor();
    for (const StyleRow& row : kStyles) {
        // An index without a row keeps ColorLook's defaults, such as grid fill 13 and a black
        // cursor.
        if (row.Index != index) continue;
        look.Dark = row.Dark;
        look.GridFillImage = row.GridFillImage;
        look.HeadGradientStart = Bgr(row.HeadStart);
        look.HeadGradientEnd = Bgr(row.HeadEnd);
        look.BarBackColor = row.BarBack < 0 ? QColor() : Bgr(uint32_t(row.BarBack));
        look.CursorPen = row.WhiteCursor ? QColor(Qt::white) : QColor(Qt::black);
    }
    // Not the same as !Dark: styles 7 and 15 are light but get white here.
    const bool blackCloseRight = index == 5 || index == 6 || index == 8 || index == 12;
    look.CloseRightFont = blackCloseRight ? QColor(Qt::black) : QColor(Qt::white);
    return look;
}

void ColorLooks::Publish(const ColorLook& look) {
    // Stored before the signal, so a slot that asks Current() already sees the new look.
    current_ = look;
    emit lookChanged(current_);
}

} // namespace tv
