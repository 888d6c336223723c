/*
 * Changes the song's time base: its resolution, the tempos that go with it, and the ticks of one
 * track or all of them. SetSongPPQN changes only the resolution; ChangeTempoForPPQN can then
 * adjust the tempos by comparing it with PPQNorig. StretchTracks multiplies ticks and lengths by
 * an amount, and measures the result first so that a refused stretch leaves the events as they
 * were. Song().CurrentTempo follows the first tempo event met in track order.
 */
#include "editors/midi/time_transforms.h"

#include "core/round_even.h"
#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/note_transforms.h"
#include "editors/midi/track_undo.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tv {
namespace {

constexpr int kMaxPPQN = 32000;
constexpr double kMaxTick = std::numeric_limits<int32_t>::max();
constexpr const char* kStretchTooLong =
    "The stretched song would be too long: its ticks would exceed 2147483647.";

// Type 0x51 is Set Tempo in Standard MIDI Files; the type of a meta event is read from Note.
bool IsTempo(const TrackDataRec& ev) {
    return ev.Ctrl == kMeta && ev.Note == 0x51;
}

// The whole text as a number; the index of the first unread character in *stop otherwise.
std::optional<float> ReadFloat(const std::string& text, size_t* stop) {
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec == std::errc() && ptr == end) return value;
    *stop = ec == std::errc() ? size_t(ptr - text.data()) : 0;
    return std::nullopt;
}

// The largest tick or note end the stretch would give on the tracks (and the markers).
double LargestStretched(int first, int last, bool markers, double a) {
    double largest = 0;
    for (int t = first; t <= last; ++t)
        for (const TrackDataRec& ev : Song().TrackInfo[size_t(t)].Data) {
            largest = std::max(largest, a * ev.When);
            // A note's length and end must fit as well as its start, because the end can pass the
            // limit when the start does not.
            if (ev.Ctrl == kNoteOn)
                largest = std::max({largest, a * ev.NLength, a * (double(ev.When) + ev.NLength)});
        }
    if (markers)
        for (const auto& m : Song().Markers)
            largest = std::max(largest, a * m->When);
    return largest;
}

} // namespace

int32_t ClampTempo(double microsPerQuarter) {
    // NaN would pass through std::clamp, and its conversion to an integer is undefined.
    if (!std::isfinite(microsPerQuarter)) return kMaxTempo;
    return int32_t(
        std::clamp(std::nearbyint(microsPerQuarter), double(kMinTempo), double(kMaxTempo)));
}

bool SetSongPPQN(MidiEditModel& model, int ppqn) {
    TMidiIO* io = Song().MidiIO.get();
    if (!io || !model.Host().Flags->HasMidiFile() || !model.MayEdit()) return false;
    // PPQNorig is left alone, since its difference from PPQN is what ChangeTempoForPPQN works
    // from.
    io->PPQN = std::clamp(ppqn, 1, kMaxPPQN);
    model.MidiChanged(false);
    return true;
}

std::optional<int32_t> ChangeTempoForPPQN(MidiEditModel& model) {
    TMidiIO* io = Song().MidiIO.get();
    if (!io || io->PPQN <= 0 || io->PPQNorig <= 0 || io->PPQNorig == io->PPQN) return std::nullopt;
    MidiEditModel::SongEdit edit(model);
    if (!edit) return std::nullopt;
    // Going from 480 to 960 gives 0.5, so a tempo of 500000 becomes 1000000 microseconds per
    // quarter. The ticks stay as they are, and each still lasts as long as before.
    const float ratio = float(double(io->PPQNorig) / io->PPQN);
    int32_t current = 0;
    for (int t = 1; t <= std::min(Song().NumMidiTracks, 255); ++t)
        for (TrackDataRec& ev : Song().TrackInfo[size_t(t)].Data)
            if (IsTempo(ev)) {
                ev.Tempo = ClampTempo(ev.Tempo / double(ratio));
                if (current == 0) current = ev.Tempo;
            }
    // Once the two are equal, a second call returns none instead of scaling the tempos again.
    io->PPQNorig = io->PPQN;
    // 500000 microseconds per quarter is 120 BPM, the MIDI default when there is no tempo event.
    Song().CurrentTempo = current ? current : 500000;
    model.MidiChanged(false);
    return Song().CurrentTempo;
}

float ParseStretchAmount(const std::string& raw) {
    const size_t from = raw.find_first_not_of(" \t");
    if (from == std::string::npos) return 0;
    std::string text = raw.substr(from, raw.find_last_not_of(" \t") - from + 1);
    size_t stop = 0;
    if (const auto value = ReadFloat(text, &stop)) return *value;
    if (stop >= text.size() || (text[stop] != ',' && text[stop] != '.')) return 0;
    // Lets either decimal sign work: "1,5" stops at the comma and is read again as "1.5". There is
    // one retry only, so "1.2.3" still gives 0.
    text[stop] = text[stop] == ',' ? '.' : ',';
    return ReadFloat(text, &stop).value_or(0.0f);
}

StretchResult StretchTracks(MidiEditModel& model, int editTrack, const StretchRequest& request) {
    TMidiIO* io = Song().MidiIO.get();
    if (!io || !model.Host().Flags->HasMidiFile() || Song().CurrentTempo == 0 || !model.MayEdit() ||
        !SongHasTimeBase())
        return StretchResult::Refused;
    if (!request.AllTracks && !model.ValidTrack(editTrack)) return StretchResult::Refused;
    if (io->FullStopWhen == 0) io->FullStopWhen = io->lastNoteEnd;
    const double a = request.Amount;
    // The negated test also catches NaN. An amount of 0, which ParseStretchAmount returns for
    // unreadable text, ends here too.
    if (!(a > 0) || a == 1 || !std::isfinite(a)) return StretchResult::Nothing;
    const int first = request.AllTracks ? 1 : editTrack;
    const int last = request.AllTracks ? std::min(Song().NumMidiTracks, 255) : editTrack;
    // Checked before the first event changes, so TooLong never leaves a song half stretched, and
    // the rounded ticks below fit int32_t.
    if (LargestStretched(first, last, request.AllTracks, a) > kMaxTick) {
        MessageDlg(kStretchTooLong, DlgType::Error, mbOK);
        return StretchResult::TooLong;
    }
    const bool tempos = request.AllTracks && request.ChangeBPM;
    // Zero marks that no tempo event has been met yet; the first one rescaled below fills it in,
    // otherwise the default after the loops does.
    if (tempos) Song().CurrentTempo = 0;
    for (int t = first; t <= last; ++t) {
        // The undo data must be taken while the track still holds its old ticks.
        CreateUndoData(model, t);
        MidiEditModel::TrackEdit edit(model, t);
        if (!edit) continue;
        for (TrackDataRec& ev : edit.Track().Data) {
            // With a = 2, a note at 480 of length 240 moves to 960 with length 480. If tempos
            // change too, 500000 becomes 250000 and the note sounds at the same time as before.
            ev.When = RoundEven(a * ev.When);
            if (ev.Ctrl == kNoteOn) ev.NLength = RoundEven(a * ev.NLength);
            if (tempos && IsTempo(ev)) {
                ev.Tempo = ClampTempo(ev.Tempo / a);
                if (Song().CurrentTempo == 0) Song().CurrentTempo = ev.Tempo;
            }
        }
        edit.Refresh(-1);
    }
    // Markers belong to the whole song, so stretching a single track leaves them in place.
    if (request.AllTracks)
        for (const auto& m : Song().Markers)
            m->When = RoundEven(a * m->When);
    if (request.ChangeBPM && Song().CurrentTempo == 0) Song().CurrentTempo = 500000;
    model.MidiChanged(true);
    return StretchResult::Done;
}

} // namespace tv
