// Test-only rig around the note-rendering workers: starts notes of a built bank on channels,
// renders pieces of blocks, applies controllers between pieces and collects the sum of the 64
// channel buffers (without channel volume or pan, which act on the channel mix later).
#pragma once
#include "engine/render/play_notes.h"
#include "tests/support/model_bank.h"

#include <deque>
#include <vector>

namespace tv::test {

// Generated sample data for the voice tests.
namespace waves {
// `periods` periods of a sine of `period` points at the given amplitude.
std::vector<int16_t> Sine(int period, int periods, int amplitude = 16000);
std::vector<int16_t> Dc(int frames, int16_t value = 10000);
std::vector<int16_t> Impulse(int frames, int at, int16_t value = 30000);
} // namespace waves

// A sample with the given data (loaded) appended to the bank.
RSampleData& AddWave(ModelBank& bank, std::vector<int16_t> data, uint32_t loopStart = 0,
                     uint32_t loopEnd = 0, uint8_t rootKey = 60, uint32_t rate = 44100,
                     uint16_t type = smpl::Mono);

// A preset with one instrument of one split playing the sample with the split's generators.
RPresetData& OneZonePreset(ModelBank& bank, RSampleData& sample, GenList splitGens = {},
                           GenList layerGens = {});

class VoiceRig {
public:
    // workers note-rendering threads; output rate fs (tables are built for it when needed).
    explicit VoiceRig(int workers = 1, int fs = 44100);
    ~VoiceRig();
    VoiceRig(const VoiceRig&) = delete;
    VoiceRig& operator=(const VoiceRig&) = delete;

    engine::RenderContext& Ctx() { return ctx_; }
    engine::PlayNotesWorkers& Workers() { return *workers_; }
    engine::ChannelState& Channels() { return ctx_.Channels; }

    // Starts a note: CreateWave, then the next worker adopts it. The event stays owned by the
    // rig; returns it (its E is null when nothing sounds).
    TrackDataRec* NoteOn(RPresetData* preset, int chnl, int key, int velocity = 127,
                         uint16_t track = 1);
    // The note's key goes up (as a note-off).
    void NoteOff(TrackDataRec* e);
    // A controller event of track 1 on chnl; returns what ApplyController returns.
    bool Controller(int chnl, int ctrl, int value, uint16_t track = 1);
    // A pitch-wheel event (signed 14-bit value).
    void PitchWheel(int chnl, int value);

    // Renders `frames` frames in pieces of at most `piece` frames (never across a block end),
    // appending the summed channel buffers to Left/Right.
    void Render(int frames, int piece = engine::kBufferSize);
    // Notes the workers still hold.
    int Notes() const { return workers_->CountNotes(); }

    std::vector<float> Left, Right;

private:
    engine::RenderContext ctx_;
    std::deque<TrackDataRec> events_;
    std::unique_ptr<engine::PlayNotesWorkers> workers_;
    int oldRate_ = 44100;
    int blockPos_ = 0; // frame of the next piece inside its block
    std::vector<float> blockL_, blockR_;
};

} // namespace tv::test
