/*
 * Paints a song's notes as coloured bars across an image, with numbered bar lines on top.
 * RenderAllNotes checks the song and fills the background, DrawNotes writes the notes straight
 * into the pixels, and DrawBarGrid then draws over them with a painter. Both passes divide by
 * FullStopWhen, so it must be positive before either runs.
 */
#include "player/ui/all_notes_view.h"

#include "core/track_data.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

// Red sits in the lowest byte: 0x0000FF becomes qRgb(255, 0, 0).
QRgb Rgb(uint32_t bgr) {
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Notes are many: they go straight into the pixels, clipped to the image.
class NotePixels {
public:
    explicit NotePixels(QImage& image) : image_(image), w_(image.width()), h_(image.height()) {}
    void Fill(int x0, int y0, int x1, int y1, QRgb c) { // inclusive-exclusive
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, w_), y1 = std::min(y1, h_);
        for (int y = y0; y < y1; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
            // The inner max keeps the end from falling before the start: with w_ 100, a box from
            // 120 to 130 has x1 cut to 100, and nothing is filled.
            std::fill(line + x0, line + std::max(x0, x1), c);
        }
    }

private:
    QImage& image_;
    int w_, h_;
};

// Whether track i sounds: itself, or else the first layer track on it.
bool TrackShown(const SongGlobals& song, int track) {
    const TrackInfoRec& t = song.TrackInfo[size_t(track)];
    if (t.Play && t.Active) return true;
    for (int l = song.NumMidiTracks + 1; l <= std::min(song.NumTracks, 255); ++l) {
        const TrackInfoRec& layer = song.TrackInfo[size_t(l)];
        if (layer.ParentTrack == track) return layer.Play && layer.Active;
    }
    return false;
}

void DrawNotes(QImage& image, const SongGlobals& song, const TrackColors& colors, bool rangeOnly) {
    const TMidiIO& io = *song.MidiIO;
    const int w = image.width(), h = image.height();
    const int noteHeight = h / 40;
    const int above = noteHeight / 2, below = noteHeight - above;
    int top = 127, range = 127;
    // Leaves two semitones of margin at both ends: notes 48 to 72 give top 74 and range 28, so at
    // h = 140 they lie at y = 130 and y = 10. The check also keeps range at 4 or more, so the
    // division below cannot hit zero.
    if (rangeOnly && io.HighNote >= io.LowNote) {
        top = io.HighNote + 2;
        range = top - (io.LowNote - 2);
    }
    const int64_t full = io.FullStopWhen;
    NotePixels pixels(image);
    for (int i = 1; i <= std::min(song.NumMidiTracks, 255); ++i) {
        if (!TrackShown(song, i)) continue;
        const QRgb c = Rgb(colors.Color(i));
        for (const TrackDataRec& e : song.TrackInfo[size_t(i)].Data) {
            if ((e.Ctrl & 0xF0) != kNoteOn) continue;
            // The 64-bit product keeps long songs from overflowing. With w = 600 and full = 9600,
            // a note at tick 4800 lasting 480 ticks starts at x = 300 and is 30 pixels long.
            const int x = int(w * int64_t{e.When} / full);
            const int len = int(w * int64_t{e.NLength} / full);
            const int y = (top - e.Note) * h / range;
            if (len <= 1)
                pixels.Fill(x, y, x + 1, y + 1, c);
            else if (noteHeight >= 3)
                pixels.Fill(x, y - above, x + len, y + below, c);
            else
                pixels.Fill(x, y, x + len, y + 1, c);
        }
    }
}

void DrawBarGrid(QPainter& p, const SongGlobals& song, int w, int h, int scaled1) {
    const TMidiIO& io = *song.MidiIO;
    const float pixPerQuarter = float(w - 2 * scaled1) * float(io.PPQN) / float(io.FullStopWhen);
    int beats = io.BarSize, unit = io.BeatSize > 0 ? io.BeatSize : 4;
    float ticksPerBeat = float(io.PPQN) * 4 / float(unit);
    float pixPerBeat = pixPerQuarter * 4 / float(unit);
    // With a zero or negative beat width the walk below would not reach the right edge.
    if (!(pixPerBeat > 0)) return;
    // Narrow beats thin the grid: at 3 pixels per beat a line falls on every fifth bar and a
    // number on every 25th.
    const int step = pixPerBeat >= 4 ? 1 : pixPerBeat >= 2 ? 5 : 10;
    p.setPen(QPen(Qt::gray, scaled1));
    float tick = 0, pix = 0;
    int beatInBar = 0, bar = 1;
    size_t sig = 0;
    const bool several = io.MultipleTimeSignatures;
    // Each beat moves at least a fraction of a pixel, so the walk ends at the right edge.
    for (;;) {
        tick += ticksPerBeat;
        beatInBar += 1;
        pix += pixPerBeat;
        // A signature change forces a bar line where it takes effect, because beatInBar is set to
        // the full new bar. Going from 4/4 to 3/4 at tick 1920 with 480 ticks per beat, the fourth
        // beat starts bar 2 and the next line follows three beats later.
        if (several && sig + 1 < io.TimeSignature.size() &&
            io.TimeSignature[sig + 1].When <= int32_t(std::lround(tick))) {
            ++sig;
            const TBarsBeats& s = io.TimeSignature[sig];
            beats = s.BeatsPerBar;
            unit = s.BeatLen > 0 ? s.BeatLen : 4;
            ticksPerBeat = float(io.PPQN) * 4 / float(unit);
            pixPerBeat = pixPerQuarter * 4 / float(unit);
            beatInBar = beats;
            if (!(pixPerBeat > 0)) return;
        }
        if (beatInBar < beats) continue;
        const int x = int(std::lround(pix));
        bar += 1;
        beatInBar = 0;
        if (x < 0) continue;
        if (x >= w) break;
        if (bar % step != 0) continue;
        if (bar % (5 * step) == 0 && x < w - 8) {
            p.setPen(Qt::black);
            p.drawText(QPoint(x, p.fontMetrics().ascent()), QString::number(bar));
            p.setPen(QPen(Qt::gray, scaled1));
        }
        p.drawLine(x, scaled1, x, h - scaled1 - 1);
    }
}

} // namespace

bool RenderAllNotes(QImage& image, SongGlobals& song, const TrackColors& colors,
                    const AllNotesLook& look) {
    if (!song.MidiIO) return false;
    TMidiIO& io = *song.MidiIO;
    if (io.FullStopWhen == 0) io.FullStopWhen = io.lastNoteEnd;
    if (song.NumMidiTracks == 0 || io.FullStopWhen <= 0 || io.PPQN <= 0 || io.BarSize == 0 ||
        image.isNull())
        return false;
    // NotePixels writes whole QRgb values, so the image must have 32 bits per pixel.
    if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    {
        // The block ends this painter before DrawNotes writes to the same pixels; the grid gets a
        // new one afterwards.
        QPainter p(&image);
        p.setPen(QPen(Qt::black, look.Scaled1));
        p.setBrush(look.BarBack);
        p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    }
    DrawNotes(image, song, colors, look.RangeOnly);
    QPainter p(&image);
    QFont font = p.font();
    font.setPointSize(7);
    p.setFont(font);
    DrawBarGrid(p, song, w, h, look.Scaled1);
    return true;
}

} // namespace tv
