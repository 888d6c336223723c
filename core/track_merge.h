// Walks the events of several tracks as one list ordered by tick; on equal ticks the lower
// track comes first (tracks are added in ascending order).
#pragma once
#include "core/song_records.h"

#include <vector>

namespace tv {

class MergedTracks {
public:
    using Keep = bool (*)(const TrackDataRec&);
    explicit MergedTracks(Keep keep) : keep_(keep) {}

    void Add(const TrackEvents& data) {
        cursors_.push_back({&data, 0});
        Skip(cursors_.back());
    }

    // The next kept event, or nullptr after the last.
    const TrackDataRec* Next() {
        Cursor* best = nullptr;
        for (Cursor& c : cursors_)
            if (c.Pos < c.Data->size() &&
                (!best || (*c.Data)[c.Pos].When < (*best->Data)[best->Pos].When))
                best = &c;
        if (!best) return nullptr;
        const TrackDataRec* ev = &(*best->Data)[best->Pos++];
        Skip(*best);
        return ev;
    }

private:
    struct Cursor {
        const TrackEvents* Data;
        size_t Pos;
    };
    void Skip(Cursor& c) {
        while (c.Pos < c.Data->size() && !keep_((*c.Data)[c.Pos]))
            ++c.Pos;
    }

    Keep keep_;
    std::vector<Cursor> cursors_;
};

} // namespace tv
