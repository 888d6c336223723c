// Building the beat-time table: the beat grid from the time signatures, then the times from
// track 1's tempo map; and the lookups over it.
#include "player/beat_time_table.h"

#include "core/track_data.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace tv {
namespace {

struct TempoPoint {
    int32_t Tick;
    int32_t MicrosPerQuarter;
};

// Beat length in ticks of a note value (4 = quarter); never 0, so the grid always advances.
int32_t BeatTicks(int32_t ppqn, int noteValue) {
    if (noteValue <= 0) noteValue = 4;
    // With 480 ticks per quarter, an eighth (8) gives 480 * 4 / 8 = 240 ticks.
    const auto ticks = static_cast<int32_t>(std::nearbyint(double(ppqn) * 4.0 / noteValue));
    return std::max<int32_t>(ticks, 1);
}

// Track 1's Set Tempo events; (0, currentTempo) when it has none. Tempi of 0 and below are
// skipped, as the render skips them.
std::vector<TempoPoint> TempoMap(const SongGlobals& song) {
    std::vector<TempoPoint> map;
    for (const TrackDataRec& ev : song.TrackInfo[1].Data)
        if (ev.Ctrl == kMeta && ev.Note == 0x51 && ev.Tempo > 0) map.push_back({ev.When, ev.Tempo});
    // The map must not be empty, because ComputeTimes reads its first entry unconditionally.
    if (map.empty()) map.push_back({0, song.CurrentTempo});
    return map;
}

// Writes one entry per beat from tick 0 up to the first beat past FullStopWhen. With 480-tick
// beats and a stop at 1000 the entries start at 0, 480, 960 and 1440. The loop body runs at least
// once, so the table gets two entries or more. Times stay 0 until ComputeTimes fills them.
void BuildBeatGrid(TMidiIO& io, TimeEventArray& table) {
    const int64_t stop = io.FullStopWhen;
    int beatsPerBar = std::max<int>(io.BarSize, 1);
    int32_t beatLen = BeatTicks(io.PPQN, io.BeatSize);
    int bar = 1, inBar = 0;
    uint16_t beatNr = 0;
    // 64 bits wide so that adding a beat near INT32_MAX cannot overflow; the stored tick is
    // clamped and the loop ends there.
    int64_t tick = 0;
    size_t sig = 0;
    const size_t lastSig = io.TimeSignature.empty() ? 0 : io.TimeSignature.size() - 1;
    table.push_back({0, 0, 1, 1, 0});
    do {
        ++beatNr;
        ++inBar;
        tick += beatLen;
        // A signature change cuts the running beat short and starts a new bar at its own tick.
        // With 480-tick beats, a change at 700 turns the beat due at 960 into one at 700. Setting
        // inBar to the full bar makes the test below advance the bar and restart at beat 1.
        if (io.MultipleTimeSignatures && sig < lastSig && io.TimeSignature[sig + 1].When <= tick) {
            const TBarsBeats& next = io.TimeSignature[++sig];
            beatsPerBar = std::max<int>(next.BeatsPerBar, 1);
            beatLen = BeatTicks(io.PPQN, next.BeatLen);
            inBar = beatsPerBar;
            tick = next.When;
        }
        if (inBar == beatsPerBar) {
            ++bar;
            inBar = 0;
        }
        table.push_back({static_cast<int32_t>(std::min<int64_t>(tick, INT32_MAX)), 0,
                         static_cast<uint16_t>(bar), static_cast<uint16_t>(inBar + 1), beatNr});
    } while (stop >= tick && tick < INT32_MAX);
}

// Seconds of every entry: spans between tempo changes at the tempo in force, in 32-bit floats.
// A change exactly on a beat counts for the following beats only.
void ComputeTimes(const std::vector<TempoPoint>& map, int32_t ppqn, float speedFactor,
                  TimeEventArray& table) {
    const float divisor = float(ppqn) * speedFactor;
    auto perTick = [divisor](int32_t micros) { return float(micros) * 1e-6f / divisor; };
    // The first tempo applies from tick 0, whatever its own tick; later ones take over in the
    // loop.
    float spt = perTick(map[0].MicrosPerQuarter);
    size_t change = 1;
    float time = 0;
    int32_t reached = 0;
    for (size_t i = 1; i < table.size(); ++i) {
        const int32_t beat = table[i].Start;
        // Splits the span at each tempo change before the beat. At 480 ticks per quarter and speed
        // 1, with 500000 changing to 250000 at tick 720, beat 480 is at 0.5 s and beat 960 at 0.5
        // + 0.25 + 0.125 = 0.875 s.
        for (; change < map.size() && map[change].Tick < beat; ++change) {
            time += float(map[change].Tick - reached) * spt;
            reached = map[change].Tick;
            spt = perTick(map[change].MicrosPerQuarter);
        }
        time += float(beat - reached) * spt;
        reached = beat;
        table[i].AbsTime = time;
    }
}

} // namespace

float TimeOfTick(const TimeEventArray& table, int32_t tick) {
    if (table.empty() || tick <= table.front().Start) return 0;
    auto after = std::upper_bound(table.begin(), table.end(), tick,
                                  [](int32_t t, const TimeEventRec& e) { return t < e.Start; });
    if (after == table.end()) return table.back().AbsTime;
    const TimeEventRec& a = *(after - 1);
    const TimeEventRec& b = *after;
    // Linear between the two beats around tick: 600 between 480 (0.5 s) and 960 (1.0 s) gives
    // 0.625 s. The divisor is above 0, since a starts at or before tick and b after it.
    return a.AbsTime + float(tick - a.Start) / float(b.Start - a.Start) * (b.AbsTime - a.AbsTime);
}

int BeatAtOrAfterTime(const TimeEventArray& table, float seconds) {
    auto it = std::lower_bound(table.begin(), table.end(), seconds,
                               [](const TimeEventRec& e, float t) { return e.AbsTime < t; });
    return it == table.end() ? -1 : int(it - table.begin());
}

int BeatAtOrAfterTick(const TimeEventArray& table, int32_t tick) {
    auto it = std::lower_bound(table.begin(), table.end(), tick,
                               [](const TimeEventRec& e, int32_t t) { return e.Start < t; });
    return it == table.end() ? -1 : int(it - table.begin());
}

int BeatContainingTime(const TimeEventArray& table, float seconds) {
    auto after = std::upper_bound(table.begin(), table.end(), seconds,
                                  [](float t, const TimeEventRec& e) { return t < e.AbsTime; });
    // No beat contains a time before the first entry, nor one at or past the last, which has no
    // following beat to close it.
    if (after == table.begin() || after == table.end()) return -1;
    return int(after - table.begin()) - 1;
}

// Rebuilds the table from the song. The stop tick is first set to the last note's end, which
// bounds the grid, and at the end moved to the last beat's start. The caller must make sure that
// MidiIO is set. A song without events succeeds with an empty table.
bool BeatTimeTable::GetNewData(SongGlobals& song, float speedFactor) {
    TMidiIO& io = *song.MidiIO;
    io.FullStopWhen = io.lastNoteEnd;
    startAbsTime_ = stopAbsTime_ = 0;
    table_.clear();
    size_t events = 0;
    for (int t = 1; t <= std::min(song.NumMidiTracks, 255); ++t)
        events += song.TrackInfo[size_t(t)].Data.size();
    if (events == 0) {
        lastBeatIndex_ = -1;
        return true;
    }
    try {
        // The event count is only a first guess at the number of beats; the table grows past it if
        // needed and is trimmed afterwards.
        table_.reserve(events);
        BuildBeatGrid(io, table_);
        ComputeTimes(TempoMap(song), std::max(io.PPQN, 1), speedFactor > 0 ? speedFactor : 1.0f,
                     table_);
    } catch (const std::bad_alloc&) {
        // Drops a half-built table, so the next GetTimeArray tries the build again.
        table_ = {};
        MessageDlg("Cannot compute time array - out of memory", DlgType::Error, mbOK);
        return false;
    }
    table_.shrink_to_fit();
    io.FullStopWhen = table_.back().Start;
    return true;
}

void BeatTimeTable::UpdateRangeTimes(const SongGlobals& song) {
    startAbsTime_ = TimeOfTick(table_, song.PlayRangeStart);
    // A stop of 0 or below means the end of the table; back() needs a table that is not empty,
    // which GetTimeArray checks first.
    stopAbsTime_ =
        song.PlayRangeStop > 0 ? TimeOfTick(table_, song.PlayRangeStop) : table_.back().AbsTime;
}

int BeatTimeTable::GetTimeArray(SongGlobals& song, float speedFactor) {
    if (!song.MidiIO) return -1;
    // Builds only when the table is empty, so speedFactor has no effect while one exists. A failed
    // build returns 0, while a song without MidiIO or events returns -1.
    if (table_.empty() && !GetNewData(song, speedFactor)) return 0;
    if (table_.empty()) return lastBeatIndex_ = -1;
    lastBeatIndex_ = int(table_.size()) - 1;
    UpdateRangeTimes(song);
    return lastBeatIndex_;
}

float BeatTimeTable::GetStartAbsTime(SongGlobals& song, float speedFactor) {
    // The second test catches a failed build, which returns 0 and leaves the table empty.
    return GetTimeArray(song, speedFactor) < 0 || table_.empty() ? 0 : startAbsTime_;
}

float BeatTimeTable::GetStopAbsTime(SongGlobals& song, float speedFactor) {
    return GetTimeArray(song, speedFactor) < 0 || table_.empty() ? 0 : stopAbsTime_;
}

} // namespace tv
