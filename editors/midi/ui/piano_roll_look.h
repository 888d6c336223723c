// What the piano roll's three surfaces (roll, overview, ruler) read of the window: zoom, grid,
// the edited track and the view options, owned by TPianoRollForm and passed by reference; and
// the program's answers they need, each with a headless default.
#pragma once
#include "editors/midi/piano_roll_settings.h"

#include <QColor>

#include <cmath>
#include <functional>

namespace tv {

class TrackColors;

struct PianoRollLook {
    int QuartWidth = 32; // pixels per quarter note
    int ZoomBar = 32;    // the horizontal zoom bar's position
    int KeyHeight = 8;
    int PPQNDivision = 1;
    int EditTrack = 0;       // 0: none
    int CursorPos = 0;       // tick of the edit cursor, 0 none
    bool HideCursor = false; // the view follows playing: the edit cursor is not drawn
    bool ShowDarkKeys = false;
    bool AllBorders = false;   // "Show borders around notes for ALL tracks"
    bool ShowNoteEnds = false; // "Show note ends with a \",\""
    bool OnlySelected = false; // "Show only selected track"
    bool ShowMuted = false;    // "Show muted tracks"
    bool ShowKeyInfo = false;  // "Show floating key info"
    bool ShowScale = false;    // "Show scale:": rows outside ScaleNotes are gray
    uint16_t ScaleNotes = 0xFFF; // bit p: pitch class p is in the shown scale
    OctaveColorSet OctaveColors = DefaultOctaveColors();
    const TrackColors* Colors = nullptr;
};

struct PianoRollViewHooks {
    std::function<bool()> RenderRunning = [] { return false; };
    // While "Play track solo" holds the saved play flags: the track's saved flag.
    std::function<bool(int track)> SoloSavedPlay = [](int) { return false; };
    // The main window's "Show note range only".
    std::function<bool()> RangeOnly = [] { return false; };
    // The colour scheme's background of the overview.
    std::function<QColor()> OverviewBack = [] { return QColor(0xF0, 0xF0, 0xF0); };
};

// sN: N design pixels at the screen's scale, halves to even.
int Scaled(int n);

inline QColor FromBgr(uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace tv
