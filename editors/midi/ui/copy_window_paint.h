// Drawing of the multi-track copy window: the overview of every track's events, the bar
// ruler, and the selection frame's image. Plain functions over a painter, so the window and
// the benchmarks draw alike.
#pragma once
#include "editors/midi/copy_bar_ruler.h"
#include "editors/midi/copy_event_kinds.h"

#include <QRect>

class QPainter;

namespace tv {

struct CopySelection;

// What the drawing reads besides the song.
struct CopyViewLook {
    int RowHeight = 32;
    double TickWidth = 0;
    double Scale = 1.0; // screen scale: pen widths
    const BarDaraArr* Bars = nullptr;
    const EventKindShow* Show = nullptr;
    bool NoteRangeOnly = false; // "Show note range only"
    bool FrameShown = false;    // everything gray under a frame
    bool BandVisible = false;   // selected notes red while the band shows
};

// The y of a note in a row starting at rowTop.
int NoteY(int rowTop, int rowHeight, int note, bool noteRangeOnly);
// The overview inside clip: rows, shown non-note events, notes, bar and beat lines. Nothing
// for a song without tracks, length or bar size.
void PaintOverview(QPainter& p, const CopyViewLook& look, const QRect& clip, int rows);
// The ruler over width × height: background, bar and beat lines, every fifth bar's number.
void PaintRuler(QPainter& p, const CopyViewLook& look, int width, int height);
// The frame's image at size: bars under it, rows, the selected events of ticked tracks, their
// notes moved by shift where the shift applies.
void DrawFrameImage(QPainter& p, const CopyViewLook& look, const CopySelection& sel, QSize size,
                    int shift, bool shiftAllTracks);

} // namespace tv
