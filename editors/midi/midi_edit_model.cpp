/*
 * Changes the tracks' event arrays under one lock and keeps outside references honest. An edit
 * opens a TrackEdit or SongEdit, which refuses while another edit, a render or live input is
 * active; the methods then change the data, usually refresh the views, and let the destructor
 * close the edit. Closing raises the generation of the affected tracks, so an EventRef taken
 * earlier no longer passes Valid. Since edits do not nest, a method that opens one must not be
 * called from inside another.
 */
#include "editors/midi/midi_edit_model.h"

#include "core/core_hooks.h"
#include "core/layer_tracks.h"
#include "core/song.h"
#include "core/time_ordered_insert.h"
#include "editors/midi/program_entries.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <limits>

namespace tv {
namespace {

// Valid tracks end at 255, so this value cannot be mistaken for a track number.
constexpr uint16_t kRepositionTag = 65535;
constexpr const char* kNoFreeChannel =
    "The maximum number of available midi channels has been reached. Sorry.";

bool EarlierTick(const TrackDataRec& a, const TrackDataRec& b) {
    return a.When < b.When;
}

// A channel event for a track without channel takes the lowest free channel, which becomes
// the track's; false (with the message) when none is free.
bool GiveChannel(TrackInfoRec& ti, TrackDataRec& ev) {
    if (!IsChannelEvent(ev)) return true;
    // A track that gets its first channel here also imposes it on the event. Otherwise the event
    // keeps its own channel, and a negative one is replaced by the track's default.
    if (ti.MidiChnl < 0) {
        const int chnl = GetNextFreeMidiChnl(0);
        if (chnl < 0) {
            MessageDlg(kNoFreeChannel, DlgType::Error, mbOK);
            return false;
        }
        ti.MidiChnl = ti.DefMidiChnl = static_cast<int8_t>(chnl);
        ev.Chnl = ti.MidiChnl;
    }
    if (ev.Chnl < 0) ev.Chnl = ti.DefMidiChnl;
    return true;
}

// Where the event at index goes when every other event is in tick order: behind the earlier
// events of its tick and in front of the later ones, as a stable sort puts it.
size_t StablePlace(const TrackEvents& data, size_t index) {
    // Both halves around the event must be in tick order for the binary searches. For ticks 200,
    // 100, 200, 300 with index 0 changed, nothing lies before it and one later event is earlier,
    // so the place is 1: behind 100 and in front of the other 200. The result counts positions
    // with the event itself taken out.
    const int32_t when = data[index].When;
    const auto mid = data.begin() + static_cast<std::ptrdiff_t>(index);
    const size_t before =
        size_t(std::upper_bound(data.begin(), mid, data[index], EarlierTick) - data.begin());
    const size_t after =
        size_t(std::lower_bound(mid + 1, data.end(), when,
                                [](const TrackDataRec& ev, int32_t w) { return ev.When < w; }) -
               (mid + 1));
    return before + after;
}

// Tells whether the event at index is the sole one that may be out of order, which is what
// StablePlace relies on.
bool SortedWithout(const TrackEvents& data, size_t index) {
    const TrackDataRec* prev = nullptr;
    for (size_t i = 0; i < data.size(); ++i) {
        if (i == index) continue;
        if (prev && data[i].When < prev->When) return false;
        prev = &data[i];
    }
    return true;
}

} // namespace

MidiEditModel::MidiEditModel(MidiEditHost host) : host_(host) {}

bool MidiEditModel::ValidTrack(int track) const {
    // The cap of 255 keeps track numbers inside the generation table, which is indexed up to 255.
    return host_.Flags->HasMidiFile() && Song().MidiIO && track >= 1 &&
           track <= std::min(Song().NumMidiTracks, 255);
}

bool MidiEditModel::MayEdit() const {
    return !editing_ && !host_.State->RenderExists() && !host_.State->LiveInputOn();
}

uint64_t MidiEditModel::Generation(int track) const {
    return track >= 0 && track < 256 ? generation_[static_cast<size_t>(track)] : 0;
}

// For code that changes a track's events without a TrackEdit: references into the track become
// stale at once.
void MidiEditModel::EventsChangedElsewhere(int track) {
    if (track >= 0 && track < 256) ++generation_[static_cast<size_t>(track)];
}

EventRef MidiEditModel::Ref(int track, int index) const {
    return {track, index, Generation(track)};
}

bool MidiEditModel::Valid(const EventRef& ref) const {
    return ValidTrack(ref.Track) && ref.Generation == Generation(ref.Track) && ref.Index >= 0 &&
           static_cast<size_t>(ref.Index) < Song().TrackInfo[size_t(ref.Track)].Data.size();
}

MidiEditModel::TrackEdit::TrackEdit(MidiEditModel& model, int track)
    : model_(model), track_(track) {
    // A refusal leaves the edit closed without any message, so callers must test it before
    // touching the track.
    if (!model.ValidTrack(track) || !model.MayEdit()) return;
    open_ = true;
    model.editing_ = true;
    // The links are built from the array before it changes; Follow is later given the changed one.
    links_.emplace(*Song().MidiIO, Track().Data);
}

MidiEditModel::TrackEdit::~TrackEdit() {
    if (!open_) return;
    // Follow runs here as well as in Refresh, because some paths end without a refresh. The
    // generation rises for any opened edit, even one that changed nothing.
    links_->Follow(Track().Data);
    ++model_.generation_[static_cast<size_t>(track_)];
    model_.editing_ = false;
}

TrackInfoRec& MidiEditModel::TrackEdit::Track() {
    return Song().TrackInfo[static_cast<size_t>(track_)];
}

void MidiEditModel::TrackEdit::Refresh(int selectIndex) {
    // The links follow first, so that the analysis and the views start from an array whose links
    // are up to date.
    links_->Follow(Track().Data);
    model_.Refresh(track_, selectIndex);
}

MidiEditModel::SongEdit::SongEdit(MidiEditModel& model) : model_(model) {
    if (!model.host_.Flags->HasMidiFile() || !Song().MidiIO || !model.MayEdit()) return;
    open_ = true;
    model.editing_ = true;
}

MidiEditModel::SongEdit::~SongEdit() {
    if (!open_) return;
    // A song edit may touch several tracks, so the text pool is repointed as a whole and
    // references into all tracks become stale.
    RepointTextPool(*Song().MidiIO, std::min(Song().NumMidiTracks, 255));
    for (uint64_t& generation : model_.generation_)
        ++generation;
    model_.editing_ = false;
}

// Expects the caller to hold an open TrackEdit and to do the refresh. Returns -1 when no channel
// is free, before anything is inserted.
int MidiEditModel::InsertOne(int track, const TrackDataRec& event) {
    TrackInfoRec& ti = Song().TrackInfo[static_cast<size_t>(track)];
    TrackDataRec ev = event;
    if (!GiveChannel(ti, ev)) return -1;
    const int index = static_cast<int>(InsertInTimeOrder(ti.Data, ev));
    // The copy is passed on because it carries the channel given above.
    if (ev.Ctrl == kProgramChange) AddProgramEntry(track, ev);
    return index;
}

int MidiEditModel::InsertEvent(int track, const TrackDataRec& event, bool skipEnd) {
    int index = -1;
    {
        // The inner block closes the edit before the return, so a reference the caller makes from
        // the index gets the new generation.
        TrackEdit edit(*this, track);
        if (!edit) return -1;
        index = InsertOne(track, event);
        if (index < 0) return -1;
        if (!skipEnd) edit.Refresh(index);
    }
    return index;
}

bool MidiEditModel::InsertEvents(int track, const TrackEvents& events) {
    TrackEdit edit(*this, track);
    if (!edit) return false;
    const bool programs = std::any_of(events.begin(), events.end(), [](const TrackDataRec& e) {
        return e.Ctrl == kProgramChange;
    });
    if (programs) { // each program entry sees the events inserted before it
        for (const TrackDataRec& ev : events)
            if (InsertOne(track, ev) < 0) {
                // Events inserted before the failure stay in the track, so the views must still be
                // refreshed.
                edit.Refresh(-1);
                return false;
            }
    } else {
        // Channels are given to a copy first; a refusal therefore leaves the track's events as
        // they were.
        TrackEvents added = events;
        TrackInfoRec& ti = edit.Track();
        for (TrackDataRec& ev : added)
            if (!GiveChannel(ti, ev)) return false;
        // The caller's events may come in any order; those with equal ticks keep the order they
        // were given in.
        std::stable_sort(added.begin(), added.end(), EarlierTick);
        MergeInTimeOrder(ti.Data, added);
    }
    edit.Refresh(-1);
    return true;
}

// The caller writes the event's new tick first and then calls this to restore the order. The
// returned index replaces evNr, which may now name a different event.
int MidiEditModel::RepositionEvent(int track, int evNr, bool skipEnd) {
    TrackEdit edit(*this, track);
    if (!edit) return -1;
    TrackEvents& data = edit.Track().Data;
    if (evNr < 0 || static_cast<size_t>(evNr) >= data.size()) return -1;
    if (data.size() == 1) return evNr;
    size_t index = static_cast<size_t>(evNr);
    if (SortedWithout(data, index)) {
        // The rotation moves one event and shifts those between by one: from index 5 to place 2,
        // the events at 2 to 4 move to 3 to 5.
        const size_t place = StablePlace(data, index);
        const auto at = data.begin();
        if (place < index)
            std::rotate(at + std::ptrdiff_t(place), at + std::ptrdiff_t(index),
                        at + std::ptrdiff_t(index + 1));
        else if (place > index)
            std::rotate(at + std::ptrdiff_t(index), at + std::ptrdiff_t(index + 1),
                        at + std::ptrdiff_t(place + 1));
        index = place;
    } else { // several ticks changed: the tagged event is found again after a stable sort
        data[index].Trck = kRepositionTag;
        std::stable_sort(data.begin(), data.end(), EarlierTick);
        index =
            size_t(std::find_if(data.begin(), data.end(),
                                [](const TrackDataRec& e) { return e.Trck == kRepositionTag; }) -
                   data.begin());
    }
    // Restores the track number, which also removes the search tag of the sorting path.
    data[index].Trck = static_cast<uint16_t>(track);
    if (!skipEnd) edit.Refresh(static_cast<int>(index));
    return static_cast<int>(index);
}

bool MidiEditModel::ShiftEvents(int track, int32_t from, int32_t amount) {
    TrackEdit edit(*this, track);
    if (!edit) return false;
    TrackEvents& data = edit.Track().Data;
    // Sums are formed in 64 bits and clamped, so a large shift cannot overflow. Shifting by -480
    // from 960 puts the event at 960 on 480, in front of an unshifted one at 720, hence the sort
    // afterwards. A forward shift keeps the order.
    for (TrackDataRec& ev : data)
        if (ev.When >= from)
            ev.When = static_cast<int32_t>(std::clamp<int64_t>(
                int64_t{ev.When} + amount, 0, std::numeric_limits<int32_t>::max()));
    // A shift back can pass earlier events: the track stays in tick order.
    if (amount < 0) std::stable_sort(data.begin(), data.end(), EarlierTick);
    edit.Refresh(-1);
    return true;
}

void MidiEditModel::Refresh(int track, int selectIndex) {
    if (!ValidTrack(track)) return;
    // Inside an open edit the flag is already set and must stay set. A call from outside sets it
    // for the analysis alone, so that no edit can start meanwhile.
    const bool outer = !editing_;
    editing_ = true;
    Song().MidiIO->AnalyzeTracks(track, false);
    if (outer) editing_ = false;
    EditViewHost& views = *host_.Views;
    views.ShowInControllerLane(track);
    // A track without notes gets no mixer strip and needs no grid repaint.
    if (Song().TrackInfo[static_cast<size_t>(track)].NumNotes > 0) {
        views.EnsureMixerStrip(track);
        views.RepaintGrid();
    }
    views.BarRangeChanged();
    views.RowsChanged(track, selectIndex);
}

void MidiEditModel::MidiChanged(bool withUndoStep) {
    // The flag is set here but not cleared by a later change that has an undo step.
    if (!withUndoStep) changedWithoutStep_ = true;
    MidiHasChanged(true);
}

} // namespace tv
