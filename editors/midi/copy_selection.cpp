/*
 * Turns a dragged rectangle into a track and tick range, marks the events inside it through their
 * Selected flags and counts them per track. SelectionOfBand sets the range; SelectEventsInFrame
 * reads it, rewrites the flags and fills Tracks. The counting methods add up those stored numbers,
 * so they follow a change of Ticked without another pass over the song.
 */
#include "editors/midi/copy_selection.h"

#include "core/round_even.h"
#include "core/song.h"
#include "platform/format.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace tv {
namespace {

TrackEvents& DataOf(int track) {
    return Song().TrackInfo[static_cast<size_t>(track)].Data;
}

int LastTrack() {
    return std::clamp(Song().NumTracks, 0, 255);
}

} // namespace

int CopySelection::SelectedCount() const {
    return std::accumulate(Tracks.begin(), Tracks.end(), 0, [](int sum, const FrameTrack& t) {
        return t.Ticked ? sum + t.Events : sum;
    });
}

int CopySelection::SelectedNotes() const {
    return std::accumulate(Tracks.begin(), Tracks.end(), 0, [](int sum, const FrameTrack& t) {
        return t.Ticked ? sum + t.Notes : sum;
    });
}

std::string CopySelection::TrackText(size_t k) const {
    const FrameTrack& t = Tracks.at(k);
    return Format("%.2d (%d events, %d notes)", t.Track, t.Events, t.Notes);
}

// Indexes by distance from track1, so Tracks must hold one entry per track in order. Null for a
// track outside them.
const FrameTrack* CopySelection::Item(int track) const {
    const int k = track - track1;
    if (k < 0 || static_cast<size_t>(k) >= Tracks.size()) return nullptr;
    return &Tracks[static_cast<size_t>(k)];
}

std::optional<CopySelection> SelectionOfBand(const RubberBand& band, int rowHeight,
                                             double tickWidth) {
    const int width = std::abs(band.Width), height = std::abs(band.Height);
    if (width < 10 || height < rowHeight || rowHeight <= 0 || !(tickWidth > 0)) return std::nullopt;
    CopySelection sel;
    sel.track1 = band.StartY / rowHeight + 1;
    // With rows of 20 pixels, StartY 40 and Height 60 give track1 = 40 / 20 + 1 = 3 and track2 =
    // 100 / 20 = 5.
    sel.track2 = (band.StartY + height) / rowHeight;
    const int left = std::min(band.StartX, band.StartX + band.Width);
    sel.Time1 = RoundEven(left / tickWidth);
    sel.Time2 = sel.Time1 + RoundEven(width / tickWidth);
    return sel;
}

int BandHeight(int y, int startY, int rows, int rowHeight) {
    if (rowHeight <= 0) return 0;
    if (y > rows * rowHeight) return rows * rowHeight - startY;
    return RoundEven(static_cast<double>(y - startY) / rowHeight) * rowHeight;
}

int SnapToBeat(const TMidiIO& io, int x, double tickWidth) {
    if (x <= 0 || !(tickWidth > 0)) return x;
    const int32_t t = RoundEven(x / tickWidth);
    int32_t bar = 1, beat = 1, tick = 0;
    io.GetBarBeatTick(t, bar, beat, tick);
    // With t = 1000 and 40 ticks into the beat, this is the x of tick 960.
    return RoundEven((t - tick) * tickWidth);
}

void SelectEventsInFrame(CopySelection& sel, const EventKindShow& show, bool allShownEvents) {
    sel.Tracks.clear();
    const int first = std::max(sel.track1, 1), last = std::min(sel.track2, LastTrack());
    int64_t end = sel.Time2;
    for (int t = first; t <= last; ++t)
        for (TrackDataRec& ev : DataOf(t)) {
            // Writes the flag of each event, so older selections in these tracks go too. Time2
            // stays fixed here while end grows; otherwise a long note would pull in later notes.
            ev.Selected = ev.Ctrl == kNoteOn && ev.When >= sel.Time1 && ev.When < sel.Time2;
            if (ev.Selected) end = std::max(end, int64_t{ev.When} + ev.NLength);
        }
    sel.Time2 = static_cast<int32_t>(std::min<int64_t>(end, INT32_MAX));
    std::vector<FrameTrack> tracks;
    bool any = false;
    for (int t = first; t <= last; ++t) {
        FrameTrack item{t};
        for (TrackDataRec& ev : DataOf(t)) {
            // Time2 has grown by now: for a range of 0 to 960 and a note at 900 lasting 480 it is
            // 1380, so a shown controller at 1200 is taken although a note at 1000 was not.
            if (allShownEvents && ev.Ctrl != kNoteOn && ev.When >= sel.Time1 &&
                ev.When < sel.Time2 && show.Shown(ev))
                ev.Selected = true;
            if (!ev.Selected) continue;
            ++item.Events;
            if (ev.Ctrl == kNoteOn) ++item.Notes;
        }
        item.Ticked = item.Events > 0;
        any = any || item.Ticked;
        // Tracks without selected events get an entry too, which keeps Item's index right.
        tracks.push_back(item);
    }
    if (any) sel.Tracks = std::move(tracks);
}

void ClearSelectedFlags() {
    for (int t = 1; t <= LastTrack(); ++t)
        for (TrackDataRec& ev : DataOf(t))
            ev.Selected = false;
}

} // namespace tv
