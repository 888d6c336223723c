// Shared set-up of the voice loop tests: engine tables, track 1 with default settings, a model
// bank for generated samples, and a helper for one-zone presets.
#pragma once
#include "engine_fixture.h"
#include "tests/support/voice_rig.h"
#include "voice_measure.h"

#include "core/song.h"
#include "engine/run_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace tv::test {

class VoiceLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildEngineTables();
        engine::StopRequested() = false;
        Song().TrackInfo[1] = TrackInfoRec{};
        Song().TrackInfo[1].MidiChnl = 0;
        Song().NumTracks = 1;
    }
    void TearDown() override {
        Song().TrackInfo[1] = TrackInfoRec{};
        Song().NumTracks = 0;
        engine::VoiceSettings() = engine::VoiceModelSettings{};
    }

    // A one-zone preset on `data` with the split's generators.
    RPresetData& Zone(std::vector<int16_t> data, uint32_t loopStart, uint32_t loopEnd,
                      std::vector<std::pair<int, int>> gens = {}, uint8_t root = 60,
                      uint32_t rate = 44100) {
        RSampleData& s = AddWave(bank, std::move(data), loopStart, loopEnd, root, rate);
        RInstData& inst = bank.AddInstrument();
        RInstGenList& split = ModelBank::AddSplit(inst, &s);
        for (auto [g, amount] : gens)
            split.Gens[size_t(g)] = TGenSlot{int16_t(amount), 1};
        RPresetData& p = bank.AddPreset(0, uint8_t(bank.Bank().AllPresets.size()));
        ModelBank::AddLayer(p, &inst);
        return p;
    }

    ModelBank bank;
};

// Index of the last sample whose magnitude is above `limit`, or -1.
inline long LastAbove(const std::vector<float>& x, float limit) {
    for (size_t i = x.size(); i-- > 0;)
        if (std::abs(x[i]) > limit) return long(i);
    return -1;
}

// Index of the first sample from `from` whose magnitude is above `limit`, or -1.
inline long FirstAbove(const std::vector<float>& x, float limit, size_t from = 0) {
    for (size_t i = from; i < x.size(); ++i)
        if (std::abs(x[i]) > limit) return long(i);
    return -1;
}

} // namespace tv::test
