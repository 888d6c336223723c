/*
 * Keeps a render within its voice budget by counting voices afresh and freeing them in stages.
 * CheckNumVoices1 runs CheckNumVoices0 for the new note, then disposes notes from the front of
 * zAllNotes until the newcomer fits or the list ends. A WLevelCtr of -1 links the two passes of
 * CheckNumVoices0: the first sets it on notes it averaged, the second consumes it. Emptied slots
 * stay as null entries, so loops over the list must skip them.
 */
#include "engine/render/voice_limit.h"

#include "platform/log.h"

#include <algorithm>
#include <array>

namespace tv::engine {

namespace {

constexpr std::array<float, 6> kBucketBounds = {25, 50, 100, 200, 400, 800};

int VoiceWeight(const WNoteWaveRec& v) {
    return (v.WStereoData || v.WStereoLink) ? 2 : 1;
}

// Frees a note's voices and render data without touching the voice count (the callers keep
// their own count).
void FreeNoteData(TrackDataRec& E) {
    if (!E.E) return;
    for (WNoteWaveRec* v : E.E->WTRz)
        delete v;
    delete E.E;
    E.E = nullptr;
}

// Needs WTRz free of null entries; CheckNumVoices0 erases them in its first pass.
void ResetLevels(ExtraEventRec& note) {
    note.WLevelCtr = 0;
    for (WNoteWaveRec* v : note.WTRz)
        v->WLevel = 0;
}

// Empties a slot of the note list (the list is packed before the next note is added).
void EmptySlot(PlayNotesWorkers& workers, TrackDataRec*& slot) {
    slot = nullptr;
    workers.zAllNotesPack = true;
}

} // namespace

int NoteVoiceWeight(const TrackDataRec& E) {
    int n = 0;
    if (E.E)
        for (const WNoteWaveRec* v : E.E->WTRz)
            if (v) n += VoiceWeight(*v);
    return n;
}

void CheckNumVoices0(PlayNotesWorkers& workers, int voiceLimit) {
    int count = 0;
    std::array<int, 6> buckets{};
    float highest = -1; // highest average level; < 0: none measured
    for (TrackDataRec*& slot : workers.zAllNotes) {
        if (!slot) continue;
        if (!slot->E) {
            EmptySlot(workers, slot);
            continue;
        }
        ExtraEventRec& note = *slot->E;
        note.WTRz.erase_value(nullptr);
        if (note.WTRz.empty()) {
            FreeNoteData(*slot);
            EmptySlot(workers, slot);
            continue;
        }
        const bool measure = note.WKeyState == KEY_UP && note.WLevelCtr > kLevelMeasureMin;
        for (WNoteWaveRec* v : note.WTRz) {
            const int weight = VoiceWeight(*v);
            count += weight;
            if (!measure) continue;
            // Turns the gathered level into an average: 60000 over 1200 samples gives 50, which
            // counts in the buckets from 100 up but not in the 50 one.
            v->WLevel /= float(note.WLevelCtr);
            for (size_t b = 0; b < kBucketBounds.size(); ++b)
                if (v->WLevel < kBucketBounds[b]) buckets[b] += weight;
            highest = std::max(highest, v->WLevel);
        }
        if (measure) note.WLevelCtr = -1;
    }

    const int excess = count - voiceLimit;
    float threshold = -1; // nothing is freed
    if (excess >= 1 && highest >= 0) {
        // Without a bucket heavy enough, a threshold above the highest average makes any measured
        // voice eligible.
        threshold = highest + 1;
        // The buckets are cumulative, so the first whose weight exceeds the excess is the lowest
        // sufficient level: with 70 voices, limit 64 and weights 2, 5, 9, the excess 6 picks 100.
        if (buckets[5] > 0)
            for (size_t b = 0; b < kBucketBounds.size(); ++b)
                if (buckets[b] > excess) {
                    threshold = kBucketBounds[b];
                    break;
                }
    }
    for (TrackDataRec*& slot : workers.zAllNotes) {
        if (!slot) continue;
        if (!slot->E) {
            ods("## E=nil!");
            continue;
        }
        ExtraEventRec& note = *slot->E;
        if (note.WLevelCtr != -1) continue;
        note.WLevelCtr = 0;
        if (count >= voiceLimit && threshold >= 0) {
            note.WTRz.erase_if([&](WNoteWaveRec* v) {
                // Rechecked per voice, so freeing stops as soon as the count is below the limit.
                if (count < voiceLimit || v->WLevel >= threshold) return false;
                count -= VoiceWeight(*v);
                delete v;
                return true;
            });
            if (note.WTRz.empty()) {
                FreeNoteData(*slot);
                EmptySlot(workers, slot);
                continue;
            }
        }
        ResetLevels(note);
    }
    workers.Context().VoiceCount = count;
}

bool CheckNumVoices1(PlayNotesWorkers& workers, TrackDataRec* E, int voiceLimit,
                     bool noVoiceLimit) {
    if (noVoiceLimit || voiceLimit == -1 || !E) return true;
    CheckNumVoices0(workers, voiceLimit);
    RenderContext& ctx = workers.Context();
    const int n = NoteVoiceWeight(*E);
    int count = ctx.VoiceCount;
    // E is not part of the count yet: with limit 64, 63 voices playing and a new weight of 4, old
    // notes go until at most 60 remain.
    for (size_t i = 0; i < workers.zAllNotes.size() && voiceLimit < n + count; ++i) {
        TrackDataRec* old = workers.zAllNotes[i];
        if (!old || old == E) continue;
        count -= NoteVoiceWeight(*old);
        workers.DisposeEvent(old);
    }
    ctx.VoiceCount = count;
    if (voiceLimit >= n + count) return true;
    FreeNoteData(*E);
    return false;
}

} // namespace tv::engine
