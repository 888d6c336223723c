// The picture of the main window's mini all-notes view: every note of every sounding track as a
// short bar in its track's colour, the bar grid with bar numbers and the time-signature changes.
// Drawn into an image only when a new picture is asked for.
#pragma once
#include "core/song.h"
#include "player/track_colors.h"

#include <QColor>
#include <QImage>

namespace tv {

struct AllNotesLook {
    QColor BarBack = QColor(0xF0, 0xF0, 0xF0);
    bool RangeOnly = false; // "Show note range only"
    int Scaled1 = 1;        // one pixel at the screen's scale
};

// Renders the song into image (its size is the view's). Sets the song's FullStopWhen to its
// last note's end when it is 0. False, with the image untouched, when the song has no MIDI
// tracks, no length or no bar size.
bool RenderAllNotes(QImage& image, SongGlobals& song, const TrackColors& colors,
                    const AllNotesLook& look);

} // namespace tv
