// The metronome of a render: the built-in click mixed into the final output at the beat's
// frame, or a chosen preset's note on channel 9 that sounds for at most half a second.
#pragma once
#include "core/track_data.h"
#include "engine/voice/voice_records.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tv::engine {

// The channel of the metronome's preset notes.
constexpr int kMetronomeChannel = 9;

// Side gains of the metronome pan slider position (-50 left .. 50 right): right = p / 50 + 1,
// left = 2 - right.
struct MetroPan {
    float L = 1, R = 1;
};
MetroPan MetronomePan(int panPosition);

// The program's click sample at the output rate, in the 16-bit scale.
std::vector<float> MakeClickSound(uint32_t samplesPerSec);

// The built-in click: started at a beat, mixed frame by frame from the beat's frame on.
class MetronomeClick {
public:
    explicit MetronomeClick(uint32_t samplesPerSec) : sound_(MakeClickSound(samplesPerSec)) {}

    // A beat at frame fillStart of the block being filled.
    void Start(int panPosition, uint32_t fillStart) {
        pan_ = MetronomePan(panPosition);
        pos_ = 0;
        bufIx_ = fillStart;
        running_ = true;
    }
    // Adds the click to frame i of the block (metroVol 0..1).
    void Mix(uint32_t i, float metroVol, float& l, float& r) {
        if (!running_ || i < bufIx_) return;
        const float s = sound_[pos_] * metroVol;
        l += s * pan_.L;
        r += s * pan_.R;
        if (++pos_ >= sound_.size()) running_ = false;
    }
    // After a block: a click that goes on continues from the next block's first frame.
    void BlockDone() { bufIx_ = 0; }
    bool Running() const { return running_; }
    const std::vector<float>& Sound() const { return sound_; }

private:
    std::vector<float> sound_;
    MetroPan pan_;
    size_t pos_ = 0;
    uint32_t bufIx_ = 0;
    bool running_ = false;
};

// Note records of the preset metronome: a beat stays a beat in the merged list (a loop plays it
// again), so each click gets a record of its own from a small ring; a record is free again
// once the voice loop has freed its render data.
class MetronomeNotes {
public:
    // A note for the beat (key, velocity 127, channel 9, at the beat's tick, no track); null
    // when every record still sounds.
    TrackDataRec* Take(const TrackDataRec& beat, int key);
    // Every record whose render data still exist (for disposing at the end).
    template <typename F> void ForEachSounding(F&& f) {
        for (TrackDataRec& n : notes_)
            if (n.E) f(n);
    }

private:
    std::array<TrackDataRec, 16> notes_{};
    size_t next_ = 0;
};

// Prepares the voices of a metronome note that CreateWave has built: fixed length of at most
// half a second when its first voice loops or is longer, no filter mix, the metronome's pan
// and volume on every voice, no pitch-wheel change, the filter switched off above 13507 cents
// and its coefficients taken for the voice's cut-off.
void SetupMetronomeVoices(ExtraEventRec& e, uint8_t bankFileType, uint32_t samplesPerSec,
                          int panPosition, float metroVol);

} // namespace tv::engine
