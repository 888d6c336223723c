// The event list's rows: which events of one track the list shows, in time order, each note-on
// optionally followed by a note-off row at its end. A row is (index, kind) on the track the rows
// were built for, valid while the edit model's generation and the track's array are the ones
// they were built from: stale rows are rebuilt, never read.
#pragma once
#include "core/track_data.h"
#include "editors/midi/event_find.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv {

class MidiEditModel;

// The boxes of "Show these events" and the key filter of "Note on" (-1: every key).
struct EventKindFilter {
    bool Meta = true;
    bool OnlyTempo = false;
    bool Controllers = true;
    bool NoteOn = true;
    bool NoteOff = true;
    bool Program = true;
    bool Others = true;
    int NoteKeyFilter = -1;

    // Every kind of event is listed (the key filter still applies to notes).
    bool AllKinds() const {
        return Meta && !OnlyTempo && Controllers && NoteOn && Program && Others;
    }
};

enum class RowKind : uint8_t { Event, NoteOff };

struct EventRow {
    int32_t Index = -1; // the event's index in the track; the note-on's for a note-off row
    RowKind Kind = RowKind::Event;
    bool operator==(const EventRow&) const = default;
};

// The key the "Filter" box's answer names: -1 (every key) for text that is no integer or a
// number outside 0..127.
int KeyFilterOf(const std::string& answer);
// The note-on's key passes "Note on" and the key filter.
bool KeyPasses(const TrackDataRec& note, const EventKindFilter& filter);
// The note-off row a note-on brings: at When + NLength, status 128, velocity 0.
TrackDataRec NoteOffRowOf(const TrackDataRec& noteOn);
// A silent controller, program change, pitch wheel or tempo: what "remove surplus" drops.
bool IsSurplus(const TrackDataRec& ev);

class EventRows {
public:
    // Rebuilds the rows for the track; the row count (0 for a song without resolution or bar
    // size, or a track that is no MIDI track).
    int Build(const MidiEditModel& model, int track, const EventKindFilter& filter);
    // The rows of the events a find matches, each note-on with its note-off row.
    int BuildFound(const MidiEditModel& model, int track, const FindCriteria& criteria);
    // The track's values changed in place (same array, same order): the rows stay current.
    bool Adopt(const MidiEditModel& model);
    // Forgets every row.
    void Clear();

    int Count() const { return static_cast<int>(rows_.size()); }
    int Track() const { return track_; }
    // Surplus events among the rows.
    int SurplusCount() const { return surplus_; }
    // The rows still name the events they were built from.
    bool Current(const MidiEditModel& model) const;
    // The row itself; an empty row outside the range.
    EventRow Row(int row) const;
    // The event the row shows (a note-off row's made from its note-on); nothing for a row
    // outside the range or when the rows are stale.
    std::optional<TrackDataRec> Event(const MidiEditModel& model, int row) const;
    // The row showing that event, -1 when it is not listed.
    int RowOf(EventRow row) const;
    // The other row of a note: a note-on row's note-off row and back; -1 when none.
    int PartnerOf(int row) const;

private:
    template <typename Listed>
    int BuildWhere(const MidiEditModel& model, int track, const Listed& listed, bool noteOffs);
    void AddInTimeOrder(EventRow row, int32_t when);

    std::vector<EventRow> rows_;
    std::vector<int32_t> whens_; // each row's tick, for the backward walk of the time-ordered add
    std::vector<int32_t> eventRow_, noteOffRow_; // by event index: its rows, -1 when not listed
    int track_ = 0;
    uint64_t generation_ = 0;
    const TrackDataRec* array_ = nullptr;
    size_t size_ = 0;
    int surplus_ = 0;
};

} // namespace tv
