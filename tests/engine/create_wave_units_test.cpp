// One generator at a time through the voice start, against SoundFont 2.01 units: each row sets
// split generators and checks one voice field.
#include "engine/voice/lookup_tables.h"
#include "voice_start_fixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace tv::engine {
namespace {

using test::GenList;

// Checks the conversion of SoundFont generator amounts into voice fields. Each table row is turned
// into a one-sample, one-split, one-layer bank built in memory, a single note is started on it,
// and the row's field is compared with a value computed independently from the units. The release
// option and A4 are engine settings outside the bank, so they are written before the note is
// created. A separate test covers how layer amounts combine with split amounts.
constexpr double fs = 44100;

// Rows are filled by position, so the order of these members matters: a row that changes only the
// loop points must also spell out tolerance, key, release option, A4 and frames. Inserting a
// member in the middle would silently shift values in the longer rows.
struct UnitRow {
    std::string name;
    std::vector<std::pair<int, int>> gens;
    std::function<double(const WNoteWaveRec&)> field;
    // A function, so that values such as the decay step count are read when the row is checked,
    // not when the table is built.
    std::function<double()> expected;
    // Zero demands exact equality; rows compared through rounded powers or ratios allow a small
    // error.
    double tolerance = 0;
    int key = 60;
    int releaseOption = 1;
    float a4 = 440;
    // loopEnd is one past the last looped frame: 5000 gives a voice loop end of 4999, and an
    // offset of -100 gives 4899.
    uint32_t frames = 10000, loopStart = 1000, loopEnd = 5000;
};

// Rounded to a whole number, as the rows compare it exactly: 8.176 Hz gives 24300.
double LfoIncrement(double hz) {
    return std::lrint(hz * 65536 * 2000 / fs);
}
double Steps() {
    return engine::Tables().EnvDecaySteps;
}

// Some rows pack two fields into one number to check both at once. The short-loop row moves the
// start to 5000 and the end to 4000, so the sample's own 1000 and 4999 must return, as 1000 *
// 100000 + 4999. With a sample loop of a single frame there is nothing to fall back to and the
// loop type must be 0. For generator 20, the value 10 means that play-to-end is set and the loop
// type is 0.
std::vector<UnitRow> Rows() {
    // The rows use both sides of the limit: one step lower, about 49.97 ms, must leave AttackStep
    // at -1, the mark of a linear attack, while this value must give trunc(2205.04 / 500) = 4.
    const int c50ms = -5186; // 2^(-5186/1200) s = 50.0009 ms, just above the linear limit
    // Envelope times are in 1/1200 octaves of a second, so 0 is 44100 frames and -1200 is 22050.
    // Attack and Hold are positions counted from the note's start, not lengths: a half-second
    // delay and a one-second attack end at 66150, and the hold rows subtract Attack to get the
    // length. Key scaling of 100 at key 72 takes 12 * 100 = 1200 off the hold, halving 22050 to
    // 11025; key 48 doubles it to 44100. Attenuation counts 0.4 of its amount: 960 becomes 384,
    // and 10^(-384/200) is 10^-1.92.
    return {
        {"delay 0 is one second",
         {{33, 0}},
         [](auto& v) { return v.WVolEnv.Delay; },
         [] { return fs; }},
        {"delay default gives none",
         {},
         [](auto& v) { return v.WVolEnv.Delay; },
         [] { return 0.0; }},
        {"attack -12000 is a linear 1 ms",
         {},
         [](auto& v) { return v.WVolEnv.Attack; },
         [] { return 44.0; }},
        {"attack -12000 steps 1/n",
         {},
         [](auto& v) { return v.WVolEnv.AttackStepS; },
         [] { return 1 / 44.1; },
         1e-6},
        {"attack just below 50 ms is linear",
         {{34, c50ms - 1}},
         [](auto& v) { return v.WVolEnv.AttackStep; },
         [] { return -1.0; }},
        {"attack just above 50 ms is curved",
         {{34, c50ms}},
         [](auto& v) { return v.WVolEnv.AttackStep; },
         [] { return std::trunc(std::exp2(c50ms / 1200.0) * fs / 500); }},
        {"attack 0 is one second after the delay",
         {{33, -1200}, {34, 0}},
         [](auto& v) { return v.WVolEnv.Attack; },
         [] { return fs / 2 + fs; }},
        {"hold scaled down above key 60",
         {{35, -1200}, {39, 100}},
         [](auto& v) { return v.WVolEnv.Hold - v.WVolEnv.Attack; },
         [] { return fs / 4; },
         0,
         72},
        {"hold scaled up below key 60",
         {{35, -1200}, {39, 100}},
         [](auto& v) { return v.WVolEnv.Hold - v.WVolEnv.Attack; },
         [] { return fs; },
         0,
         48},
        {"hold at key 60 unscaled",
         {{35, -1200}, {39, 100}},
         [](auto& v) { return v.WVolEnv.Hold - v.WVolEnv.Attack; },
         [] { return fs / 2; }},
        {"decay scaled above key 60",
         {{36, 0}, {40, 100}},
         [](auto& v) { return v.WVolEnv.DecayStep; },
         [] { return std::lrint(0.5 * fs / Steps()); },
         0,
         72},
        {"decay scaled below key 60",
         {{36, 0}, {40, 100}},
         [](auto& v) { return v.WVolEnv.DecayStep; },
         [] { return std::lrint(2 * fs / Steps()); },
         0,
         48},
        {"sustain 10^(-v/200)",
         {{37, 100}},
         [](auto& v) { return v.WVolEnv.Sustain; },
         [] { return std::pow(10.0, -0.5); },
         1e-6},
        {"sustain 0 holds full level",
         {{37, 0}},
         [](auto& v) { return v.WVolEnv.Sustain; },
         [] { return 1.0; }},
        {"release option 0 is x1.4",
         {{38, 0}},
         [](auto& v) { return v.WVolEnv.Release; },
         [] { return double(std::lrint(1.4 * fs)); },
         0,
         60,
         0},
        {"release option 1 is x1",
         {{38, 0}},
         [](auto& v) { return v.WVolEnv.Release; },
         [] { return fs; },
         0,
         60,
         1},
        {"release option 2 is x0.8",
         {{38, 0}},
         [](auto& v) { return v.WVolEnv.Release; },
         [] { return double(std::lrint(0.8 * fs)); },
         0,
         60,
         2},
        {"vibrato LFO 8.176 x 2^(c/1200) Hz",
         {{24, 1200}},
         [](auto& v) { return v.WVibLFOfactor; },
         [] { return LfoIncrement(16.352); }},
        {"modulation LFO 8.176 x 2^(c/1200) Hz",
         {{22, -1200}},
         [](auto& v) { return v.WModLFOfactor; },
         [] { return LfoIncrement(4.088); }},
        {"LFO 0 is 8.176 Hz",
         {{24, 0}},
         [](auto& v) { return v.WVibLFOfactor; },
         [] { return LfoIncrement(8.176); }},
        {"attenuation 960 cB counts 0.4",
         {{48, 960}},
         [](auto& v) { return v.WAttenuation; },
         [] { return std::pow(10.0, -1.92); },
         1e-6},
        {"pan +500 right", {{17, 500}}, [](auto& v) { return v.WLpan; }, [] { return 0.0; }},
        {"pan -500 left", {{17, -500}}, [](auto& v) { return v.WRpan; }, [] { return 0.0; }},
        {"loop start offset",
         {{54, 1}, {2, 100}},
         [](auto& v) { return v.WSLoop; },
         [] { return 1100.0; }},
        {"loop end offset",
         {{54, 1}, {3, -100}},
         [](auto& v) { return v.WELoop; },
         [] { return 4899.0; }},
        {"coarse loop start x32768",
         {{54, 1}, {45, 1}},
         [](auto& v) { return v.WSLoop; },
         [] { return 1000.0 + 32768; },
         0,
         60,
         1,
         440,
         100000,
         1000,
         90000},
        {"coarse loop end x32768",
         {{54, 1}, {50, -1}},
         [](auto& v) { return v.WELoop; },
         [] { return 90000.0 - 32768 - 1; },
         0,
         60,
         1,
         440,
         100000,
         1000,
         90000},
        {"loop shorter than 2 falls back to the sample's",
         {{54, 1}, {2, 4000}, {3, -1000}},
         [](auto& v) { return v.WSLoop * 100000.0 + v.WELoop; },
         [] { return 1000 * 100000.0 + 4999; }},
        {"short sample loop too: no loop",
         {{54, 1}, {2, 10}, {3, -10}},
         [](auto& v) { return v.WLoopType; },
         [] { return 0.0; },
         0,
         60,
         1,
         440,
         10000,
         1000,
         1001},
        {"loop end beyond the data is limited",
         {{54, 1}, {3, 20000}},
         [](auto& v) { return v.WELoop; },
         [] { return 9999.0; }},
        {"end offset beyond the data is limited",
         {{1, 5000}},
         [](auto& v) { return v.WSize; },
         [] { return 10000.0; }},
        {"end offset shortens",
         {{1, -5000}},
         [](auto& v) { return v.WSize; },
         [] { return 5000.0; }},
        {"start offset", {{0, 9800}}, [](auto& v) { return v.Wf; }, [] { return 9800.0 * 32768; }},
        {"start offset within 100 of the end",
         {{0, 9950}},
         [](auto& v) { return v.Wf; },
         [] { return 0.0; }},
        {"generator 20 plays to the end",
         {{54, 1}, {20, 1}},
         [](auto& v) { return v.WplaySampleToEnd * 10 + v.WLoopType; },
         [] { return 10.0; }},
        {"scale tuning 0: every key at the root pitch",
         {{56, 0}},
         [](auto& v) { return v.WcShiftFactor; },
         [] { return 32768.0; },
         0,
         84},
        {"scale tuning 0: WscaleTuning 1",
         {{56, 0}},
         [](auto& v) { return v.WscaleTuning; },
         [] { return 1.0; },
         0,
         84},
        {"scale tuning 50: half steps",
         {{56, 50}},
         [](auto& v) { return v.WShiftFactor0; },
         [] { return std::exp2(0.5); },
         1e-5,
         72},
        {"an octave up doubles the step",
         {},
         [](auto& v) { return v.WShiftFactor0; },
         [] { return 2.0; },
         1e-6,
         72},
        {"A4 = 442 raises by 442/440",
         {},
         [](auto& v) { return v.WShiftFactor0; },
         [] { return 442.0 / 440; },
         1e-6,
         60,
         1,
         442},
        {"coarse and fine tune",
         {{51, 1}, {52, 50}},
         [](auto& v) { return v.WShiftFactor0; },
         [] { return std::exp2(150 / 1200.0); },
         1e-6},
        {"root key >= 128 is 127",
         {{58, 200}},
         [](auto& v) { return v.WOriginKey; },
         [] { return 127.0; }},
        {"root key from the generator",
         {{58, 48}},
         [](auto& v) { return v.WShiftFactor0; },
         [] { return 4.0; },
         1e-6,
         72},
        {"resonance lowers the gain",
         {{9, 100}},
         [](auto& v) { return v.WlpFilter.gain; },
         [] { return std::pow(10.0, -0.2); },
         1e-6},
        {"cut-off below 13400 starts the filter",
         {{8, 8000}},
         [](auto& v) { return v.WlpFilter.defined * 100000.0 + v.WFilterFc; },
         [] { return 100000.0 + 8000; }},
    };
}

class CreateWaveUnits : public test::VoiceStartTest {};

TEST_F(CreateWaveUnits, SingleGeneratorRows) {
    for (const UnitRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        // Both settings are written for every row, defaults included, because they outlive the
        // row: otherwise the 442 Hz row would detune the ones after it.
        engine::VoiceSettings().ReleaseEnvDecay = row.releaseOption;
        engine::VoiceSettings().A4 = row.a4;
        // A fresh bank per row keeps generators from carrying over. It is declared before the
        // note, so it is destroyed after it.
        test::ModelBank mb;
        RSampleData& s = mb.AddSample(row.frames, row.loopStart, row.loopEnd);
        RInstData& inst = mb.AddInstrument();
        RInstGenList& split = test::ModelBank::AddSplit(inst, &s);
        // Generators not listed stay as AddSplit left them, which is how the rows with an empty
        // list test defaults. Amounts must fit 16 signed bits, since the cast would change larger
        // ones.
        for (const auto& [g, amount] : row.gens)
            split.Gens[size_t(g)] = TGenSlot{int16_t(amount), 1};
        RPresetData& p = mb.AddPreset();
        test::ModelBank::AddLayer(p, &inst);
        // At velocity 127 the attenuation row expects the generator's share alone, with nothing
        // added for velocity.
        test::TestNote note(row.key, 127);
        // With exactly one voice, V() can only mean that voice. A wrong count ends the whole test,
        // while a wrong field value below is reported and the next row still runs.
        ASSERT_EQ(note.Create(&p), 1);
        EXPECT_NEAR(row.field(note.V()), row.expected(), row.tolerance);
    }
}

// The layer adds to the split (or the default), limited; raw generators ignore the layer.
TEST_F(CreateWaveUnits, LayerValuesAddToSplitValues) {
    test::ModelBank mb;
    RSampleData& s = mb.AddSample(10000, 1000, 5000);
    RInstData& inst = mb.AddInstrument();
    test::ModelBank::AddSplit(inst, &s, {{17, 200}, {0, 500}});
    RPresetData& p = mb.AddPreset();
    // Each amount tells adding from ignoring: pan would reach 600 without the limit, the start
    // would be frame 3500 if the layer counted, and 12 semitones on an unset split must double the
    // pitch step.
    test::ModelBank::AddLayer(p, &inst, {{17, 400}, {0, 3000}, {51, 12}});
    test::TestNote note(60);
    ASSERT_EQ(note.Create(&p), 1);
    EXPECT_FLOAT_EQ(note.V().WLpan, 0.f);           // 200 + 400 limited to 500
    EXPECT_EQ(note.V().Wf, int64_t(500) * 32768);   // start offset from the split alone
    EXPECT_NEAR(note.V().WShiftFactor0, 2.0, 1e-6); // coarse tune from the layer only
}

} // namespace
} // namespace tv::engine
