/*
 * Turns millisecond-stamped input into track events and puts them into the song. UseRecording
 * picks the channels, derives one time origin, tempo factor and shift for all of them, and lets
 * ConvertChannel build each track's events. Each track is saved for undo before it is edited, and
 * the song is analysed once after the last one. The recorded lists are emptied on every normal
 * return, even when editing is refused.
 */
#include "editors/midi/recorded_events.h"

#include "core/round_even.h"
#include "core/song.h"
#include "core/time_ordered_insert.h"
#include "editors/midi/track_undo.h"
#include "platform/format.h"
#include "platform/log.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <optional>

namespace tv {
namespace {

constexpr uint8_t kRecordedNoteOff = 0x80;
constexpr int32_t kDefaultTempo = 500000;

bool EarlierTick(const TrackDataRec& a, const TrackDataRec& b) {
    return a.When < b.When;
}

int32_t TickOf(uint32_t timeMs, uint32_t t0, double msToTicks) {
    // Subtracting as doubles lets a stamp before t0 give a negative tick instead of wrapping
    // around. At 0.96 ticks per millisecond, 250 ms after t0 is tick 240.
    return RoundEven((double(timeMs) - double(t0)) * msToTicks);
}

int32_t Shifted(int32_t tick, int32_t shift) {
    // The difference is taken in 64 bits because the shift can be negative or as large as
    // INT32_MAX.
    return int32_t(std::clamp<int64_t>(int64_t{tick} - shift, 0, INT32_MAX));
}

// The tick of the channel's first note-on; none without one.
std::optional<int32_t> FirstNoteOn(const std::vector<RecordedEvent>& events, uint32_t t0,
                                   double msToTicks) {
    for (const RecordedEvent& e : events)
        if (e.Status == kNoteOn) return TickOf(e.TimeMs, t0, msToTicks);
    return std::nullopt;
}

// The start of the bar after the one that holds the last event of the target tracks.
int32_t AfterLastBar(const RecordingChoice& choice, const RecordedLists& lists) {
    const SongGlobals& song = Song();
    int32_t last = 0;
    for (int c = 0; c < 16; ++c) {
        const int track = c + 1;
        // Only channels that will really be written count, so a long track that is not a target
        // does not push the recording back.
        if (!choice.Taken[size_t(c)] || lists[size_t(c)].empty() || track > song.NumMidiTracks)
            continue;
        const TrackEvents& data = song.TrackInfo[size_t(track)].Data;
        if (!data.empty()) last = std::max(last, data.back().When);
    }
    int32_t bar = 1, beat = 1;
    song.MidiIO->GetBarBeat(last, bar, beat);
    // If the last event lies in bar 4, the result is the first tick of bar 5.
    return song.MidiIO->GetWhenFromBarBeat(double(bar) + 1, 1.0);
}

} // namespace

std::vector<RecordedLine> RecordedLines(const RecordedLists& lists) {
    std::vector<RecordedLine> lines;
    for (int c = 0; c < 16; ++c)
        if (!lists[size_t(c)].empty())
            lines.push_back({c, Format("%2d: %d", c, int(lists[size_t(c)].size()))});
    return lines;
}

TrackEvents ConvertChannel(const std::vector<RecordedEvent>& events, int channel, uint32_t t0,
                           double msToTicks, int32_t shift) {
    TrackEvents out;
    out.reserve(events.size());
    // Holds indices into out, which stay valid while it grows; sorting must therefore wait until
    // all note-offs are matched.
    std::array<std::deque<size_t>, 128> open; // unclosed note-ons of each key, earliest first
    for (const RecordedEvent& e : events) {
        const int32_t tick = TickOf(e.TimeMs, t0, msToTicks);
        const uint8_t key = e.Note & 0x7F;
        if (e.Status == kRecordedNoteOff) {
            // A note-off without an open note-on, such as for a key already held when recording
            // began, is dropped.
            if (open[key].empty()) continue;
            TrackDataRec& on = out[open[key].front()];
            open[key].pop_front();
            const int64_t end = int64_t{tick} - shift;
            // The end is measured against the start after clamping, so the part before tick 0 is
            // cut off. With shift 100, a note from tick 40 to 160 starts at 0 and gets length 60.
            on.NLength = end < 1 ? 1 : int32_t(std::clamp<int64_t>(end - on.When, 1, INT32_MAX));
            continue;
        }
        TrackDataRec ev;
        ev.When = Shifted(tick, shift);
        ev.Ctrl = e.Status;
        ev.Chnl = int8_t(channel);
        ev.Note = key;
        // A drum channel's bank select arrives with 128 added: the file keeps the sent byte.
        ev.Vel = e.Vel & 0x7F;
        // The two 7-bit data bytes form a signed bend, kept in Tempo: Vel 64 with Note 0 gives 0,
        // and 127 with 127 gives 8191.
        if (ev.Ctrl == kPitchBend) ev.Tempo = std::min(ev.Vel * 128 + ev.Note - 8192, 8191);
        // The size before the push is the index this note-on is about to get.
        if (ev.Ctrl == kNoteOn) open[key].push_back(out.size());
        out.push_back(ev);
    }
    // Two input ports feed one channel's list: their stamps need not arrive in order.
    if (!std::is_sorted(out.begin(), out.end(), EarlierTick))
        std::stable_sort(out.begin(), out.end(), EarlierTick);
    return out;
}

bool UseRecording(MidiEditModel& model, RecordedLists& lists, const RecordingChoice& choice) {
    SongGlobals& song = Song();
    // A refusal leaves taken empty, so the code falls through to emptying the lists.
    const bool mayEdit = song.MidiIO && model.MayEdit();
    std::vector<int> taken;
    for (int c = 0; c < 16 && mayEdit; ++c)
        if (choice.Taken[size_t(c)] && !lists[size_t(c)].empty()) taken.push_back(c);
    if (!taken.empty()) {
        if (song.CurrentTempo == 0) song.CurrentTempo = kDefaultTempo;
        // Tempo is in microseconds per quarter note, hence the 1000: 480 PPQN at 500000 gives 0.96
        // ticks per millisecond. A tempo of 0 had to be replaced first, as it is the divisor.
        const double msToTicks = double(song.MidiIO->PPQN) * 1000.0 / song.CurrentTempo;
        // One origin shared by all chosen channels keeps them in time with each other.
        uint32_t t0 = std::numeric_limits<uint32_t>::max();
        for (int c : taken)
            t0 = std::min(t0, lists[size_t(c)].front().TimeMs);
        std::optional<int32_t> first;
        for (int c : taken)
            if (const auto tick = FirstNoteOn(lists[size_t(c)], t0, msToTicks))
                first = first ? std::min(*first, *tick) : *tick;
        // Worked out before any track changes, so appended channels share one start. A first
        // note-on at tick 240 with a target of 1920 gives shift -1680, which moves every event
        // 1680 ticks later.
        const int32_t at = choice.Use == RecordingUse::Append
                               ? AfterLastBar(choice, lists)
                               : song.MidiIO->GetWhenFromBarBeat(double(choice.AtBar), 1.0);
        // Without a note-on every event goes to tick 0.
        const int32_t shift = first ? *first - at : INT32_MAX;
        for (int c : taken) {
            const int track = c + 1;
            if (track > song.NumMidiTracks) {
                ods("Recorded MIDI events: channel %d has no track %d; not taken", c, track);
                continue;
            }
            TrackEvents added = ConvertChannel(lists[size_t(c)], c, t0, msToTicks, shift);
            // The undo step must come before the edit, while the track still holds its old events.
            CreateUndoData(model, track);
            MidiEditModel::TrackEdit edit(model, track);
            if (!edit) continue;
            TrackEvents& data = edit.Track().Data;
            // Append and Mix both merge; they differ only in the target tick chosen above.
            if (choice.Use == RecordingUse::Replace)
                data = std::move(added);
            else
                MergeInTimeOrder(data, added);
        }
        song.MidiIO->AnalyzeTracks(0, false);
        model.Host().Views->BarRangeChanged();
        model.Host().Views->RepaintGrid();
        model.MidiChanged(true);
    }
    // Swapping with an empty vector also releases the memory, which clear() need not do.
    for (auto& list : lists)
        std::vector<RecordedEvent>().swap(list);
    return mayEdit;
}

} // namespace tv
