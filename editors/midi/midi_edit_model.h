// The MIDI editors' model: every change the editors make to a track's events goes through it.
// It keeps each track's events in tick order with a program entry for every program change,
// refuses changes while a render or live input reads the arrays, and counts each track's
// changes so that editor rows, held as (track, index, generation), notice a stale index.
#pragma once
#include "core/song_records.h"
#include "core/text_pool.h"
#include "editors/midi/midi_edit_host.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tv {

// An editor's row: an event of a track, valid while the track's generation is unchanged.
struct EventRef {
    int Track = 0;
    int Index = -1;
    uint64_t Generation = 0;
};

class MidiEditModel {
public:
    explicit MidiEditModel(MidiEditHost host = {});
    MidiEditModel(const MidiEditModel&) = delete;
    MidiEditModel& operator=(const MidiEditModel&) = delete;

    MidiEditHost& Host() { return host_; }

    // A MIDI file is open and track is one of its MIDI tracks.
    bool ValidTrack(int track) const;
    // Nothing else reads the event arrays (no song render, no live input) and no other edit
    // is running (the analysis processes window messages).
    bool MayEdit() const;
    uint64_t Generation(int track) const;
    EventRef Ref(int track, int index) const;
    // The row still names the same event of a valid track.
    bool Valid(const EventRef& ref) const;

    // Inserts a copy of the event behind every event of its tick; its index, or -1 when
    // nothing was inserted. A program change gets its program entry. skipEnd leaves out the
    // analysis and the views (for callers that insert many and refresh once).
    int InsertEvent(int track, const TrackDataRec& event, bool skipEnd);
    // Inserts the events as one InsertEvent each would, then refreshes once; false when
    // refused or when no channel was free (the events inserted before stay).
    bool InsertEvents(int track, const TrackEvents& events);
    // Moves the event whose When the caller just changed to its time-ordered place; its new
    // index, or -1 when refused.
    int RepositionEvent(int track, int evNr, bool skipEnd);
    // Adds amount ticks to every event at or after tick from.
    bool ShiftEvents(int track, int32_t from, int32_t amount);

    // The track's analysis and the views after a change; selectIndex is the row to select.
    // No edit runs meanwhile (the analysis processes window messages).
    void Refresh(int track, int selectIndex);

    // A track's events were changed outside the model (scripts, after asking MayEdit): rows
    // held on the track go stale.
    void EventsChangedElsewhere(int track);

    // The MIDI data changed; withUndoStep tells whether the change has an undo step.
    void MidiChanged(bool withUndoStep);
    // A change without an undo step happened since the last save or open: undoing every
    // step does not make the song unchanged then.
    bool ChangedWithoutStep() const { return changedWithoutStep_; }
    // The MIDI file was saved or opened (the writer emptied the undo stacks).
    void SavedOrOpened() { changedWithoutStep_ = false; }

    // "All" in the remove-surplus messages silences them for the rest of the run.
    bool SurplusMessagesSilenced = false;

    // A change of one track's events: refused (false) unless the track is valid and editing is
    // allowed; while it lives no other edit runs; at its end the pool links follow the track's
    // array and the track's generation moves on.
    class TrackEdit {
    public:
        TrackEdit(MidiEditModel& model, int track);
        ~TrackEdit();
        TrackEdit(const TrackEdit&) = delete;
        TrackEdit& operator=(const TrackEdit&) = delete;
        explicit operator bool() const { return open_; }
        TrackInfoRec& Track();
        // The pool links follow the array, then the model's Refresh.
        void Refresh(int selectIndex);

    private:
        MidiEditModel& model_;
        int track_;
        bool open_ = false;
        std::optional<TrackPoolLinks> links_;
    };

    // A change of many tracks' events at once (the multi-track copy window): refused (false)
    // unless a song is open and editing is allowed; while it lives no other edit runs; at its
    // end the text pool follows the tracks' arrays and every track's generation moves on.
    class SongEdit {
    public:
        explicit SongEdit(MidiEditModel& model);
        ~SongEdit();
        SongEdit(const SongEdit&) = delete;
        SongEdit& operator=(const SongEdit&) = delete;
        explicit operator bool() const { return open_; }

    private:
        MidiEditModel& model_;
        bool open_ = false;
    };

private:
    int InsertOne(int track, const TrackDataRec& event);

    MidiEditHost host_;
    std::array<uint64_t, 256> generation_{};
    bool editing_ = false;
    bool changedWithoutStep_ = false;
};

} // namespace tv
