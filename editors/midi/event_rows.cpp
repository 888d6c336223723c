/*
 * Builds and answers for the list of rows shown for one track. Build and BuildFound differ only in
 * the test they hand to BuildWhere, which walks the track once, places each accepted event and its
 * note-off row by time, and then fills the lookup tables from event index back to row. Rows hold
 * indices, not events, so the generation, array address and size noted at build time decide
 * whether they may still be read. Event checks this itself; Row, RowOf and PartnerOf only read the
 * stored tables.
 */
#include "editors/midi/event_rows.h"

#include "core/song.h"
#include "editors/midi/midi_edit_model.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace tv {
namespace {

constexpr uint8_t kNoteOffRow = 0x80;
constexpr uint8_t kTempoMeta = 81;

bool Listed(const TrackDataRec& ev, const EventKindFilter& f, bool allKinds) {
    if (!allKinds) {
        switch (ev.Ctrl) {
        case kMeta:
            if (!f.Meta || (f.OnlyTempo && ev.Note != kTempoMeta)) return false;
            break;
        case kController:
            if (!f.Controllers) return false;
            break;
        case kProgramChange:
            if (!f.Program) return false;
            break;
        // Notes are decided by the return below, which also runs when allKinds skips this switch.
        case kNoteOn:
            break;
        default:
            // Any status without a box of its own lands here, such as aftertouch or pitch wheel.
            if (!f.Others) return false;
        }
    }
    return ev.Ctrl != kNoteOn || KeyPasses(ev, f);
}

} // namespace

int KeyFilterOf(const std::string& answer) {
    const size_t first = answer.find_first_not_of(" \t");
    if (first == std::string::npos) return -1;
    const size_t last = answer.find_last_not_of(" \t");
    int key = -1;
    const char* begin = answer.data() + first;
    const char* end = answer.data() + last + 1;
    const auto [ptr, ec] = std::from_chars(begin, end, key);
    // The whole trimmed text must be the number: " 60 " gives 60, while "60x", "+60" and "128"
    // give -1.
    if (ec != std::errc() || ptr != end || key < 0 || key > 127) return -1;
    return key;
}

bool KeyPasses(const TrackDataRec& note, const EventKindFilter& f) {
    return f.NoteOn && (f.NoteKeyFilter < 0 || f.NoteKeyFilter == note.Note);
}

TrackDataRec NoteOffRowOf(const TrackDataRec& noteOn) {
    TrackDataRec off;
    // Added in 64 bits and capped, since a late note with a great length would overflow a 32-bit
    // tick.
    off.When = static_cast<int32_t>(std::min<int64_t>(int64_t{noteOn.When} + noteOn.NLength,
                                                      std::numeric_limits<int32_t>::max()));
    off.Ctrl = kNoteOffRow;
    off.Note = noteOn.Note;
    off.Chnl = noteOn.Chnl;
    off.Vel = 0;
    off.Trck = noteOn.Trck;
    return off;
}

// The Silent flag alone is not enough: a silent note or a silent text event is not surplus.
bool IsSurplus(const TrackDataRec& ev) {
    if (!ev.Silent) return false;
    return ev.Ctrl == kController || ev.Ctrl == kProgramChange || ev.Ctrl == kPitchBend ||
           (ev.Ctrl == kMeta && ev.Note == kTempoMeta);
}

void EventRows::Clear() {
    rows_.clear();
    whens_.clear();
    eventRow_.clear();
    noteOffRow_.clear();
    track_ = 0;
    array_ = nullptr;
    size_ = 0;
    surplus_ = 0;
}

// Walking back from the last row, the new row goes behind the last one not later than it; the
// first row is never passed, so a row earlier than every other goes second.
void EventRows::AddInTimeOrder(EventRow row, int32_t when) {
    // A note at 0 of length 480 leaves rows at 0 and 480; an event at 240 then passes the 480 row
    // and lands between them. Only strictly later rows are passed, so an event at 480 goes behind
    // that note-off row.
    size_t place = rows_.size();
    if (rows_.size() >= 2) {
        size_t i = rows_.size() - 1;
        while (i > 0 && whens_[i] > when)
            --i;
        place = i + 1;
    }
    rows_.insert(rows_.begin() + std::ptrdiff_t(place), row);
    whens_.insert(whens_.begin() + std::ptrdiff_t(place), when);
}

int EventRows::Build(const MidiEditModel& model, int track, const EventKindFilter& filter) {
    const bool allKinds = filter.AllKinds();
    return BuildWhere(
        model, track, [&](const TrackDataRec& ev) { return Listed(ev, filter, allKinds); },
        filter.NoteOff);
}

int EventRows::BuildFound(const MidiEditModel& model, int track, const FindCriteria& criteria) {
    return BuildWhere(
        model, track, [&](const TrackDataRec& ev) { return MatchesFind(ev, criteria); }, true);
}

template <typename Listed>
int EventRows::BuildWhere(const MidiEditModel& model, int track, const Listed& listed,
                          bool noteOffs) {
    // Clearing first means that a refused track leaves an empty list with track 0, which Current
    // accepts.
    Clear();
    const SongGlobals& song = Song();
    if (!model.ValidTrack(track) || song.MidiIO->PPQN == 0 || song.MidiIO->BarSize == 0) return 0;
    const TrackEvents& data = song.TrackInfo[size_t(track)].Data;
    track_ = track;
    generation_ = model.Generation(track);
    array_ = data.data();
    size_ = data.size();
    rows_.reserve(data.size());
    whens_.reserve(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        const TrackDataRec& ev = data[i];
        if (!listed(ev)) continue;
        if (IsSurplus(ev)) ++surplus_;
        AddInTimeOrder({int32_t(i), RowKind::Event}, ev.When);
        // The note-off row carries the note-on's index, which is how the two rows find each other
        // later.
        if (ev.Ctrl == kNoteOn && noteOffs)
            AddInTimeOrder({int32_t(i), RowKind::NoteOff}, NoteOffRowOf(ev).When);
    }
    // Filled only once all rows stand, because each insertion in the middle shifts the rows behind
    // it.
    eventRow_.assign(data.size(), -1);
    noteOffRow_.assign(data.size(), -1);
    for (size_t r = 0; r < rows_.size(); ++r)
        (rows_[r].Kind == RowKind::Event ? eventRow_ : noteOffRow_)[size_t(rows_[r].Index)] =
            int32_t(r);
    return Count();
}

bool EventRows::Adopt(const MidiEditModel& model) {
    if (!model.ValidTrack(track_)) return false;
    const TrackEvents& data = Song().TrackInfo[size_t(track_)].Data;
    // Another address or size means events were added, removed or reallocated, so the indices
    // can't be kept. A reordering inside the same array would go unnoticed here; the caller has to
    // rule that out.
    if (data.data() != array_ || data.size() != size_) return false;
    generation_ = model.Generation(track_);
    return true;
}

bool EventRows::Current(const MidiEditModel& model) const {
    if (track_ == 0) return true; // no rows: nothing to go stale
    if (!model.ValidTrack(track_) || model.Generation(track_) != generation_) return false;
    const TrackEvents& data = Song().TrackInfo[size_t(track_)].Data;
    return data.data() == array_ && data.size() == size_;
}

EventRow EventRows::Row(int row) const {
    if (row < 0 || row >= Count()) return {};
    return rows_[size_t(row)];
}

// Hands out a copy, so changing the result leaves the track as it is.
std::optional<TrackDataRec> EventRows::Event(const MidiEditModel& model, int row) const {
    if (row < 0 || row >= Count() || !Current(model)) return std::nullopt;
    const EventRow r = rows_[size_t(row)];
    const TrackDataRec& ev = Song().TrackInfo[size_t(track_)].Data[size_t(r.Index)];
    return r.Kind == RowKind::NoteOff ? NoteOffRowOf(ev) : ev;
}

int EventRows::RowOf(EventRow row) const {
    if (row.Index < 0 || size_t(row.Index) >= eventRow_.size()) return -1;
    return (row.Kind == RowKind::Event ? eventRow_ : noteOffRow_)[size_t(row.Index)];
}

int EventRows::PartnerOf(int row) const {
    if (row < 0 || row >= Count()) return -1;
    const EventRow r = rows_[size_t(row)];
    // Events other than notes have no entry in the note-off table, so the lookup gives -1 for
    // them.
    return RowOf({r.Index, r.Kind == RowKind::Event ? RowKind::NoteOff : RowKind::Event});
}

} // namespace tv
