// SoundFont modulators: the sixteen curves, note-start velocity and key sources, and the
// controller and pitch-wheel sources of sounding voices with the controller history.
#include "engine/voice/modulators.h"
#include "platform/log.h"
#include "voice_start_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace tv::engine {
namespace {

using test::ModelBank;

// The switch rows 12 to 15 keep their low-side value at x = 0.5 and change above it. Rows 4 and 5
// mirror each other but rows 8 and 9 do not, so no row may be derived by reversing another.
TEST(ModulatorCurves, ValuesAtQuarterSteps) {
    test::BuildEngineTables();
    struct Row {
        int code;
        int values[5];
    } rows[] = {
        {0, {0, 2500, 5000, 7500, 10000}},
        {1, {10000, 7500, 5000, 2500, 0}},
        {2, {-10000, -5000, 0, 5000, 10000}},
        {3, {10000, 5000, 0, -5000, -10000}},
        {4, {0, 518, 1248, 2495, 10000}},
        {5, {10000, 2495, 1248, 518, 0}},
        {6, {-10000, -2648, 0, 2648, 10000}},
        {7, {10000, 2648, 0, -2648, -10000}},
        {8, {0, 5621, 8598, 9670, 10000}},
        {9, {10000, 8898, 7352, 4738, 0}},
        {10, {-10000, -8598, 0, 8598, 10000}},
        {11, {10000, 8598, 0, -8598, -10000}},
        {12, {0, 0, 0, 10000, 10000}},
        {13, {10000, 10000, 10000, 0, 0}},
        {14, {-10000, -10000, -10000, 10000, 10000}},
        {15, {10000, 10000, 10000, -10000, -10000}},
        {16, {0, 2500, 5000, 7500, 10000}}, // unknown codes leave x
    };
    // Quarter steps are exact in float, so the switch curves are hit precisely at their midpoint.
    const float xs[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    for (const Row& r : rows)
        for (int i = 0; i < 5; ++i) {
            // The trace number packs both indices: 73 is curve 7 at xs[3] = 0.75, and 164 is code
            // 16 at x = 1.
            SCOPED_TRACE(r.code * 10 + i);
            EXPECT_NEAR(engine::GetModulatorValue(r.code, 10000, xs[i]), r.values[i], 1);
        }
    // A zero amount has to give exactly 0, also through a curved law.
    EXPECT_EQ(engine::GetModulatorValue(4, 0, 0.5f), 0);
}

// CheckSource2 changes the amount in place, so the amount is set back to 100 wherever the previous
// call has altered it.
TEST(ModulatorSources, SecondaryControllerAddsWhenItsChannelMatches) {
    test::BuildEngineTables();
    engine::ChannelState cs;
    const uint8_t cc3 = engine::modsrc::Controller + 3;
    int amount = 100;
    engine::CheckSource2(2, cc3, 0, 1.f, amount, 0, cs); // never sent
    EXPECT_EQ(amount, 100);
    // A history entry holds the channel first and then the value.
    cs.CCHistory[3] = {1, 127};
    engine::CheckSource2(2, cc3, 0, 1.f, amount, 0, cs); // sent on another channel
    EXPECT_EQ(amount, 100);
    // The full value 127 adds the whole amount once more: 100 + 100 x 127 / 127 = 200.
    engine::CheckSource2(2, cc3, 0, 1.f, amount, 1, cs);
    EXPECT_EQ(amount, 200);
    amount = 100;
    // The history still says channel 1 and the call passes channel 5, yet half the amount is
    // added: 100 + 0.5 x 100 = 150. When both sources are the same controller, the value comes
    // from the argument and not from the history.
    engine::CheckSource2(3, cc3, 0, 0.5f, amount, 5, cs); // the primary controller itself
    EXPECT_EQ(amount, 150);
    amount = 100;
    engine::CheckSource2(2, engine::modsrc::Controller + 7, 0, 1.f, amount, 1, cs); // excluded
    EXPECT_EQ(amount, 100);
    EXPECT_FLOAT_EQ(engine::ScalePitchWheel(0), 0.5f);
    // Full down stays apart from 0 ("never moved").
    EXPECT_GT(engine::ScalePitchWheel(-8192), 0.f);
    // The bound is one step of the wheel's 16384 positions, so full down lies above the unset mark
    // 0 by less than a step.
    EXPECT_LT(engine::ScalePitchWheel(-8192), 1.f / 16384);
}

// Builds a modulator whose primary source is a controller, coded as 128 + its number: controller 2
// becomes 130. The source is stored in 8 bits and the amount in 16 signed bits, so ctrl must stay
// within 127 and amount within 32767. A source2 of 0 means that there is no secondary source.
TCCModulator Cc(int ctrl, int gen, int amount, int source2 = 0, int curve1 = 0) {
    return TCCModulator{int16_t(amount), uint8_t(gen),     uint8_t(128 + ctrl),
                        uint8_t(curve1), uint8_t(source2), 0};
}

// Starts one note from a bank made in memory and then feeds controllers to its voice. Build must
// run before V or Apply, because the note does not exist until then. The channel state belongs to
// the fixture, so a test can set the history and the pitch wheel directly before it asks the
// engine to recompute.
class ModulatorVoice : public test::VoiceStartTest {
protected:
    // One split with the given modulators; the note is built at once.
    void Build(std::initializer_list<TCCModulator> mods, int key = 60, int velocity = 127,
               test::GenList gens = {}) {
        RInstData& inst = mb.AddInstrument();
        ModelBank::AddSplit(inst, &s, gens, mods);
        RPresetData& p = mb.AddPreset();
        ModelBank::AddLayer(p, &inst);
        note = std::make_unique<test::TestNote>(key, velocity);
        // ASSERT needs a function that returns void, and a failure leaves only Build: the calling
        // test goes on.
        ASSERT_EQ(note->Create(&p), 1);
    }
    WNoteWaveRec& V() { return note->V(); }
    // Writes the history before the engine call, so that both carry the same channel and value.
    // The result tells whether a modulator of the voice uses this controller.
    bool Apply(int ctrl, int value, int chnl = 0) {
        cs.CCHistory[size_t(ctrl)] = {uint8_t(chnl), uint8_t(value)};
        return engine::ApplyCCToModulators(*note->E.E, chnl, ctrl, value, cs);
    }

    ModelBank mb;
    // Must stay declared after mb: members are initialised in order of declaration, and this one
    // takes its sample from the bank.
    RSampleData& s = mb.AddSample(10000, 1000, 5000);
    std::unique_ptr<test::TestNote> note;
    engine::ChannelState cs;
};

TEST_F(ModulatorVoice, PitchWheelFullUpBendsByTheRange) {
    Build({});
    // With the default range, full up is 200 cents, a factor of 2^(200/1200), about 1.1225.
    // Dividing by WShiftFactor0 leaves the note's own pitch out of the comparison.
    cs.CPitchWheel[0] = engine::ScalePitchWheel(8191);
    engine::UpdateCCModulators(*note->E.E, 0, cs);
    EXPECT_NEAR(V().WShiftFactorPW / V().WShiftFactor0, std::exp2(200 / 1200.0), 1e-4);
    // The range is kept as semitones / 127, so this is 12 semitones and full up doubles the pitch.
    cs.PitchRange[0] = 12 / 127.f;
    engine::UpdateCCModulators(*note->E.E, 0, cs);
    EXPECT_NEAR(V().WShiftFactorPW / V().WShiftFactor0, 2.0, 1e-3);
    // The range is still an octave here, so reading 0 as full down would halve the pitch.
    cs.CPitchWheel[0] = 0; // never set: no bend
    engine::UpdateCCModulators(*note->E.E, 0, cs);
    EXPECT_FLOAT_EQ(V().WShiftFactorPW, V().WShiftFactor0);
}

TEST_F(ModulatorVoice, ControllerFromAnotherChannelContributesNothing) {
    Build({Cc(2, gen::modLfoToFilterFc, 100)});
    // The voice plays on channel 0 while the history names channel 1, so the value must not count.
    cs.CCHistory[2] = {1, 127};
    engine::UpdateCCModulators(*note->E.E, 0, cs);
    EXPECT_EQ(V().WModLFOToFilterFc, 0);
    cs.CCHistory[2] = {0, 127};
    engine::UpdateCCModulators(*note->E.E, 0, cs);
    EXPECT_EQ(V().WModLFOToFilterFc, 100);
    EXPECT_EQ(V().WiModLFOToFilterFc, 0); // the base stays
}

TEST_F(ModulatorVoice, VolumeControllerIsNoSource) {
    Build({Cc(7, gen::modLfoToFilterFc, 100)});
    // The split does have a modulator of controller 7, yet the engine reports that nothing used
    // it.
    EXPECT_FALSE(Apply(7, 127));
    EXPECT_EQ(V().WModLFOToFilterFc, 0);
}

TEST_F(ModulatorVoice, OtherControllerFallsBackToTheBase) {
    Build({Cc(2, gen::modLfoToFilterFc, 100), Cc(3, gen::modLfoToVolume, 50)});
    EXPECT_TRUE(Apply(2, 127));
    EXPECT_EQ(V().WModLFOToFilterFc, 100);
    // Controller 2 still stands at 127 in the history, but applying controller 3 starts from the
    // base values again, so the filter depth set a moment ago returns to 0.
    EXPECT_TRUE(Apply(3, 127));
    EXPECT_EQ(V().WModLFOToVolume, 50);
    EXPECT_EQ(V().WModLFOToFilterFc, 0);
    EXPECT_FALSE(Apply(4, 127)); // no modulator of controller 4
}

TEST_F(ModulatorVoice, SecondaryControllerAndDepthLimit) {
    Build({Cc(2, gen::modLfoToFilterFc, 100, 128 + 3), Cc(9, gen::modLfoToPitch, 30000)});
    // The secondary controller at full value adds the amount a second time: 100 + 100 = 200. Once
    // its history entry names another channel, only the primary's 100 remains.
    cs.CCHistory[3] = {0, 127};
    Apply(2, 127);
    EXPECT_EQ(V().WModLFOToFilterFc, 200);
    cs.CCHistory[3] = {1, 127};
    Apply(2, 127);
    EXPECT_EQ(V().WModLFOToFilterFc, 100);
    // The sum would be 30000 cents; the depth is held at 1200, one octave.
    Apply(9, 127);
    EXPECT_EQ(V().WModLFOToPitch, 1200);
}

// Fine tune through a controller is taken from the base step every time: no compounding.
TEST_F(ModulatorVoice, ControllerFineTuneDoesNotCompound) {
    Build({Cc(2, gen::fineTune, 12700)});
    Apply(2, 127);
    const float once = V().WShiftFactorPW;
    Apply(2, 127);
    EXPECT_FLOAT_EQ(V().WShiftFactorPW, once);
    // The bend is checked at 200 cents, about 1.1225, although the modulator's amount is 12700.
    EXPECT_NEAR(once / V().WShiftFactor0, std::exp2(200 / 1200.0), 1e-4);
    // Value 0 has to lead back to the note's exact base step, which a bend piled up over the two
    // earlier calls would miss.
    Apply(2, 0);
    EXPECT_FLOAT_EQ(V().WShiftFactorPW, V().WShiftFactor0);
}

TEST_F(ModulatorVoice, ControllerAttenuationAndReleaseFromTheBase) {
    // 200 centibels are 20 dB, a factor of 0.1, and 1200 timecents double a time. The release
    // generator of 0 timecents gives a base of one second to double.
    Build({Cc(2, gen::initialAttenuation, 200), Cc(3, gen::releaseVolEnv, 1200)}, 60, 127,
          {{gen::releaseVolEnv, 0}});
    const uint32_t release = V().WVolEnv.Release;
    Apply(2, 127);
    EXPECT_NEAR(V().WAttenuation, V().WAttenuation0 * 0.1, 1e-6);
    Apply(3, 127);
    EXPECT_NEAR(V().WVolEnv.Release, 2.0 * release, 2);
    EXPECT_EQ(V().WVolEnv.iRelease, 0); // the base stays
    // Starting from the current release instead of the base would give four times the first value
    // here.
    Apply(3, 127);
    EXPECT_NEAR(V().WVolEnv.Release, 2.0 * release, 2);
}

TEST_F(ModulatorVoice, ControllerCutoffFromTheNoteStartCutoff) {
    Build({Cc(2, gen::initialFilterFc, -5000)});
    Apply(2, 127);
    // The voice starts at a cutoff of 13508, so the modulator leaves 8508. The second call would
    // reach 3508 if it started from the lowered value.
    EXPECT_EQ(V().WFilterFc, 13508 - 5000);
    EXPECT_TRUE(V().WlpFilter.defined);
    Apply(2, 127);
    EXPECT_EQ(V().WFilterFc, 13508 - 5000);
}

TEST_F(ModulatorVoice, NoteStartSourcesBecomeBaseValues) {
    const TCCModulator keyToDecay{1200, gen::decayVolEnv, engine::modsrc::Key, 0, 0, 0};
    const TCCModulator velToStart{1000, gen::startAddrsOffset,    engine::modsrc::Velocity,
                                  0,    engine::modsrc::Velocity, 0};
    const TCCModulator velToPitchDepth{127, gen::vibLfoToPitch, engine::modsrc::Velocity, 0, 0, 0};
    Build({keyToDecay, velToStart, velToPitchDepth}, 127, 127);
    // Key 127 passes the full 1200 timecents, added to the decay default of -12000.
    EXPECT_EQ(V().WVolEnv.iDecay, -12000 + 1200);
    // The play position counts 32768 units per sample, so a start offset of 1000 samples is 1000 x
    // 32768. Velocity 127 is both sources here and leaves the amount whole.
    EXPECT_EQ(V().Wf, int64_t(1000) * 32768);
    EXPECT_EQ(V().WVibLFOToPitch, 127);
    // Note-start sources go into the base value too, unlike controllers, which change only the
    // working value.
    EXPECT_EQ(V().WiVibLFOToPitch, 127);
}

TEST_F(ModulatorVoice, SecondaryVelocityMultipliesAtNoteStart) {
    const TCCModulator velToStart{1270, gen::startAddrsOffset,    engine::modsrc::Key,
                                  0,    engine::modsrc::Velocity, 0};
    Build({velToStart}, 127, 64);
    // 1270 x 127/127 for the key x 64/127 for the velocity = 640 samples. At note start the
    // secondary source multiplies, whereas a secondary controller on a sounding voice adds.
    EXPECT_EQ(V().Wf, int64_t(640) * 32768);
}

TEST_F(ModulatorVoice, OwnVelocityToAttenuationReplacesTheLaw) {
    const TCCModulator flat{0, gen::initialAttenuation, engine::modsrc::Velocity, 5, 0, 0};
    // Velocity 32 would normally make the note quieter. The split's own modulator of amount 0
    // takes the place of that law, so the factor stays 1.
    Build({flat}, 60, 32);
    EXPECT_FLOAT_EQ(V().WAttenuation, 1.f);
}

TEST_F(ModulatorVoice, VelocityToFineTuneIsReported) {
    std::vector<std::string> lines;
    SetLogCapture([&](const std::string& line) { lines.push_back(line); });
    const TCCModulator velToFine{50, gen::fineTune, engine::modsrc::Velocity, 0, 0, 0};
    Build({velToFine});
    // The capture refers to the local vector and has to be removed before the vector goes out of
    // scope.
    SetLogCapture(nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"finetune error!"});
    // The modulator is reported and not applied: 50 cents would have given about 1.029.
    EXPECT_FLOAT_EQ(V().WShiftFactor0, 1.f);
}

} // namespace
} // namespace tv::engine
