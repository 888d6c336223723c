/*
 * Keeps the playback range in two forms: ticks in the song (PlayRangeStart, PlayRangeStop) and
 * bar, beat and tick fields in Edits. The carry methods only adjust fields, and EdBarRangeChange
 * turns them into ticks and refreshes the time table; markers and drags start from ticks instead.
 * A stop tick of 0 counts as the end of the song. GetSongLengthSec fits the field limits to the
 * table's last beat, and NoUpdate holds EdBarRangeChange off meanwhile. The free functions near
 * the end build texts and convert between ticks and pixels.
 */
#include "player/play_range.h"

#include "core/round_even.h"
#include "platform/format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace tv {
namespace {

int Clamp(int v, int lo, int hi) {
    // When hi lies below lo the result is lo; std::clamp would be undefined there.
    return std::max(lo, std::min(v, std::max(lo, hi)));
}

bool ContainsNoCase(const std::string& text, const char* word) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Only the text is lowered, so word must be given in lower case.
    return lower.find(word) != std::string::npos;
}

} // namespace

bool PlayRange::Ready() const {
    const TMidiIO* io = song_.MidiIO.get();
    return io && song_.SongLengthSec != 0 && Speed != 0 && song_.NumTracks != 0 &&
           io->BarSize != 0 && io->PPQN != 0 && io->FullStopWhen != 0;
}

int PlayRange::BeatsPerBar(int bar) const {
    // Without MIDI data a bar counts as 4 beats. A count of 0 or less becomes 1, which keeps the
    // beat maxima at 2 or more.
    const int n = song_.MidiIO ? song_.MidiIO->GetBeatsPerBar(bar) : 4;
    return n > 0 ? n : 1;
}

int32_t PlayRange::TickOf(int bar, int beat) const {
    if (!song_.MidiIO) return 0;
    // Clamped before the cast, since a negative bar would otherwise wrap to a large 16-bit number.
    return song_.MidiIO->GetWhenFromBarBeat(uint16_t(Clamp(bar, 0, 65535)),
                                            uint16_t(Clamp(beat, 0, 65535)));
}

int32_t PlayRange::GetLastBeatTime() const {
    return TickOf(Edits.StopBarMax, Edits.FinalBeat);
}

bool PlayRange::StopAtEnd() const {
    // The stored tick decides first: 0 is the end and a negative stop is not. For a positive stop,
    // MarkerMode says whether the chosen marker or the edit fields decide.
    if (song_.PlayRangeStop == 0) return true;
    if (song_.PlayRangeStop < 0) return false;
    if (MarkerMode) return StopMarker <= 0;
    return Edits.StopBar == Edits.StopBarMax && Edits.StopBeat == Edits.FinalBeat;
}

void PlayRange::UpdateBeatMaxima() {
    // The maximum is one more than the bar holds. That extra value is the carry position: in a bar
    // of 4 beats, reaching 5 moves on to the next bar.
    Edits.StartBeatMax = BeatsPerBar(Edits.StartBar) + 1;
    Edits.StopBeatMax = BeatsPerBar(Edits.StopBar) + 1;
}

void PlayRange::UpdateRangeTimes() {
    table_.GetTimeArray(song_, Speed);
}

float PlayRange::GetSongLengthSec(bool getNew) {
    const TMidiIO* io = song_.MidiIO.get();
    if (!io || Speed == 0 || song_.NumTracks == 0 || io->BarSize == 0 || io->PPQN == 0) return 0;
    // Must be asked before the limits change. A stop on the old end is recognised only against the
    // old StopBarMax and FinalBeat, and it then follows the new end below.
    const bool atEnd = StopAtEnd();
    if (getNew) table_.Clear();
    if (table_.GetTimeArray(song_, Speed) < 0 || table_.Entries().empty()) return 0;
    const TimeEventRec& last = table_.Entries().back();
    song_.MidiIO->FullStopWhen = last.Start;
    // Saved and put back instead of simply cleared, because SetDefaultBarBeatRanges calls this
    // with NoUpdate already true.
    const bool noUpdate = NoUpdate;
    NoUpdate = true;
    RangeEdits& e = Edits;
    // Bars beyond a shortened song are pulled back to its last bar; bars inside it stay.
    e.StartBar = std::min<int>(e.StartBar, last.Bar);
    e.StartBarMax = last.Bar;
    e.StopBarMin = std::min<int>(e.StopBarMin, last.Bar);
    e.StopBar = std::min<int>(e.StopBar, last.Bar);
    e.StopBarMax = last.Bar;
    e.FinalBeat = last.Beat;
    if (atEnd) {
        e.StopBar = last.Bar;
        e.StopBeat = last.Beat;
    }
    NoUpdate = noUpdate;
    return last.AbsTime;
}

void PlayRange::SetDefaultBarBeatRanges(bool fileLoading) {
    NoUpdate = true;
    RangeEdits& e = Edits;
    e.StartBar = e.StartBeat = 1;
    e.StartTicks = e.StopTicks = 0;
    e.StartBeatMax = BeatsPerBar(1) + 1;
    e.FinalBeat = song_.MidiIO ? song_.MidiIO->BarSize : 4;
    e.StopBar = e.StopBarMax;
    e.StopBeatMax = BeatsPerBar(e.StopBar) + 1;
    e.StopBeat = e.StopBeatMax - 1;
    if (song_.MidiIO) e.TicksMax = song_.MidiIO->PPQN;
    if (!fileLoading) song_.SongLengthSec = GetSongLengthSec(false);
    NoUpdate = false;
    // The length call above may have changed FinalBeat, so the stop beat is set once more.
    e.StopBeat = e.FinalBeat;
    // Called for the limits it sets in Edits, as EdBarRangeChange may return before it gets that
    // far.
    GetStartStopFromBarsBeatsTicks();
    // NoUpdate must be false by now, or this would return without storing the ticks.
    EdBarRangeChange();
}

// Besides returning the ticks, this updates the limits and may move StartBar; it does not write
// the song's range.
std::pair<int32_t, int32_t> PlayRange::GetStartStopFromBarsBeatsTicks() {
    RangeEdits& e = Edits;
    // Start and stop limit each other so that a bar lies between them: a stop at bar 9 lets the
    // start go up to 8, and a start at bar 3 gives the stop a minimum of 4.
    e.StartBarMax = std::max(1, e.StopBar - 1);
    e.StopBarMin = e.StopBarMax > e.StartBar ? e.StartBar + 1 : e.StopBarMax;
    e.StartBar = Clamp(e.StartBar, 1, e.StartBarMax);
    const int32_t start = TickOf(e.StartBar, e.StartBeat) + e.StartTicks;
    // In the last bar, a stop beat beyond FinalBeat is pulled back to it. The stop ticks are added
    // either way.
    const bool beforeEnd = e.StopBar < e.StopBarMax || e.StopBeat < e.FinalBeat;
    const int32_t stop = beforeEnd ? TickOf(e.StopBar, e.StopBeat) + e.StopTicks
                                   : TickOf(e.StopBarMax, e.FinalBeat) + e.StopTicks;
    return {start, stop};
}

// Stores the ticks of the fields as they stand, without the clamping of StartBar or the pull back
// to FinalBeat that GetStartStopFromBarsBeatsTicks does.
void PlayRange::SetStartStopFromBarsBeatsTicks() {
    RangeEdits& e = Edits;
    song_.PlayRangeStart = TickOf(e.StartBar, e.StartBeat) + e.StartTicks;
    song_.PlayRangeStop = TickOf(e.StopBar, e.StopBeat) + e.StopTicks;
    e.StartBarMax = std::max(1, e.StopBar - 1);
    e.StopBarMin = std::min(e.StartBar + 1, e.StopBarMax);
}

void PlayRange::SetStartStopFromMarkers() {
    // Item 0, an item outside the list and an empty slot all give tick 0, which for the stop means
    // the end of the song.
    const auto tickOf = [this](int item) {
        return item > 0 && size_t(item) < song_.Markers.size() && song_.Markers[size_t(item)]
                   ? song_.Markers[size_t(item)]->When
                   : 0;
    };
    song_.PlayRangeStart = tickOf(StartMarker);
    song_.PlayRangeStop = tickOf(StopMarker);
}

std::optional<std::pair<int32_t, int32_t>> PlayRange::EdBarRangeChange() {
    if (song_.SongLengthSec == 0 || Speed == 0 || NoUpdate || !song_.MidiIO ||
        song_.MidiIO->FullStopWhen == 0)
        return std::nullopt;
    const std::pair<int32_t, int32_t> range = GetStartStopFromBarsBeatsTicks();
    // Kept for marker mode, where the fields may be edited but must not move the range. The table
    // is first computed for the fields, then again for the restored marker range.
    const int32_t oldStart = song_.PlayRangeStart, oldStop = song_.PlayRangeStop;
    song_.PlayRangeStart = range.first;
    song_.PlayRangeStop = range.second;
    if (table_.GetTimeArray(song_, Speed) < 0) return std::nullopt;
    if (MarkerMode) {
        song_.PlayRangeStart = oldStart;
        song_.PlayRangeStop = oldStop;
        UpdateRangeTimes();
    }
    // The start bar may have been clamped, and another bar can have another number of beats.
    UpdateBeatMaxima();
    return range;
}

// ---- Carries ----------------------------------------------------------------------------

void PlayRange::StartBeatChanged(int value) {
    RangeEdits& e = Edits;
    e.StartBeat = value;
    // In a bar of 4 beats, beat 5 of bar 2 becomes beat 1 of bar 3. At StartBarMax the bar stays
    // and the beat still returns to 1.
    if (value >= e.StartBeatMax) {
        e.StartBar = Clamp(e.StartBar + 1, 1, e.StartBarMax);
        e.StartBeat = 1;
    } else if (value <= 0) {
        if (e.StartBar <= 1) {
            e.StartBeat = 1;
        } else {
            e.StartBar -= 1;
            // Read after the bar has moved, because it is the earlier bar's length that counts:
            // beat 0 of bar 3 becomes the last beat of bar 2.
            e.StartBeat = BeatsPerBar(e.StartBar);
        }
    }
    UpdateBeatMaxima();
}

// Works like StartBeatChanged, except that a carry holds the stop bar between StopBarMin and
// StopBarMax.
void PlayRange::StopBeatChanged(int value) {
    RangeEdits& e = Edits;
    e.StopBeat = value;
    if (value >= e.StopBeatMax) {
        e.StopBar = Clamp(e.StopBar + 1, e.StopBarMin, e.StopBarMax);
        e.StopBeat = 1;
    } else if (value <= 0) {
        if (e.StopBar <= 1) {
            e.StopBeat = 1;
        } else {
            e.StopBar = Clamp(e.StopBar - 1, e.StopBarMin, e.StopBarMax);
            e.StopBeat = BeatsPerBar(e.StopBar);
        }
    }
    UpdateBeatMaxima();
}

namespace {

// A tick edit reached its carry value: one beat on (or back) with the ticks at 0 (or
// PPQN - 1). beatsPerBar gives the beats of a bar.
template <typename BeatsPerBar>
void CarryTicks(int& bar, int& beat, int& ticks, int value, int beatMax, int ticksMax, int barMin,
                int barMax, BeatsPerBar beatsPerBar) {
    // With 480 ticks to a beat, 480 becomes tick 0 of the next beat, and -1 becomes tick 479 of
    // the one before.
    ticks = value;
    if (value >= ticksMax) {
        // beatMax is the carry position, so beatMax - 1 is the last real beat of the bar.
        if (beat < beatMax - 1) {
            ++beat;
        } else {
            beat = 1;
            bar = Clamp(bar + 1, barMin, barMax);
        }
        ticks = 0;
    } else if (value <= -1) {
        if (beat <= 1) {
            if (bar > 1) bar = Clamp(bar - 1, barMin, barMax);
            beat = beatsPerBar(bar);
        } else {
            --beat;
        }
        ticks = ticksMax - 1;
    }
}

} // namespace

void PlayRange::StartTicksChanged(int value) {
    RangeEdits& e = Edits;
    CarryTicks(e.StartBar, e.StartBeat, e.StartTicks, value, e.StartBeatMax, e.TicksMax, 1,
               e.StartBarMax, [this](int bar) { return BeatsPerBar(bar); });
    UpdateBeatMaxima();
}

void PlayRange::StopTicksChanged(int value) {
    RangeEdits& e = Edits;
    CarryTicks(e.StopBar, e.StopBeat, e.StopTicks, value, e.StopBeatMax, e.TicksMax, e.StopBarMin,
               e.StopBarMax, [this](int bar) { return BeatsPerBar(bar); });
    UpdateBeatMaxima();
}

// ---- Markers ----------------------------------------------------------------------------

bool PlayRange::StartMarkerChosen(int item) {
    if (song_.SongLengthSec == 0 || item < 0 || size_t(item) >= song_.Markers.size() ||
        !song_.Markers[size_t(item)])
        return false;
    StartMarker = item;
    song_.PlayRangeStart = song_.Markers[size_t(item)]->When;
    UpdateRangeTimes();
    return true;
}

void PlayRange::StopMarkerChosen(int item) {
    if (song_.SongLengthSec == 0) return;
    int32_t t = 0;
    if (item > 0 && size_t(item) < song_.Markers.size() && song_.Markers[size_t(item)])
        t = song_.Markers[size_t(item)]->When;
    else
        item = 0;
    // A stop must lie after the start. With the start at tick 960, a marker at 960 or earlier is
    // replaced by item 0, the end of the song.
    if (t <= song_.PlayRangeStart) {
        item = 0;
        t = 0;
    }
    StopMarker = item;
    song_.PlayRangeStop = t;
    UpdateRangeTimes();
}

std::pair<int, int> LoopMarkerIndices(const SongGlobals& song) {
    int start = -1, end = -1;
    for (size_t i = 0; i < song.Markers.size(); ++i) {
        if (!song.Markers[i]) continue;
        // The loop does not stop at a match, so the last marker holding a word wins, and one
        // marker may serve as both.
        if (ContainsNoCase(song.Markers[i]->Txt, "loopstart")) start = int(i);
        if (ContainsNoCase(song.Markers[i]->Txt, "loopend")) end = int(i);
    }
    return {start, end};
}

std::optional<int> PlayRange::ApplyLoopMarkers() {
    const auto [start, end] = LoopMarkerIndices(song_);
    // Both markers are needed; one alone leaves the range untouched.
    if (start < 0 || end < 0) return std::nullopt;
    StartMarker = start;
    song_.PlayRangeStart = song_.Markers[size_t(start)]->When;
    song_.PlayRangeStop = song_.Markers[size_t(end)]->When;
    UpdateRangeTimes();
    return start;
}

// ---- Dragging ---------------------------------------------------------------------------

std::optional<SnappedBeat> PlayRange::Snapped(int index) {
    if (index < 0) return std::nullopt;
    const TimeEventRec& e = table_.Entries()[size_t(index)];
    // The entry is copied out because the caller goes on to refresh the table, which could
    // invalidate a reference into it.
    return SnappedBeat{e.Bar, e.Beat, e.Start, e.AbsTime};
}

void PlayRange::TakeStartBeat(const SnappedBeat& beat) {
    song_.PlayRangeStart = beat.Tick;
    UpdateRangeTimes();
    // The tick is already taken, but a bar past the limit leaves the fields where they were;
    // FinishDrag later sets the tick from the fields again.
    if (beat.Bar > Edits.StartBarMax) return;
    Edits.StartBar = beat.Bar;
    Edits.StartBeat = beat.Beat;
    UpdateBeatMaxima();
}

void PlayRange::TakeStopBeat(const SnappedBeat& beat) {
    song_.PlayRangeStop = beat.Tick;
    UpdateRangeTimes();
    // The bar goes first, since StopBeatMax depends on its length. A beat that does not fit the
    // clamped bar is then left out.
    Edits.StopBar = Clamp(beat.Bar, Edits.StopBarMin, Edits.StopBarMax);
    UpdateBeatMaxima();
    if (beat.Beat < Edits.StopBeatMax) Edits.StopBeat = beat.Beat;
}

// The four snap methods share one path: refresh the table, find the beat at or after the position,
// and take it. If the table fails or no beat is found, the range stays as it was.
std::optional<SnappedBeat> PlayRange::SnapStartToTime(float seconds) {
    if (table_.GetTimeArray(song_, Speed) < 0) return std::nullopt;
    auto beat = Snapped(BeatAtOrAfterTime(table_.Entries(), seconds));
    if (beat) TakeStartBeat(*beat);
    return beat;
}

std::optional<SnappedBeat> PlayRange::SnapStartToTick(int32_t tick) {
    if (table_.GetTimeArray(song_, Speed) < 0) return std::nullopt;
    auto beat = Snapped(BeatAtOrAfterTick(table_.Entries(), tick));
    if (beat) TakeStartBeat(*beat);
    return beat;
}

std::optional<SnappedBeat> PlayRange::SnapStopToTime(float seconds) {
    if (table_.GetTimeArray(song_, Speed) < 0) return std::nullopt;
    auto beat = Snapped(BeatAtOrAfterTime(table_.Entries(), seconds));
    if (beat) TakeStopBeat(*beat);
    return beat;
}

std::optional<SnappedBeat> PlayRange::SnapStopToTick(int32_t tick) {
    if (table_.GetTimeArray(song_, Speed) < 0) return std::nullopt;
    auto beat = Snapped(BeatAtOrAfterTick(table_.Entries(), tick));
    if (beat) TakeStopBeat(*beat);
    return beat;
}

void PlayRange::FinishDrag() {
    const bool beforeEnd = Edits.StopBar < Edits.StopBarMax || Edits.StopBeat < Edits.FinalBeat;
    // A stop on the last beat is given as 0 while the table is rebuilt;
    // SetStartStopFromBarsBeatsTicks then stores the tick of the fields.
    song_.PlayRangeStop = beforeEnd ? TickOf(Edits.StopBar, Edits.StopBeat) : 0;
    table_.Clear();
    table_.GetTimeArray(song_, Speed);
    SetStartStopFromBarsBeatsTicks();
    // A range that is empty or reversed gets its stop moved to the song's last beat, and
    // EdBarRangeChange works the ticks out again from the fields.
    if (song_.PlayRangeStart >= song_.PlayRangeStop) {
        Edits.StopBar = Edits.StopBarMax;
        Edits.StopBeat = Edits.FinalBeat;
        song_.PlayRangeStop = 0;
        EdBarRangeChange();
    }
    UpdateRangeTimes();
}

// ---- Texts ------------------------------------------------------------------------------

std::string MinSecText(float seconds) {
    // Rounded before the split, so 119.6 seconds reads 2:00 and not 1:60.
    const int s = RoundEven(seconds);
    return Format("%d:%.2d m:s", s / 60, s % 60);
}

std::string RangeTimesText(float startSec, float stopSec, float songSec) {
    // Both percentages divide by the song length, so a length of 0 gives no text.
    if (songSec == 0) return {};
    const int a = RoundEven(startSec), b = RoundEven(stopSec);
    return Format("Range (time): %.2f%%, %d:%.2d - %.2f%%, %d:%.2d",
                  double(startSec / songSec * 100), a / 60, a % 60, double(stopSec / songSec * 100),
                  b / 60, b % 60);
}

std::string MarkerItemText(const TMarker& marker, int item, bool stopList, int bar, int beat,
                           int tick) {
    if (stopList && item == 0) return "End";
    if (item == 0) return marker.Txt;
    return marker.Txt + Format(" [%.3d:%.2d:%.3d]", bar, beat, tick);
}

int LoopCountForTag(int count, int tag) {
    if (tag >= 0 && tag <= 10) return tag;
    // Tags 11 and 12 move by ten, and a step that would leave 1..100 gives 0, which means endless:
    // 90 goes to 100 but 91 to 0, and 11 goes to 1 but 10 to 0.
    if (tag == 11) return count > 90 ? 0 : count + 10;
    if (tag == 12) return count < 11 ? 0 : count - 10;
    return count;
}

int LoopCountStep(int count, bool up) {
    if (up) return count < 100 ? count + 1 : count;
    return count > 0 ? count - 1 : count;
}

std::string LoopHint(int count, bool continueAfter) {
    if (count == 0) return "Infinite";
    return std::to_string(count) + " loop" + (count > 1 ? "s" : "") + ", then " +
           (continueAfter ? "continue" : "stop");
}

std::string LoopHintEnding(const std::string& hint, bool continueAfter) {
    const size_t comma = hint.find(',');
    if (comma == std::string::npos) return hint;
    // The 7 characters are ", then ", so just the last word is replaced. This depends on the
    // wording of LoopHint, whose "Infinite" has no comma and comes back unchanged.
    return hint.substr(0, comma + 7) + (continueAfter ? "continue" : "stop");
}

std::string LoopLabel(int count, bool asZero) {
    if (count != 0) return std::to_string(count);
    return asZero ? "0" : "(oo)";
}

std::optional<uint16_t> ParseLoopCount(const std::string& text) {
    if (text == "For ever") return uint16_t(0);
    int value = -1;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Limited to 16 bits before the cast, so 65536 is refused instead of wrapping to 0.
    if (text.empty() || ec != std::errc() || ptr != end || value < 0 || value > 65535)
        return std::nullopt;
    return uint16_t(value);
}

// ---- Mini view ----------------------------------------------------------------------------

MiniMarks MiniMarkPositions(int width, int32_t startTick, int32_t stopTick, int32_t fullStopWhen,
                            int scaled1, int scaled2) {
    // These edge positions stay in place for a tick below 1, so a stop of 0 is drawn at the right
    // end.
    MiniMarks m{scaled1, width - scaled2};
    if (fullStopWhen <= 0) return m;
    // Pixels per tick: width 210, scaled2 10 and an end at tick 1000 give 0.2, which puts a start
    // at tick 500 on pixel 100.
    const double span = double(width - scaled2) / fullStopWhen;
    if (startTick >= 1) m.Start = RoundEven(span * startTick);
    if (stopTick >= 1) m.Stop = RoundEven(span * std::min(stopTick, fullStopWhen));
    return m;
}

int CursorX(int32_t followTick, int width, int32_t fullStopWhen, bool reset) {
    if (reset || fullStopWhen == 0) return 0;
    // Widened to 64 bits because the product can pass the 32-bit limit: tick 3,000,000 at width
    // 1000 already does.
    return int(int64_t{followTick} * width / fullStopWhen);
}

float ClickFraction(int x, int width, int scaled2) {
    const int span = width - scaled2;
    // A view no wider than scaled2 gives 0, which avoids dividing by zero.
    return span > 0 ? float(x - 2) / float(span) : 0.0f;
}

int SeekBeat(const TimeEventArray& table, float fraction, int32_t fullStopWhen) {
    // Computed in double, as a float cannot hold every large tick exactly. The result below is an
    // index into the table, not a beat number.
    const int32_t target = RoundEven(double(fraction) * fullStopWhen);
    return BeatAtOrAfterTick(table, target);
}

} // namespace tv
