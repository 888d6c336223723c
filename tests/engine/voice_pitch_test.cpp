// Pitch of rendered voices, measured by zero crossings over one second: key, root key and rates,
// coarse and fine tune, RPN tuning and the pitch wheel.
#include "engine_fixture.h"
#include "tests/support/voice_rig.h"
#include "voice_measure.h"

#include "core/song.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tv::test {
namespace {

constexpr int kPeriod = 100; // points per period of the looped sine

class VoicePitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildEngineTables();
        Song().TrackInfo[1] = TrackInfoRec{};
        Song().NumTracks = 1;
    }
    void TearDown() override {
        Song().TrackInfo[1] = TrackInfoRec{};
        Song().NumTracks = 0;
    }

    // A sine of 10 periods at `rate` whose last period loops.
    RPresetData& Sine(int root, uint32_t rate, GenList gens = {}) {
        RSampleData& s =
            AddWave(bank, waves::Sine(kPeriod, 10), 9 * kPeriod, 10 * kPeriod, uint8_t(root), rate);
        std::vector<std::pair<int, int>> all = {{gen::sampleModes, 1}};
        RInstData& inst = bank.AddInstrument();
        RInstGenList& split = ModelBank::AddSplit(inst, &s);
        SetGens(split.Gens, {{gen::sampleModes, 1}});
        SetGens(split.Gens, gens);
        RPresetData& p = bank.AddPreset(0, uint8_t(bank.Bank().AllPresets.size()));
        ModelBank::AddLayer(p, &inst);
        return p;
    }

    // Renders 1.2 s of the note and measures from 0.1 s to 1.1 s.
    static double Measure(VoiceRig& rig, int fs) {
        rig.Render(fs * 12 / 10);
        return ZeroCrossingFrequency(rig.Left, size_t(fs / 10), size_t(fs * 11 / 10), fs);
    }

    ModelBank bank;
};

struct KeyCase {
    int key, root;
    uint32_t sampleRate;
    int fs;
};

TEST_F(VoicePitchTest, KeyRootAndRatesGiveTheEqualTemperedPitch) {
    const KeyCase cases[] = {
        {69, 69, 44000, 44100}, {81, 69, 44000, 44100}, {57, 69, 44000, 44100},
        {60, 69, 22050, 44100}, {69, 60, 48000, 44100}, {72, 60, 32000, 48000},
        {64, 64, 44100, 22050},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << c.key << " root " << c.root << " rate "
                                          << c.sampleRate << " fs " << c.fs);
        RPresetData& p = Sine(c.root, c.sampleRate);
        VoiceRig rig(1, c.fs);
        rig.NoteOn(&p, 0, c.key);
        const double expected = c.sampleRate / double(kPeriod) * std::exp2((c.key - c.root) / 12.0);
        EXPECT_NEAR(Cents(Measure(rig, c.fs), expected), 0, 0.5);
    }
}

TEST_F(VoicePitchTest, CoarseAndFineTuneOfTheZone) {
    RPresetData& p = Sine(69, 44000, {{gen::coarseTune, 3}, {gen::fineTune, 37}});
    VoiceRig rig;
    rig.NoteOn(&p, 0, 69);
    EXPECT_NEAR(Cents(Measure(rig, 44100), 440), 337, 0.5);
}

struct ChannelCase {
    const char* name;
    std::vector<std::pair<int, int>> controllers;
    int wheel; // signed 14-bit, or -100000 for none
    double cents;
};

TEST_F(VoicePitchTest, RpnTuningAndPitchWheel) {
    const int none = -100000;
    const ChannelCase cases[] = {
        {"RPN 1 fine +50", {{101, 0}, {100, 1}, {6, 96}}, none, 50},
        {"RPN 1 fine -25 with LSB",
         {{101, 0}, {100, 1}, {38, 0}, {101, 0}, {100, 1}, {6, 48}},
         none,
         -25},
        {"RPN 2 coarse +3", {{101, 0}, {100, 2}, {6, 67}}, none, 300},
        {"RPN 2 coarse -12", {{101, 0}, {100, 2}, {6, 52}}, none, -1200},
        {"wheel up, range 2", {}, 8191, 200 * 8191.0 / 8192},
        {"wheel down, range 2", {}, -8191, -200 * 8191.0 / 8192},
        {"wheel up, range 12", {{101, 0}, {100, 0}, {6, 12}}, 8191, 1200 * 8191.0 / 8192},
        {"wheel down, range 12", {{101, 0}, {100, 0}, {6, 12}}, -8191, -1200 * 8191.0 / 8192},
        {"wheel centre", {}, 0, 0},
    };
    RPresetData& p = Sine(69, 44000);
    for (const ChannelCase& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceRig rig;
        for (auto [ctrl, value] : c.controllers)
            rig.Controller(0, ctrl, value);
        if (c.wheel != none) rig.PitchWheel(0, c.wheel);
        rig.NoteOn(&p, 0, 69);
        // The wheel's modulator quantizes to whole units of 1/127 of the range.
        EXPECT_NEAR(Cents(Measure(rig, 44100), 440), c.cents, 0.5);
    }
}

} // namespace
} // namespace tv::test

namespace tv::test {
namespace {

// Rising zero-crossing times (interpolated) of x.
std::vector<double> Crossings(const std::vector<float>& x) {
    std::vector<double> t;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0 && x[i] >= 0) t.push_back(double(i - 1) + x[i - 1] / (x[i - 1] - x[i]));
    return t;
}

// Banks other than SoundFont 2: the channel's mod wheel (0..0.02) adds vibrato through the
// vibrato LFO to voices without vibrato depth of their own.
TEST_F(VoicePitchTest, ModWheelVibratoOfOtherBanks) {
    ModelBank gig(ftype::Gig);
    RSampleData& s = AddWave(gig, waves::Sine(kPeriod, 10), 9 * kPeriod, 10 * kPeriod, 69, 44100);
    RInstData& inst = gig.AddInstrument();
    SetGens(ModelBank::AddSplit(inst, &s).Gens, {{gen::sampleModes, 1}});
    RPresetData& p = gig.AddPreset(0, 0);
    ModelBank::AddLayer(p, &inst);
    for (float wheel : {0.0f, 0.02f}) {
        SCOPED_TRACE(wheel);
        VoiceRig rig;
        rig.Channels().CModWheel[0].Val = wheel;
        rig.NoteOn(&p, 0, 69);
        rig.Render(44100);
        const std::vector<double> t = Crossings(rig.Left);
        double lo = 1e9, hi = 0;
        for (size_t i = 10; i + 1 < t.size(); ++i) {
            lo = std::min(lo, t[i + 1] - t[i]);
            hi = std::max(hi, t[i + 1] - t[i]);
        }
        // Periods of 100 samples, swinging by about +-2 % with the wheel up.
        if (wheel == 0) {
            EXPECT_LT(hi - lo, 0.01);
        } else {
            EXPECT_NEAR(hi / lo, 1.02 / 0.98, 0.01);
        }
    }
}

} // namespace
} // namespace tv::test
