/*
 * Builds small banks from generated samples and plays them through the note workers. A note goes
 * from NoteOn through CreateWave to a worker; Render then lets the workers render piece after
 * piece and sums the channels into Left and Right. The engine's voice settings and filter tables
 * are global, so the constructor sets them for the rig's rate and the destructor puts the former
 * rate back.
 */
#include "tests/support/voice_rig.h"

#include "core/song.h"
#include "engine/voice/create_wave.h"
#include "engine/voice/filter_tables.h"
#include "engine/voice/lookup_tables.h"
#include "engine/voice_settings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tv::test {

namespace waves {

// With period 4 and amplitude 16000 the points are 0, 16000, 0, -16000. The data ends one step
// before the next period starts, so it loops without a seam.
std::vector<int16_t> Sine(int period, int periods, int amplitude) {
    std::vector<int16_t> d(size_t(period) * size_t(periods));
    for (size_t i = 0; i < d.size(); ++i)
        d[i] = int16_t(std::lrint(amplitude * std::sin(2 * std::numbers::pi * double(i) / period)));
    return d;
}

std::vector<int16_t> Dc(int frames, int16_t value) {
    return std::vector<int16_t>(size_t(frames), value);
}

// The position has to be in 0 to frames - 1, as the index is used directly.
std::vector<int16_t> Impulse(int frames, int at, int16_t value) {
    std::vector<int16_t> d(size_t(frames), 0);
    d[size_t(at)] = value;
    return d;
}

} // namespace waves

RSampleData& AddWave(ModelBank& bank, std::vector<int16_t> data, uint32_t loopStart,
                     uint32_t loopEnd, uint8_t rootKey, uint32_t rate, uint16_t type) {
    TSf2Riff& b = bank.Bank();
    auto s = std::make_unique<RSampleData>();
    // NumSamples counts frames, not values: 200 interleaved stereo values make 100.
    const size_t perFrame = type == smpl::StereoInterleaved ? 2 : 1;
    s->NumSamples = uint32_t(data.size() / perFrame);
    s->Startloop = loopStart;
    s->Endloop = loopEnd;
    s->SampleRate = rate;
    s->OriginalKey = rootKey;
    s->SampleType = type;
    // Name and index use the size before the push, so an empty bank's first sample is W0 with
    // index 0.
    s->SName = "W" + std::to_string(b.AllSamples.size());
    // Moves the data away, so the frame count has to be taken before this.
    s->SetWave(std::make_unique<TWaveArr>(std::move(data)));
    s->Indx = uint16_t(b.AllSamples.size());
    b.AllSamples.push_back(std::move(s));
    return *b.AllSamples.back();
}

RPresetData& OneZonePreset(ModelBank& bank, RSampleData& sample, GenList splitGens,
                           GenList layerGens) {
    RInstData& inst = bank.AddInstrument();
    ModelBank::AddSplit(inst, &sample, splitGens);
    // The second argument is the number of presets so far: successive calls pass 0, 1, 2.
    RPresetData& p = bank.AddPreset(0, uint8_t(bank.Bank().AllPresets.size()));
    ModelBank::AddLayer(p, &inst, layerGens);
    return p;
}

VoiceRig::VoiceRig(int workers, int fs)
    : blockL_(engine::kBufferSize), blockR_(engine::kBufferSize) {
    engine::VoiceModelSettings& settings = engine::VoiceSettings();
    oldRate_ = settings.SamplesPerSec;
    // Compared before the rate is overwritten, or no change would be seen.
    const bool rateChanged = settings.SamplesPerSec != fs;
    settings.SamplesPerSec = fs;
    // Init_4 runs with the new rate already set; tables built earlier need just new filter
    // coefficients, and only for another rate.
    if (!engine::Tables().TablesBuilt)
        engine::Init_4();
    else if (rateChanged)
        engine::ComputeFilterCoeffs(fs);
    ctx_.SamplesPerSec = fs;
    ctx_.RenderActive = true;
    workers_ = std::make_unique<engine::PlayNotesWorkers>(ctx_, workers);
    workers_->Controllers().ResetControllers(-1);
}

VoiceRig::~VoiceRig() {
    workers_.reset(); // disposes every note before the events go
    // Later tests expect the tables of the rate before.
    if (engine::VoiceSettings().SamplesPerSec != oldRate_) {
        engine::VoiceSettings().SamplesPerSec = oldRate_;
        engine::ComputeFilterCoeffs(oldRate_);
    }
}

TrackDataRec* VoiceRig::NoteOn(RPresetData* preset, int chnl, int key, int velocity,
                               uint16_t track) {
    // A deque keeps references to its elements valid when it grows at the end, so events returned
    // earlier stay usable.
    TrackDataRec& e = events_.emplace_back();
    e.Ctrl = kNoteOn;
    e.Chnl = int8_t(chnl);
    e.Note = uint8_t(key);
    e.Vel = uint8_t(velocity);
    e.Trck = track;
    if (engine::CreateWave(&e, preset, true, nullptr) > 0)
        workers_->AddNewNote(&e);
    else
        workers_->DisposeEvent(&e);
    return &e;
}

void VoiceRig::NoteOff(TrackDataRec* e) {
    workers_->TurnKeyOff(e, true);
}

bool VoiceRig::Controller(int chnl, int ctrl, int value, uint16_t track) {
    TrackDataRec e;
    e.Ctrl = kController;
    e.Chnl = int8_t(chnl);
    e.Note = uint8_t(ctrl);
    e.Vel = uint8_t(value);
    e.Trck = track;
    return workers_->Controllers().ApplyController(&e, chnl, ctrl, false, value);
}

void VoiceRig::PitchWheel(int chnl, int value) {
    ctx_.Channels.CPitchWheel[size_t(chnl)] = engine::ScalePitchWheel(value);
}

void VoiceRig::Render(int frames, int piece) {
    // A piece of 0 would leave frames unchanged and the loop would not end.
    piece = std::max(piece, 1);
    while (frames > 0) {
        const int start = blockPos_;
        // The nearest limit wins: from position 100 with piece 64 and 30 frames left, the piece
        // ends at 130 if the block reaches that far.
        const int end = std::min({engine::kBufferSize, start + piece, start + frames});
        engine::FillModWheelBuf(ctx_, start, end);
        workers_->RenderPiece(start, end);
        // Cleared once before the channel loop, so the sum starts from silence.
        std::fill(blockL_.begin() + start, blockL_.begin() + end, 0.0f);
        std::fill(blockR_.begin() + start, blockR_.begin() + end, 0.0f);
        for (int ch = 0; ch < engine::kNumChannels; ++ch)
            workers_->TakeChannelBuffers(ch, blockL_.data(), blockR_.data(), start, end);
        Left.insert(Left.end(), blockL_.begin() + start, blockL_.begin() + end);
        Right.insert(Right.end(), blockR_.begin() + start, blockR_.begin() + end);
        frames -= end - start;
        // Kept between calls, so the next Render goes on inside the same block.
        blockPos_ = end == engine::kBufferSize ? 0 : end;
    }
}

} // namespace tv::test
