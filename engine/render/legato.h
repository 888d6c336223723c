// What a new note does to the notes around it: an exclusive class cuts the sounding notes of
// its class; legato merges a following note of the same key and velocity into this one, and
// the overlapping-notes mode 1 cuts this note short when the next one of its key starts.
#pragma once
#include "core/track_data.h"
#include "engine/render/play_notes.h"

#include <span>
#include <vector>

namespace tv::engine {

// Cuts every note of E's channel and exclusive class that still has voices (E itself
// excepted). An exception logs "CheckClass?" and ends the check.
void CheckClass(PlayNotesWorkers& workers, TrackDataRec* E);

struct OverlapRules {
    float SamplesPerTick = 0;
    int Mode = 0;        // overlapping notes: 0 none, 1 cut short, 2 legato
    bool Legato = false; // the channel's legato switch
    int32_t Ppqn = 480;  // legato looks this much further than the note's end
};

// E (voices built, render data present) at index next of events: its length in samples and
// key-down state, then the legato merge (the later note becomes Silent and is appended to
// silenced; its note-off ends E) or the cut-short mark KEY_SHORT.
void CheckLegatoAndOverlapp(std::span<TrackDataRec* const> events, int next, TrackDataRec* E,
                            const OverlapRules& rules, std::vector<TrackDataRec*>& silenced);

} // namespace tv::engine
