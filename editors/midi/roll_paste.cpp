/*
 * Turns copied events into new events for one track and puts them into the song. PasteIntoSong
 * first checks that editing is possible, makes room if asked, and then hands the list built by
 * PastedEvents to the model in a single insertion. Source ticks are counted in the source's own
 * resolution, so they are rescaled before being compared with song ticks. Undo data has to be
 * taken before a track is touched, which fixes the order of the calls.
 */
#include "editors/midi/roll_paste.h"

#include "core/song.h"
#include "editors/midi/clipboard_events.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/track_undo.h"
#include "platform/format.h"

#include <algorithm>
#include <limits>

namespace tv {
namespace {

// Held in 64 bits so that sums of ticks can be compared with it before they are narrowed to
// int32_t.
constexpr int64_t kMaxTick = std::numeric_limits<int32_t>::max();

// The When of the source's first note on, else of its first event; in song ticks.
int32_t Anchor(const TrackEvents& source, int32_t songPpqn, int32_t srcPpqn) {
    // The search follows list order, not tick order. The source must not be empty, because front()
    // is the fallback.
    const auto note = std::find_if(source.begin(), source.end(),
                                   [](const TrackDataRec& ev) { return ev.Ctrl == kNoteOn; });
    const TrackDataRec& first = note != source.end() ? *note : source.front();
    return RescaleTicks(first.When, songPpqn, srcPpqn);
}

} // namespace

std::optional<PasteSpan> SourceSpan(const TrackEvents& source, int32_t songPpqn, int32_t srcPpqn) {
    if (source.empty()) return std::nullopt;
    int32_t first = std::numeric_limits<int32_t>::max();
    int64_t end = 0;
    for (const TrackDataRec& ev : source) {
        first = std::min(first, ev.When);
        // The sum is taken in 64 bits, since a late tick plus a long length can pass the int32_t
        // range.
        end = std::max(end, int64_t{ev.When} + ev.NLength);
    }
    return PasteSpan{
        RescaleTicks(first, songPpqn, srcPpqn),
        RescaleTicks(int32_t(std::clamp<int64_t>(end, 0, kMaxTick)), songPpqn, srcPpqn)};
}

std::string PositionText(int32_t bar, int32_t beat, int32_t tick) {
    return Format("%.3d : %.3d : %.3d", bar, beat, tick);
}

std::string ShiftAmountText(int32_t ticks, int32_t ppqn, int32_t beatsPerBar) {
    if (ppqn <= 0 || beatsPerBar <= 0) return PositionText(0, 0, 0);
    // A beat here is one quarter: 2000 ticks at 480 with 4 beats per bar are 4 quarters, shown as
    // 1 bar, 0 beats and 80 ticks.
    const int32_t quarters = ticks / ppqn;
    return PositionText(quarters / beatsPerBar, quarters % beatsPerBar, ticks - quarters * ppqn);
}

int32_t StepBars(int32_t bars, bool up) {
    if (up) return bars < std::numeric_limits<int32_t>::max() ? bars + 1 : bars;
    return bars > 0 ? bars - 1 : 0;
}

TrackEvents PastedEvents(const TrackEvents& source, int32_t srcPpqn, const TMidiIO& io,
                         const PastePlan& plan) {
    TrackEvents out;
    if (source.empty() || plan.Repeats < 1) return out;
    const int32_t songPpqn = io.PPQN;
    const bool rescale = srcPpqn > 0 && srcPpqn != songPpqn;
    const int32_t anchor = Anchor(source, songPpqn, srcPpqn);
    const TrackInfoRec& ti = Song().TrackInfo[size_t(plan.Track)];
    out.reserve(source.size() * size_t(plan.Repeats));
    int64_t position = plan.Cursor;
    for (int repeat = 0; repeat < plan.Repeats; ++repeat) {
        for (const TrackDataRec& from : source) {
            TrackDataRec ev = from;
            ev.Chnl = ti.DefMidiChnl;
            ev.Trck = uint16_t(plan.Track);
            // The copy must not keep pointers that were set for the source record.
            ev.E = nullptr;
            ev.NoteOffEvent = nullptr;
            if (ev.Ctrl == kNoteOn && plan.NoteShift != 0)
                ev.Note = uint8_t(std::clamp(ev.Note + plan.NoteShift, 0, 127));
            if (rescale) {
                ev.When = RescaleTicks(ev.When, songPpqn, srcPpqn);
                ev.NLength = RescaleTicks(ev.NLength, songPpqn, srcPpqn);
            }
            // With the anchor at 480 and the cursor at 1920, an event at 720 lands on 2160. Events
            // before the anchor get offset 0 and land on the cursor itself rather than ahead of
            // it.
            const int64_t offset = std::max<int64_t>(int64_t{ev.When} - anchor, 0);
            ev.When = int32_t(std::min(offset + position, kMaxTick));
            out.push_back(ev);
        }
        int32_t bar = 1, beat = 1, tick = 0;
        io.GetBarBeatTick(out.back().When, bar, beat, tick);
        // The next repeat starts in the bar after the one where the last inserted event starts, at
        // the planned beat and tick: a last event in bar 3 puts the repeat in bar 4. The length of
        // that event plays no part.
        position = int64_t{io.GetWhenFromBarBeat(double(bar) + 1, double(plan.Beat))} + plan.Tick;
    }
    return out;
}

bool PasteIntoSong(MidiEditModel& model, const TrackEvents& source, int32_t srcPpqn,
                   const PasteRequest& request) {
    const int track = request.Track;
    if (!model.Host().Flags->HasMidiFile() || !model.MayEdit() || !model.ValidTrack(track))
        return false;
    if (request.Insert) {
        const int from = request.ShiftAllTracks ? 1 : track;
        const int to = request.ShiftAllTracks ? Song().NumMidiTracks : track;
        for (int t = from; t <= to; ++t) {
            // The destination keeps a step even when empty, so that undo empties it again.
            if (t == track && !source.empty())
                PushUndoStep(model, t);
            else
                CreateUndoData(model, t);
            model.ShiftEvents(t, request.Cursor, request.ShiftAmount);
        }
    }
    // With nothing to insert, any room made above stays, and the call still counts as done.
    if (source.empty()) {
        model.MidiChanged(true);
        return true;
    }
    // With Insert, the loop above has already pushed the destination's step; pushing here as well
    // would give one paste two steps.
    if (!request.Insert) PushUndoStep(model, track);
    const TrackEvents events = PastedEvents(source, srcPpqn, *Song().MidiIO, request);
    model.InsertEvents(track, events);
    model.MidiChanged(true);
    return true;
}

} // namespace tv
