/*
 * Carries out a shift command in stages. ApplyShift checks that the song has MIDI data, tracks and
 * a time base, collects the tracks and hands them to Delete or Move. Both settle questions and
 * limits first, then open a SongEdit as the gate, take an undo step per track and only then touch
 * its events. Finish closes a run that changed something, and the returned ShiftOutcome tells the
 * page how far the command got.
 */
#include "editors/midi/event_shift_command.h"

#include "core/midi_io.h"
#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/track_undo.h"
#include "platform/format.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tv {
namespace {

// Event ticks are 32-bit while amounts are 64-bit, so the bound is held in 64 bits and compared
// before any tick is narrowed.
constexpr int64_t kLastTick = std::numeric_limits<int32_t>::max();

// The number indexes TrackInfo directly, so pass only tracks that ShiftTracks returned.
TrackEvents& EventsOf(int track) {
    return Song().TrackInfo[size_t(track)].Data;
}

// The end of a changing command: analysis of all tracks, the change flag, the views.
void Finish(MidiEditModel& model, const std::vector<int>& changed) {
    // Comes before the view calls, so that they draw from tracks already analysed.
    Song().MidiIO->AnalyzeTracks(0, false);
    model.MidiChanged(true);
    for (const int t : changed)
        model.Host().Views->RowsChanged(t, -1);
    model.Host().Views->BarRangeChanged();
    model.Host().Views->RepaintRoll();
}

ShiftOutcome Delete(MidiEditModel& model, const ShiftCommand& c, const std::vector<int>& tracks) {
    ShiftOutcome out;
    // Asked before the edit gate, so a "No" returns with no undo step and no event touched.
    if (c.Range == ShiftRange::All && c.AllTracks &&
        MessageDlg("Are you sure you want to delete ALL events from ALL tracks?",
                   DlgType::Confirmation, mbYes | mbNo) != mrYes) {
        out.Status = ShiftOutcome::Status::Cancelled;
        return out;
    }
    MidiEditModel::SongEdit edit(model);
    if (!edit) {
        out.Status = ShiftOutcome::Status::Refused;
        return out;
    }
    const int32_t limit = ShiftLimitTick(c);
    for (const int t : tracks) {
        TrackEvents& data = EventsOf(t);
        // The span holds indices, not iterators; it must be computed anew for each track, as the
        // same limit falls at a different index in each.
        const EventSpan span = DeletedSpan(data, c.Range, limit);
        // Only a track that loses events gets an undo step.
        if (span.Empty() || !CreateUndoData(model, t)) continue;
        out.Changed.push_back(t);
        out.Deleted += int64_t(span.Last - span.First);
        data.erase(data.begin() + ptrdiff_t(span.First), data.begin() + ptrdiff_t(span.Last));
    }
    out.Status = ShiftOutcome::Status::Done;
    // A delete that finds no events still ends as Done and reports 0, but leaves the change flag
    // and the views alone.
    if (out.Deleted > 0) Finish(model, out.Changed);
    StatusText(Format("Deleted %lld events", static_cast<long long>(out.Deleted)), 0);
    return out;
}

ShiftOutcome Move(MidiEditModel& model, const ShiftCommand& c, const std::vector<int>& tracks) {
    ShiftOutcome out;
    const TMidiIO& io = *Song().MidiIO;
    const ShiftMeasure m = MeasureOf(io.PPQN, io.BarSize, io.BeatSize);
    int64_t amount = AmountTicks(c.Amount, m);
    if (amount == 0) return out;
    const int32_t limit = ShiftLimitTick(c);
    // The cut uses the earliest candidate of all the tracks, so that they all move by one amount
    // and stay aligned. With 1920 ticks a bar, a move of 5760 and the earliest candidate at 4000,
    // two whole bars fit and the amount becomes 3840.
    if (c.ToStart) {
        std::optional<int32_t> earliest;
        for (const int t : tracks)
            if (const auto at = StartCandidate(EventsOf(t), c.Range, limit))
                earliest = std::min(earliest.value_or(*at), *at);
        if (earliest)
            if (const std::optional<CutAmount> cut =
                    CutTowardsStart(*earliest, amount, m.BarTicks)) {
                out.CutTo = ShiftAmount{cut->Bars, 0, 0};
                amount = cut->Amount;
            }
        // A cut can leave 0 bars. The status then stays Nothing, but CutTo is set, so the page can
        // still show the shortened amount.
        if (amount == 0) return out;
        // The sign turns only after the cut, which works on a positive amount.
        amount = -amount;
    }
    out.Amount = amount;
    const ShiftMove move{c.Range, limit, amount, c.HandleOld, c.Replace};
    // All tracks are checked before the first one changes, so an overflow in the last track leaves
    // the others unmoved too.
    for (const int t : tracks) {
        const std::optional<int64_t> latest = LatestMovedTick(EventsOf(t), move);
        if (latest && *latest > kLastTick) {
            MessageDlg(Format("The events cannot be moved: they would lie beyond the last "
                              "possible tick (%lld).",
                              static_cast<long long>(kLastTick)),
                       DlgType::Error, mbOK);
            out.Status = ShiftOutcome::Status::Overflow;
            return out;
        }
    }
    MidiEditModel::SongEdit edit(model);
    if (!edit) {
        out.Status = ShiftOutcome::Status::Refused;
        return out;
    }
    // A track whose undo step fails is left out of Changed and therefore not moved.
    for (const int t : tracks)
        if (CreateUndoData(model, t)) out.Changed.push_back(t);
    for (const int t : out.Changed)
        MoveTrackEvents(EventsOf(t), move);
    // The play range follows by the amount after the cut, whichever events c.Range selects.
    SongGlobals& song = Song();
    song.PlayRangeStart = MovedRangeTick(song.PlayRangeStart, amount);
    song.PlayRangeStop = MovedRangeTick(song.PlayRangeStop, amount);
    out.Status = ShiftOutcome::Status::Done;
    Finish(model, out.Changed);
    return out;
}

} // namespace

// Track numbers start at 1 and stop at 255. An invalid edit track gives an empty list, which
// ApplyShift reports as Nothing.
std::vector<int> ShiftTracks(const MidiEditModel& model, const ShiftCommand& c) {
    std::vector<int> tracks;
    if (c.AllTracks) {
        for (int t = 1; t <= std::min(Song().NumMidiTracks, 255); ++t)
            tracks.push_back(t);
    } else if (model.ValidTrack(c.EditTrack)) {
        tracks.push_back(c.EditTrack);
    }
    return tracks;
}

int32_t ShiftLimitTick(const ShiftCommand& c) {
    const TMidiIO& io = *Song().MidiIO;
    // Clamping comes before the cast, because a bar of -1 would otherwise wrap to 65535.
    // LimitTicks is added as it is.
    return io.GetWhenFromBarBeat(uint16_t(std::clamp(c.LimitBar, 0, 65535)),
                                 uint16_t(std::clamp(c.LimitBeat, 0, 65535))) +
           c.LimitTicks;
}

// Move and Delete use MidiIO and its time base without checking again, so these guards must stay
// ahead of both.
ShiftOutcome ApplyShift(MidiEditModel& model, const ShiftCommand& c) {
    const SongGlobals& song = Song();
    if (!song.MidiIO || song.NumMidiTracks <= 0 || song.MidiIO->PPQN <= 0 ||
        song.MidiIO->BarSize == 0)
        return {};
    const std::vector<int> tracks = ShiftTracks(model, c);
    if (tracks.empty()) return {};
    return c.Move ? Move(model, c, tracks) : Delete(model, c, tracks);
}

} // namespace tv
