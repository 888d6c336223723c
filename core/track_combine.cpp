/*
 * Builds one event list out of several tracks and puts it into a table entry. NumbersAfterInsert
 * corrects the track numbers once the new entry exists; MergeTracksInto then gathers those tracks'
 * lists, has CombineTracks merge them into a separate list and moves the result into the entry.
 * The source tracks are only read.
 */
#include "core/track_combine.h"

#include "core/song.h"
#include "core/track_merge.h"
#include "platform/format.h"

#include <cstring>
#include <unordered_set>

namespace tv {
namespace {

TrackInfoRec& Track(int track) {
    return Song().TrackInfo.at(size_t(track));
}

// Hashes the fields that the event's equality compares.
struct EventHash {
    size_t operator()(const TrackDataRec* e) const {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        mix(uint32_t(e->When));
        // Each field gets its own bits: Ctrl 0-7, Note 8-15, Chnl 16-23, Vel 24-31, Trck 32-47,
        // then the two flags. The uint8_t cast turns a Chnl of -1 into 0xFF; sign extension would
        // set all the higher bits and hide the other fields.
        mix(uint64_t(e->Ctrl) | uint64_t(e->Note) << 8 | uint64_t(uint8_t(e->Chnl)) << 16 |
            uint64_t(e->Vel) << 24 | uint64_t(e->Trck) << 32 | uint64_t(e->Selected) << 48 |
            uint64_t(e->Silent) << 49);
        mix(reinterpret_cast<uintptr_t>(e->E));
        mix(uint32_t(e->NLength) | uint64_t(e->WExclusiveClass) << 32);
        mix(e->Pointr);
        mix(reinterpret_cast<uintptr_t>(e->NoteOffEvent));
        return size_t(h);
    }
};

struct EventEqual {
    bool operator()(const TrackDataRec* a, const TrackDataRec* b) const { return *a == *b; }
};

bool KeepAll(const TrackDataRec&) {
    return true;
}

} // namespace

std::vector<int> TracksOnChannel(int channel) {
    std::vector<int> tracks;
    for (int t = 1; t <= Song().NumTracks; ++t)
        if (Track(t).MidiChnl == channel) tracks.push_back(t);
    return tracks;
}

std::string MergeItemText(int track) {
    return Format("%d: %s", track, Track(track).TrName.c_str());
}

TrackEvents CombineTracks(const std::vector<const TrackEvents*>& tracks) {
    size_t total = 0;
    MergedTracks merged(KeepAll);
    for (const TrackEvents* data : tracks) {
        total += data->size();
        merged.Add(*data);
    }
    // A set of the taken events gives the same result as comparing each new event with the
    // whole merged array, without its quadratic cost.
    std::unordered_set<const TrackDataRec*, EventHash, EventEqual> taken;
    taken.reserve(total);
    TrackEvents out;
    out.reserve(total);
    // The set holds pointers, so the events must stay valid and unchanged until the loop ends.
    // insert reports false for an event equal to an earlier one, so the first occurrence keeps its
    // place.
    while (const TrackDataRec* ev = merged.Next())
        if (taken.insert(ev).second) out.push_back(*ev);
    return out;
}

// The track that stood at n itself moved too, hence >=: with n = 4, {2, 4, 6} becomes {2, 5, 7}.
std::vector<int> NumbersAfterInsert(const std::vector<int>& tracks, int n) {
    std::vector<int> moved = tracks;
    for (int& t : moved)
        if (t >= n) ++t;
    return moved;
}

size_t MergeTracksInto(int n, const std::vector<int>& tracks, int channel) {
    std::vector<const TrackEvents*> sources;
    // n is the target, so its old list is replaced, not merged.
    for (int t : tracks)
        if (t != n) sources.push_back(&Track(t).Data);
    TrackEvents events = CombineTracks(sources);
    for (TrackDataRec& ev : events) {
        ev.Trck = uint16_t(n);
        ev.E = nullptr;
        ev.NoteOffEvent = nullptr;
    }
    TrackInfoRec& ti = Track(n);
    ti.Data = std::move(events);
    ti.MidiChnl = ti.DefMidiChnl = int8_t(channel);
    return ti.Data.size();
}

} // namespace tv
