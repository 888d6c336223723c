/*
 * Paints the overview, the ruler and the selection frame's image from the song's tracks and a
 * CopyViewLook. Ticks become pixels through TickWidth, pitches become heights through NoteY, and
 * the three painters share PaintBars for bar and beat lines, so they line up with each other. The
 * frame's image uses coordinates relative to the selection's start, while the overview and ruler
 * use those of the whole song. Event lists must be sorted by time, since the overview stops at the
 * first event past the clip.
 */
#include "editors/midi/ui/copy_window_paint.h"

#include "core/layer_tracks.h"
#include "core/round_even.h"
#include "core/song.h"
#include "editors/midi/copy_selection.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace tv {
namespace {

// Never gives less than 1, so a small screen scale cannot bring a pen down to width 0.
int Scaled(double scale, int size) {
    return std::max(1, RoundEven(size * scale));
}

// Colours of the shown non-note events.
QColor KindColour(uint8_t ctrl) {
    switch (ctrl) {
    case kKeyPressure:
        return Qt::darkGreen;
    case kController:
    case kChannelPressure:
        return QColor(0, 0, 128); // navy
    case kProgramChange:
        return QColor(128, 0, 0); // maroon
    case kPitchBend:
        return QColor(0, 255, 0); // lime
    default:
        return QColor(0, 128, 128); // teal
    }
}

// Bar lines when NewDiv or more than minGap pixels from the last drawn one; dotted beats when
// the beat is over 2 pixels.
void PaintBars(QPainter& p, const BarDaraArr& bars, int left, int right, int top, int bottom,
               int minGap, bool alwaysNewDiv, int xOffset, double scale) {
    QPen line(Qt::gray, Scaled(scale, 1));
    QPen dots(Qt::gray, 1, Qt::DotLine);
    // Far enough to the left that the first bar passes the gap test.
    int lastDrawn = -1000000;
    int d = 0;
    for (size_t i = 0; i < bars.size(); ++i) {
        const TBarData& bar = bars[i];
        // Beat width in pixels: bars at 0 and 160 with 4 beats give 40. The last bar has no
        // successor and reuses the width before it; a lone bar keeps 0 and gets no beat lines.
        if (i + 1 < bars.size() && bar.NumBeats > 0)
            d = (bars[i + 1].XPos - bar.XPos) / bar.NumBeats;
        const int x = bar.XPos - xOffset;
        if (x > right) break;
        // The gap is measured in song coordinates, and lastDrawn also advances for lines left of
        // the view. The choice of lines therefore stays the same however the view is scrolled or
        // clipped.
        if ((alwaysNewDiv && bar.NewDiv) || bar.XPos - lastDrawn > minGap) {
            lastDrawn = bar.XPos;
            if (x >= left - 1) {
                p.setPen(line);
                p.drawLine(x, top, x, bottom);
            }
        }
        if (d <= 2 || x + d * bar.NumBeats < left) continue;
        p.setPen(dots);
        for (int k = 1; k <= bar.NumBeats; ++k)
            p.drawLine(x + k * d, top, x + k * d, bottom);
    }
}

} // namespace

// Higher notes get smaller y. On the full scale, note 60 in a row of 32 lies at 32 * 67 / 127 =
// 16. With the range 60 to 72, top is 74 and range is 16, so 72 lies at 4 and 60 at 28, which
// leaves a margin at both edges. A song whose HighNote is below its LowNote uses the full scale.
int NoteY(int rowTop, int rowHeight, int note, bool noteRangeOnly) {
    int top = 127, range = 127;
    const TMidiIO* io = Song().MidiIO.get();
    if (noteRangeOnly && io && io->HighNote >= io->LowNote) {
        top = io->HighNote + 2;
        range = io->HighNote - io->LowNote + 4;
    }
    return rowTop + rowHeight * (top - note) / range;
}

void PaintOverview(QPainter& p, const CopyViewLook& look, const QRect& clip, int rows) {
    TMidiIO* io = Song().MidiIO.get();
    if (!io) return;
    // Painting writes to the song here: a length of 0 is replaced by the end of the last note.
    if (io->FullStopWhen == 0) io->FullStopWhen = io->lastNoteEnd;
    p.fillRect(clip, Qt::white);
    // The product is taken in 64 bits so that a long song cannot overflow it. The negated
    // comparison also rejects a TickWidth that is not a number, before the divisions below.
    if (rows <= 0 || int64_t{io->FullStopWhen} * io->PPQN == 0 || io->BarSize == 0 ||
        !(look.TickWidth > 0))
        return;
    const int64_t leftTick = static_cast<int64_t>(clip.left() / look.TickWidth);
    const int64_t rightTick = static_cast<int64_t>((clip.right() + 1) / look.TickWidth);
    const int h = look.RowHeight;
    const QColor outline = look.FrameShown ? Qt::gray : Qt::black;
    std::vector<QLine> lines, selected;
    for (int row = 0; row < rows && row < 255; ++row) {
        const int top = row * h;
        if (top > clip.bottom() || top + h < clip.top()) continue;
        p.setPen(QPen(outline, Scaled(look.Scale, 1)));
        p.setBrush(Qt::NoBrush);
        // One pixel wider than the clip on either side, so just the horizontal edges show.
        p.drawRect(clip.left() - 1, top, clip.width() + 2, h);
        // Rows count from 0 and tracks from 1.
        const TrackEvents& data = Song().TrackInfo[size_t(row + 1)].Data;
        for (const TrackDataRec& ev : data) {
            if (ev.When > rightTick) break;
            if (ev.Ctrl == kNoteOn || ev.When < leftTick) continue;
            if (look.Show && !look.Show->Shown(ev)) continue;
            if (ev.Ctrl < kKeyPressure || ev.Ctrl == kSysEx) continue;
            const int x = RoundEven(ev.When * look.TickWidth);
            p.setPen(look.FrameShown ? QColor(Qt::gray) : KindColour(ev.Ctrl));
            p.drawLine(x, top + 1, x, top + h - 2);
        }
        lines.clear();
        selected.clear();
        // Notes come in a second pass so that they lie over the event marks. A note that begins
        // before the clip but reaches into it must be kept: one at tick 900 with length 200 is
        // drawn when the left edge is tick 1000.
        for (const TrackDataRec& ev : data) {
            if (ev.When > rightTick) break;
            if (ev.Ctrl != kNoteOn || int64_t{ev.When} + ev.NLength < leftTick) continue;
            const int y = NoteY(top, h, ev.Note, look.NoteRangeOnly);
            const QLine line(RoundEven(ev.When * look.TickWidth), y,
                             RoundEven((int64_t{ev.When} + ev.NLength) * look.TickWidth), y);
            (ev.Selected && look.BandVisible ? selected : lines).push_back(line);
        }
        p.setPen(QPen(look.FrameShown ? Qt::gray : Qt::black, Scaled(look.Scale, 2)));
        p.drawLines(lines.data(), int(lines.size()));
        p.setPen(QPen(Qt::red, Scaled(look.Scale, 2)));
        p.drawLines(selected.data(), int(selected.size()));
    }
    if (look.Bars)
        PaintBars(p, *look.Bars, clip.left(), clip.right(), 1, rows * h - 1, 7, true, 0,
                  look.Scale);
}

void PaintRuler(QPainter& p, const CopyViewLook& look, int width, int height) {
    p.fillRect(0, 0, width, height, QColor(221, 221, 221));
    p.setPen(Qt::black);
    p.drawRect(0, 0, width - 1, height - 1);
    if (!look.Bars) return;
    PaintBars(p, *look.Bars, 0, width, 0, height, 7, true, 0, look.Scale);
    QFont font = p.font();
    font.setPointSize(7);
    p.setFont(font);
    p.setPen(Qt::black);
    for (size_t i = 0; i < look.Bars->size(); ++i)
        if ((i + 1) % 5 == 0)
            p.drawText((*look.Bars)[i].XPos + 2, p.fontMetrics().ascent(),
                       QString::number(int(i + 1)));
}

void DrawFrameImage(QPainter& p, const CopyViewLook& look, const CopySelection& sel, QSize size,
                    int shift, bool shiftAllTracks) {
    const int border = Scaled(look.Scale, 2);
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // Taken off each bar's position: with Time1 480 and TickWidth 0.25 it is 120, so a bar at 240
    // is drawn at 120 in the image.
    const int frameLeft = RoundEven(sel.Time1 * look.TickWidth);
    if (look.Bars)
        PaintBars(p, *look.Bars, 0, size.width(), 0, size.height(), 7, false, frameLeft,
                  look.Scale);
    const int h = look.RowHeight;
    const int rows = sel.track2 - sel.track1 + 1;
    p.setPen(QPen(Qt::black, 2));
    for (int r = 1; r < rows; ++r)
        p.drawLine(0, r * h, size.width(), r * h);
    for (size_t k = 0; k < sel.Tracks.size(); ++k) {
        const FrameTrack& item = sel.Tracks[k];
        // An unticked track still takes up its row, since top follows from k.
        if (!item.Ticked) continue;
        const int top = int(k) * h;
        // Drum channels are never shifted, because their note numbers choose instruments and not
        // pitches. Without shiftAllTracks the shift applies to the first track of the frame alone.
        const bool shifted = shift != 0 &&
                             !IsDrumChannel(Song().TrackInfo[size_t(item.Track)].MidiChnl) &&
                             (k == 0 || shiftAllTracks);
        for (const TrackDataRec& ev : Song().TrackInfo[size_t(item.Track)].Data) {
            if (!ev.Selected) continue;
            const int x = RoundEven((ev.When - sel.Time1) * look.TickWidth);
            if (ev.Ctrl == kNoteOn) {
                // Held within the MIDI range: note 120 with a shift of 12 is drawn at 127.
                const int note = shifted ? std::clamp(ev.Note + shift, 0, 127) : ev.Note;
                const int y = NoteY(top, h, note, look.NoteRangeOnly);
                p.setPen(QPen(Qt::red, border));
                p.drawLine(x, y,
                           RoundEven((int64_t{ev.When} + ev.NLength - sel.Time1) * look.TickWidth),
                           y);
            } else if (!look.Show || look.Show->Shown(ev)) {
                p.setPen(QPen(Qt::red, Scaled(look.Scale, 1)));
                p.drawLine(x, top + 1, x, top + h - 2);
            }
        }
    }
    p.setPen(QPen(Qt::red, border));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so the rectangle is inset by half its width. The further
    // 1 is there because drawRect draws its right and bottom edges one pixel past the rectangle.
    p.drawRect(QRect(QPoint(0, 0), size)
                   .adjusted(border / 2, border / 2, -border / 2 - 1, -border / 2 - 1));
}

} // namespace tv
