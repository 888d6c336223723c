// The program's look: one of five colour schemes (0..4, the "Windows" style with the program's
// own panel colours) or eleven visual styles (5..15), and what the windows take from it. The
// workspace holds the one ColorLooks; a window joins the re-colouring with one connect to
// lookChanged (and takes Current() when it is made after the first look):
//   connect(&ws.Looks, &ColorLooks::lookChanged, window, [window](const ColorLook& look) {...});
// A scheme look calls for the window's SetColorScheme(look.Index), a style look for its
// SetHeadGradient(look.HeadGradientStart, look.HeadGradientEnd); transport buttons take
// TransportImages(look.Dark).
#pragma once
#include <QBrush>
#include <QColor>
#include <QObject>
#include <QString>

#include <cstdint>

namespace tv {

struct ColorLook {
    int Index = 0;
    bool Dark = false; // white transport images and drop-down arrows
    int GridFillImage = 13;
    QColor HeadGradientStart{0xEE, 0xEE, 0xEE};
    QColor HeadGradientEnd{0xE1, 0xE1, 0xE1};
    QColor BarBackColor{0xFF, 0xFB, 0xF0}; // invalid: the style's button face
    QColor CursorPen{Qt::black};
    // The main window's track tool panel, and the mixer scale panel whose colour the mixer
    // panels show under a colour scheme (a style keeps it for the next scheme); invalid: the
    // style's button face.
    QColor ToolPanel;
    QColor MixerScale;
    QColor FontColor{Qt::black}; // main window and track grid text; invalid: window text
    QColor CloseRightFont{Qt::black};

    bool IsStyle() const { return Index >= 5 && Index <= 15; }
    // The mixer panels' colour; invalid: the style's own.
    QColor MixerPanels() const { return IsStyle() ? QColor() : MixerScale; }
};

// The menu captions in menu order: the five schemes, then the eleven styles.
struct LookMenuItem {
    int Index;
    const char* Name;    // object name of the menu item
    const char* Caption; // menu text
};
const LookMenuItem (&SchemeMenuItems())[5];
const LookMenuItem (&StyleMenuItems())[11];

// The look of a colour scheme, starting from the one in force (the mixer panels keep their
// colour under the two green schemes).
ColorLook SchemeLook(int index, const ColorLook& previous);
// The look of a visual style (5..15), from the style table.
ColorLook StyleLook(int index, const ColorLook& previous);

// The fill of a selected track's cells: grid-fill image 0..16, a 1 x 19 pixel vertical
// gradient; the soft blue of image 13 for any other number.
QBrush GridFillBrush(int image);

class ColorLooks : public QObject {
    Q_OBJECT
public:
    const ColorLook& Current() const { return current_; }
    // Makes look the current one and tells every joined window.
    void Publish(const ColorLook& look);

signals:
    void lookChanged(const tv::ColorLook& look);

private:
    ColorLook current_;
};

} // namespace tv
