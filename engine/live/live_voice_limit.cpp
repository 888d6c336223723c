/*
 * Keeps the voice count in check at two moments. A note start may free one earlier note of the
 * same key, held or released; the per-block pass turns level sums into means, gets a cut-off from
 * the buckets and deletes only released voices below it.
 */
#include "engine/live/live_voice_limit.h"

#include "engine/render/voice_limit.h"

namespace tv::engine {

float LiveCullThreshold(const std::array<int, 6>& buckets, int excess) {
    // With 70 voices, a limit of 64 and buckets {20, 15, 9, 7, 4, 2}, the first count from the end
    // above 6 is 7, so the bound is 50. A negative excess lets even an empty last bucket pass,
    // giving 12.
    for (size_t b = buckets.size(); b-- > 0;)
        if (buckets[b] > excess) return kLiveLevelBounds[b];
    return -1;
}

void CheckVoiceLimit(PlayNotesWorkers& workers, const TrackDataRec& newNote, int voiceLimit) {
    int count = NoteVoiceWeight(newNote);
    for (const TrackDataRec* e : workers.zAllNotes)
        if (e) count += NoteVoiceWeight(*e);
    if (count <= voiceLimit) return;
    for (TrackDataRec* e : workers.zAllNotes)
        if (e && e != &newNote && e->E && e->Note == newNote.Note) {
            workers.DisposeEvent(e);
            workers.PackNotes();
            return;
        }
}

int CheckNumVoices(PlayNotesWorkers& workers, int voiceLimit, int blockFrames) {
    int count = 0;
    std::array<int, 6> buckets{};
    for (TrackDataRec* e : workers.zAllNotes) {
        if (!e || !e->E) continue;
        const bool released = e->E->WKeyState == KEY_UP;
        for (WNoteWaveRec* v : e->E->WTRz) {
            if (!v) continue;
            const int weight = (v->WStereoData || v->WStereoLink) ? 2 : 1;
            count += weight;
            if (voiceLimit < 0 || !released) {
                v->WLevel = 0;
                continue;
            }
            v->WLevel /= float(blockFrames);
            // Buckets are cumulative: a mean of 30 counts under 400, 200, 100 and 50.
            for (size_t b = 0; b < buckets.size(); ++b)
                if (v->WLevel < kLiveLevelBounds[b]) buckets[b] += weight;
        }
    }
    const float threshold = voiceLimit < 0 ? -1 : LiveCullThreshold(buckets, count - voiceLimit);
    for (TrackDataRec* e : workers.zAllNotes) {
        if (!e || !e->E) continue;
        const bool released = e->E->WKeyState == KEY_UP;
        e->E->WTRz.erase_if([&](WNoteWaveRec* v) {
            if (!v) return true;
            if (threshold >= 0 && released && v->WLevel < threshold) {
                count -= (v->WStereoData || v->WStereoLink) ? 2 : 1;
                delete v;
                return true;
            }
            // Survivors restart from zero, or this block's mean would leak into the next sum.
            v->WLevel = 0;
            return false;
        });
        // A note left without voices is disposed of even while its key is held.
        if (e->E->WTRz.empty()) workers.DisposeEvent(e);
    }
    workers.PackNotes();
    workers.Context().VoiceCount = count;
    return count;
}

} // namespace tv::engine
