/*
 * Turns key-pressure values into per-key gain entries that glide or jump. ChangeAftertouch leaves
 * target, step and step count in CAftertouch, and UpdateAfterTouch uses them up piece by piece;
 * Count 0 marks an entry at rest. KeySounds is the kind of test that noteSounds expects.
 */
#include "engine/render/aftertouch.h"

#include <cmath>
#include <cstdlib>

namespace tv::engine {

void ChangeAftertouch(ChannelState& state, int chnl, int key, int value,
                      const std::function<bool(int chnl, int key)>& noteSounds) {
    if (chnl < 0 || chnl >= kNumChannels || key < 0 || key > 127) return;
    TKeyPressure& p = state.CAftertouch[size_t(chnl)][size_t(key)];
    p.Goal = float(value * value) / float(127 * 127);
    // Ends a running glide first, so the early return below leaves nothing moving.
    p.Step = 0;
    p.Count = 0;
    if (p.Goal == p.Current) return;
    const float d = p.Goal - p.Current;
    // From 0 to value 64 the goal is 4096 / 16129 = 0.254, so n is 254, one step per frame.
    const int n = int(std::lround(d / kAftertouchStep));
    if (std::abs(n) > 2 && noteSounds && noteSounds(chnl, key)) {
        // Signed step: a falling pressure glides down, never away from its target.
        p.Step = d / float(std::abs(n));
        p.Count = std::abs(n);
    } else {
        p.Current = p.Goal;
    }
}

bool KeySounds(PlayNotesWorkers& workers, int chnl, int key) {
    for (const TrackDataRec* e : workers.zAllNotes)
        if (e && e->Chnl == chnl && e->Note == key && e->E) return true;
    return false;
}

void UpdateAfterTouch(ChannelState& state, int pieceFrames,
                      const std::array<bool, kNumChannels>& channels) {
    for (int ch = 0; ch < kNumChannels; ++ch) {
        if (!channels[size_t(ch)]) continue;
        for (TKeyPressure& p : state.CAftertouch[size_t(ch)]) {
            if (p.Count == 0) continue;
            if (pieceFrames < p.Count) {
                p.Current += float(pieceFrames) * p.Step;
                p.Count -= pieceFrames;
            } else {
                // Taking Goal itself drops the rounding error summed over the glide.
                p.Current = p.Goal;
                p.Step = 0;
                p.Count = 0;
            }
        }
    }
}

} // namespace tv::engine
