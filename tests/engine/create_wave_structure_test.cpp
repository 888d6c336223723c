// The walk over layers and splits: ranges, global zones, explicit sounds, GigaSampler key
// switches, counting mode, stereo links, and faults of the note's data that must stay local.
#include "banks/sf2_riff.h"
#include "engine/voice/lookup_tables.h"
#include "platform/log.h"
#include "tests/support/riff_builder.h"
#include "voice_start_fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace tv::engine {
namespace {

using test::ModelBank;

class CreateWaveStructure : public test::VoiceStartTest {};

// One preset, one instrument, splits over key ranges.
struct KeySplits {
    // Declared first because the references below are initialised from it, in order of
    // declaration, and point to objects it owns.
    ModelBank mb;
    RSampleData& s = mb.AddSample(10000, 1000, 5000);
    // Entry 0 of SplitIGENs, like entry 0 of a preset's Layers, is the global zone, so the first
    // split a test adds has index 1.
    RInstData& inst = mb.AddInstrument();
    RPresetData& p = mb.AddPreset();
};

TEST_F(CreateWaveStructure, NoteZeroPlaysAsKeyOne) {
    KeySplits k;
    ModelBank::AddSplit(k.inst, &k.s, {{gen::keyRange, MakeRange(0, 0)}});
    // The pan marks this split: 0.5 - 100 / 1000 = 0.4 on the left, whereas the key-0 split
    // without a pan would give 0.5.
    ModelBank::AddSplit(k.inst, &k.s, {{gen::keyRange, MakeRange(1, 1)}, {gen::pan, 100}});
    ModelBank::AddLayer(k.p, &k.inst);
    test::TestNote note(0);
    ASSERT_EQ(note.Create(&k.p), 1);
    EXPECT_FLOAT_EQ(note.V().WLpan, 0.4f); // the key-1 split
}

TEST_F(CreateWaveStructure, TransposeMovesTheKeyNotTheKeyModulators) {
    KeySplits k;
    ModelBank::AddSplit(k.inst, &k.s, {{gen::keyRange, MakeRange(70, 70)}});
    ModelBank::AddLayer(k.p, &k.inst);
    // 60 + 10 = 70, the only key the split accepts, so without the transpose there would be no
    // voice.
    Song().TrackInfo[1].Transpose = 10;
    test::TestNote note(60, 127, 1);
    ASSERT_EQ(note.Create(&k.p), 1);
    EXPECT_EQ(note.E.E->Transpose, 10);
    // Ten semitones up are a factor of 2^(10/12), about 1.78.
    EXPECT_NEAR(note.V().WShiftFactor0, std::exp2(10 / 12.0), 1e-5);
}

// A transposed key above 127 is outside every range (an unset one is 0..127) and reads no
// tuning entry; keys up to 127 take theirs.
TEST_F(CreateWaveStructure, KeyAbove127PlaysNothing) {
    KeySplits k;
    ModelBank::AddSplit(k.inst, &k.s);
    ModelBank::AddLayer(k.p, &k.inst);
    // The same 50 cents for every key, so a tuning entry that is read shows up in the voice
    // whichever key it belongs to.
    engine::VoiceSettings().TuningScale.fill(50);
    Song().TrackInfo[1].Transpose = 20;
    // 120 + 20 = 140, past the last key. The split has no key range of its own, so it is the
    // default 0..127 that shuts the note out.
    test::TestNote high(120, 127, 1);
    EXPECT_EQ(high.Count(&k.p), 0);
    EXPECT_EQ(high.Create(&k.p), 0);
    test::TestNote low(60, 127, 1);
    ASSERT_EQ(low.Create(&k.p), 1);
    EXPECT_FLOAT_EQ(low.V().WiCorrection, 50.f);
    // Key 60 + 20 lies 20 semitones, or 2000 cents, above the untransposed one, and the tuning
    // entry adds its 50.
    EXPECT_NEAR(low.V().WShiftFactor0, std::exp2((2000 + 50) / 1200.0), 1e-5);
}

TEST_F(CreateWaveStructure, LayerAndSplitRangesOfKeyAndVelocity) {
    KeySplits k;
    ModelBank::AddSplit(k.inst, &k.s, {{gen::velRange, MakeRange(0, 63)}});
    ModelBank::AddSplit(k.inst, &k.s, {{gen::velRange, MakeRange(64, 127)}});
    ModelBank::AddSplit(k.inst, &k.s, {{gen::keyRange, MakeRange(0, 59)}});
    ModelBank::AddLayer(k.p, &k.inst, {{gen::keyRange, MakeRange(50, 70)}});
    ModelBank::AddLayer(k.p, &k.inst, {{gen::velRange, MakeRange(100, 127)}});
    // The voices are matching layers times matching splits. Key 55 at velocity 127 passes both
    // layers and the last two splits, which makes 4. Key 40 at 110 fails the first layer's 50..70
    // and passes the second, which makes 2; at velocity 10 it fails both layers.
    struct Row {
        int key, vel, voices;
    } rows[] = {{60, 10, 1}, {60, 100, 2}, {55, 127, 4}, {40, 10, 0}, {40, 110, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key * 1000 + r.vel);
        test::TestNote note(r.key, r.vel);
        // Count and Create have to agree on every row, as both walk the same ranges.
        EXPECT_EQ(note.Count(&k.p), r.voices);
        EXPECT_EQ(note.Create(&k.p), r.voices);
    }
}

TEST_F(CreateWaveStructure, GlobalLayerAndSplitFillUnsetValues) {
    KeySplits k;
    // Entry 0 is the global split, which fills in what a split leaves unset; the second field, 1,
    // marks the slot as set.
    k.inst.SplitIGENs[0].Gens[gen::pan] = TGenSlot{100, 1};
    k.inst.SplitIGENs[0].Gens[gen::exclusiveClass] = TGenSlot{7, 1};
    ModelBank::AddSplit(k.inst, &k.s);
    ModelBank::AddSplit(k.inst, &k.s, {{gen::pan, -100}, {gen::exclusiveClass, 3}});
    k.p.Layers[0].Gens[gen::pan] = TGenSlot{50, 1};
    ModelBank::AddLayer(k.p, &k.inst);
    test::TestNote note(60);
    ASSERT_EQ(note.Create(&k.p), 2);
    // The layer's pan adds to the split's instead of replacing it: 0.5 - (100 + 50) / 1000 = 0.35.
    EXPECT_FLOAT_EQ(note.V(0).WLpan, 0.35f); // 100 + 50
    EXPECT_FLOAT_EQ(note.V(1).WLpan, 0.55f); // -100 + 50
    EXPECT_EQ(note.E.WExclusiveClass, 3);    // the last split's own class

    // Without the global zones.
    TCreateWaveEx ex;
    ex.Preset = &k.p;
    // Leaves out both the global split and the global layer. The first split then has no pan at
    // all and sits at 0.5; the second keeps only its own -100, which gives 0.6.
    ex.UseGlobal = false;
    test::TestNote plain(60);
    // The preset argument is null here because the sound comes from ex.
    ASSERT_EQ(plain.Create(nullptr, &ex), 2);
    EXPECT_FLOAT_EQ(plain.V(0).WLpan, 0.5f);
    EXPECT_FLOAT_EQ(plain.V(1).WLpan, 0.6f);
}

TEST_F(CreateWaveStructure, LayerWithoutInstrumentSilencesTheNote) {
    KeySplits k;
    ModelBank::AddSplit(k.inst, &k.s);
    ModelBank::AddLayer(k.p, &k.inst);
    ModelBank::AddLayer(k.p, nullptr);
    test::TestNote note(60);
    EXPECT_EQ(note.Count(&k.p), 0);
    EXPECT_EQ(note.Create(&k.p), 0);
    // The first layer has a playable split, yet no voice of it may remain on the event.
    EXPECT_EQ(note.Voices(), 0u);
}

TEST_F(CreateWaveStructure, ExplicitLayerAndInstrumentSplit) {
    KeySplits k;
    RInstData& other = k.mb.AddInstrument();
    ModelBank::AddSplit(k.inst, &k.s, {{gen::pan, 100}});
    ModelBank::AddSplit(other, &k.s, {{gen::pan, 200}});
    ModelBank::AddSplit(other, &k.s, {{gen::pan, 300}});
    ModelBank::AddLayer(k.p, &k.inst);
    ModelBank::AddLayer(k.p, &other);

    // Layer 2 with split 0, which means all splits of that layer: the two of the other instrument
    // sound and the first layer stays out.
    TCreateWaveEx layer2{&k.p, nullptr, 2, 0, true};
    test::TestNote a(60);
    EXPECT_EQ(a.Create(nullptr, &layer2), 2);

    // With an instrument and no preset only the named split plays: its pan of 300 gives 0.5 - 0.3
    // = 0.2.
    TCreateWaveEx split2{nullptr, &other, 0, 2, true};
    test::TestNote b(60);
    ASSERT_EQ(b.Create(nullptr, &split2), 1);
    EXPECT_FLOAT_EQ(b.V().WLpan, 0.2f);
    EXPECT_FLOAT_EQ(b.V().WAttenuation0, 1.f); // no layer count in instrument mode

    // The instrument has just two splits besides the global one, so number 5 finds nothing and the
    // note gets no voice.
    TCreateWaveEx missing{nullptr, &other, 0, 5, true};
    test::TestNote c(60);
    EXPECT_EQ(c.Create(nullptr, &missing), 0);
}

TEST_F(CreateWaveStructure, SplitWithoutUsableSampleIsSkippedForGood) {
    KeySplits k;
    RSampleData& rom = k.mb.AddSample(100);
    // A sample of a ROM type counts as unusable, just like the missing sample of the split added
    // next.
    rom.SampleType = smpl::RomFirst;
    ModelBank::AddSplit(k.inst, nullptr);
    ModelBank::AddSplit(k.inst, &rom);
    ModelBank::AddSplit(k.inst, &k.s);
    ModelBank::AddLayer(k.p, &k.inst);
    test::TestNote note(60);
    EXPECT_EQ(note.Create(&k.p), 1);
    // The mark is kept in the split itself, so it outlasts this note. The split with a good sample
    // must stay unmarked.
    EXPECT_EQ(k.inst.SplitIGENs[1].Skip, 1);
    EXPECT_EQ(k.inst.SplitIGENs[2].Skip, 1);
    EXPECT_EQ(k.inst.SplitIGENs[3].Skip, 0);
}

TEST_F(CreateWaveStructure, LayerCountMultipliesTheGain) {
    KeySplits k;
    ModelBank::AddSplit(k.inst, &k.s);
    ModelBank::AddLayer(k.p, &k.inst).LayerCount = 3;
    test::TestNote note(60);
    // The count raises the gain of a single voice to 3 and does not make three voices.
    ASSERT_EQ(note.Create(&k.p), 1);
    EXPECT_FLOAT_EQ(note.V().WAttenuation0, 3.f);
}

// The override of generator 47 plays the note louder; the song's event keeps its velocity.
TEST_F(CreateWaveStructure, VelocityOverrideLeavesTheEvent) {
    KeySplits k;
    ModelBank::AddSplit(k.inst, &k.s, {{gen::velocity, 127}});
    ModelBank::AddLayer(k.p, &k.inst);
    test::TestNote note(60, 10);
    ASSERT_EQ(note.Create(&k.p), 1);
    EXPECT_EQ(note.E.Vel, 10);
    // Velocity 127 means full gain, while the played velocity of 10 would come out far quieter.
    EXPECT_FLOAT_EQ(note.V().WAttenuation0, 1.f);
}

TEST_F(CreateWaveStructure, StereoLinkAndRightSample) {
    KeySplits k;
    RSampleData& right = k.mb.AddSample(10000);
    right.SampleType = smpl::Right;
    ModelBank::AddSplit(k.inst, &k.s);
    ModelBank::AddSplit(k.inst, &right);
    // Each split names the other's sample as its partner, so either one can start a voice that
    // holds both sides.
    k.inst.SplitIGENs[1].LinkedSample = &right;
    k.inst.SplitIGENs[2].LinkedSample = &k.s;
    ModelBank::AddLayer(k.p, &k.inst);
    test::TestNote note(60);
    ASSERT_EQ(note.Create(&k.p), 2);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(note.V(i).WStereoLink);
        // Both voices read the same pair in the same order: the sample typed Right supplies the
        // right side even in the voice that its own split started.
        EXPECT_EQ(note.V(i).Wave.L, k.s.Wave()->data());
        EXPECT_EQ(note.V(i).Wave.R, right.Wave()->data());
    }
}

// A linked partner shorter than the sample limits what the voice reads.
TEST_F(CreateWaveStructure, ShortPartnerLimitsTheEnd) {
    KeySplits k;
    RSampleData& right = k.mb.AddSample(4000);
    ModelBank::AddSplit(k.inst, &k.s, {{gen::sampleModes, 1}}).LinkedSample = &right;
    ModelBank::AddLayer(k.p, &k.inst);
    test::TestNote note(60);
    ASSERT_EQ(note.Create(&k.p), 1);
    // The sample has 10000 values and its partner 4000. The size follows the shorter one and the
    // loop end is pulled in to its last value, 3999, since both sides are read at the same
    // position.
    EXPECT_EQ(note.V().WSize, 4000u);
    EXPECT_EQ(note.V().WELoop, 3999);
}

TEST_F(CreateWaveStructure, GigaSamplerKeySwitchAndDimensions) {
    ModelBank mb(ftype::Gig);
    RSampleData& s = mb.AddSample(10000);
    RInstData& inst = mb.AddInstrument();
    ModelBank::AddSplit(inst, &s);
    ModelBank::AddSplit(inst, &s);
    RInstGenList& a = inst.SplitIGENs[1];
    RInstGenList& b = inst.SplitIGENs[2];
    // The two rows differ only in the zone level, 0 and 1, and in the key that selects the zone,
    // 24 and 25.
    a.GigaDims[0] = TGigaDimData{133, 0, 0, 2, 1, 0, 24, 0};
    b.GigaDims[0] = TGigaDimData{133, 0, 0, 2, 1, 1, 25, 0};
    RPresetData& p = mb.AddPreset();
    ModelBank::AddLayer(p, &inst);
    p.hasGigaDims = p.useGigaDims = 1;
    p.DimKeyboard_lo = 24;
    p.DimKeyboard_hi = 25;
    p.DimKeyboard_now = 24;

    // Key 25 lies inside the preset's switch range of 24..25, so it makes no sound and only moves
    // DimKeyboard_now from 24 to 25.
    test::TestNote keySwitch(25);
    EXPECT_EQ(keySwitch.Create(&p), 0);
    EXPECT_EQ(keySwitch.Voices(), 0u);
    EXPECT_EQ(p.DimKeyboard_now, 25);
    test::TestNote note(60);
    // The switch stands at 25, so of the two splits only b matches; without the switch both would
    // sound.
    ASSERT_EQ(note.Create(&p), 1);
    EXPECT_EQ(note.E.E->WSf2FileType, ftype::Gig);

    // A dimension present but not in use: only its default zone (level below 2) sounds.
    p.useGigaDims = 0;
    p.hasGigaDims = 2;
    a.GigaDims[1] = TGigaDimData{1, 0, 0, 2, 1, 2, 0, 64};
    b.GigaDims[1] = TGigaDimData{1, 0, 0, 2, 1, 1, 64, 128};
    p.DimModWheel_now = 70;
    test::TestNote wheel(60);
    // The wheel position of 70 plays no part while the dimension is not in use. The level decides:
    // a has level 2 and is passed over, b has level 1 and sounds.
    EXPECT_EQ(wheel.Count(&p), 1);
}

// Counting loads the wave data but builds nothing on the event.
TEST_F(CreateWaveStructure, CountingModeLeavesTheEventAndLoadsSamples) {
    ModelBank mb;
    const std::string path = (std::filesystem::path(std::getenv("TMPDIR")) / "w.raw").string();
    // 2000 bytes hold the 1000 two-byte samples that NumSamples announces.
    test::Bytes bytes(2000, 1);
    test::WriteFile(path, bytes);
    mb.Bank().FileName = path;
    auto unloaded = std::make_unique<RSampleData>();
    unloaded->NumSamples = 1000;
    unloaded->SampleRate = 22050;
    unloaded->SampleType = smpl::Mono;
    unloaded->sampleFile = TsampleFile{0, 1, 2, path, false, TFileTypes::WAV};
    // Taken before the move below, after which the bank owns the sample and the unique_ptr here is
    // empty.
    RSampleData* s = unloaded.get();
    mb.Bank().AllSamples.push_back(std::move(unloaded));
    RInstData& inst = mb.AddInstrument();
    ModelBank::AddSplit(inst, s, {{gen::exclusiveClass, 4}});
    ModelBank::AddSplit(inst, s);
    RPresetData& p = mb.AddPreset();
    ModelBank::AddLayer(p, &inst);

    test::TestNote note(60, 100);
    // A copy of the whole event, so the comparison after counting catches a change in whichever
    // field it happens.
    const TrackDataRec before = note.E;
    EXPECT_EQ(note.Count(&p), 2);
    EXPECT_TRUE(note.E == before);
    EXPECT_EQ(note.E.WExclusiveClass, 0);
    ASSERT_NE(s->Wave(), nullptr);
    EXPECT_EQ(s->Wave()->size(), 1000u);
    EXPECT_EQ(note.Create(&p), 2);
    // Only Create writes the class. The first split sets 4 and the second sets none, which leaves
    // the 4 in place.
    EXPECT_EQ(note.E.WExclusiveClass, 4);
}

// A sample whose data cannot be read is skipped and remembered.
TEST_F(CreateWaveStructure, UnreadableWaveSkipsTheSplit) {
    ModelBank mb;
    auto offline = std::make_unique<RSampleData>();
    offline->NumSamples = 1000;
    offline->SampleRate = 44100;
    offline->SampleType = smpl::Mono;
    // The path does not exist and the type is OFFLINE, so loading the wave data has to fail.
    offline->sampleFile = TsampleFile{0, 1, 2, "/nonexistent/x.wav", false, TFileTypes::OFFLINE};
    RSampleData* s = offline.get();
    mb.Bank().AllSamples.push_back(std::move(offline));
    RInstData& inst = mb.AddInstrument();
    ModelBank::AddSplit(inst, s);
    RPresetData& p = mb.AddPreset();
    ModelBank::AddLayer(p, &inst);
    test::TestNote note(60);
    EXPECT_EQ(note.Create(&p), 0);
    EXPECT_EQ(inst.SplitIGENs[1].Skip, 1);
    // A failed load stays with its split and does not end the render, unlike an exception caught
    // by GuardedNoteStart.
    EXPECT_FALSE(engine::StopRequested());
}

TEST_F(CreateWaveStructure, VelocityLawAndTrackDynamics) {
    KeySplits k;
    ModelBank::AddSplit(k.inst, &k.s);
    ModelBank::AddLayer(k.p, &k.inst);
    // The law gives 0.1234 for velocity 64. Times 960 that rounds to 118 centibels, and
    // 10^(-118/200) is a gain of about 0.257.
    const double f64 = -0.18 * std::log(64 / 127.0);
    test::TestNote note(60, 64);
    ASSERT_EQ(note.Create(&k.p), 1);
    EXPECT_NEAR(note.V().WAttenuation, std::pow(10.0, -std::lround(960 * f64) / 200.0), 1e-6);

    // Dynamics 102 spread velocity 64 + 16 to 96 for the attenuation modulator.
    EXPECT_EQ(engine::GetVelToAtten(102, 80), 96);
    // The distance from 64 is scaled by dynamics / 51: at 102 velocity 80 becomes 64 + 16 * 2 =
    // 96. So 51 changes nothing, and 0 leaves the velocity alone as well.
    EXPECT_EQ(engine::GetVelToAtten(51, 80), 80);
    EXPECT_EQ(engine::GetVelToAtten(0, 80), 80);
    // The results are limited to 0..127: 64 + 63 * 5 = 379 ends at 127 and 64 - 64 * 5 = -256 ends
    // at 0.
    EXPECT_EQ(engine::GetVelToAtten(255, 127), 127);
    EXPECT_EQ(engine::GetVelToAtten(255, 0), 0);
    Song().TrackInfo[1].VelDyn = 102;
    // The third argument puts the note on track 1, whose dynamics make velocity 80 sound like 96,
    // 48 centibels down.
    test::TestNote spread(60, 80, 1);
    ASSERT_EQ(spread.Create(&k.p), 1);
    const double f96 = -0.18 * std::log(96 / 127.0);
    EXPECT_NEAR(spread.V().WAttenuation, std::pow(10.0, -std::lround(960 * f96) / 200.0), 1e-6);
}

// Banks other than SoundFont 2 play interleaved stereo samples centred; the voice reads no
// frame beyond the interleaved data.
TEST_F(CreateWaveStructure, InterleavedStereoOfOtherBanks) {
    ModelBank mb(ftype::Gig);
    RSampleData& s = mb.AddSample(1000); // 1000 values: 500 frames
    s.SampleType = smpl::StereoInterleaved;
    RInstData& inst = mb.AddInstrument();
    ModelBank::AddSplit(inst, &s, {{gen::pan, 300}});
    RPresetData& p = mb.AddPreset();
    ModelBank::AddLayer(p, &inst);
    test::TestNote note(60);
    ASSERT_EQ(note.Create(&p), 1);
    EXPECT_TRUE(note.V().WStereoData);
    // The split's pan of 300 would give 0.2; it is left out because the data already carries both
    // sides.
    EXPECT_FLOAT_EQ(note.V().WLpan, 0.5f);
    EXPECT_EQ(note.V().WSize, 500u);
}

TEST_F(CreateWaveStructure, ExceptionLogsAndRequestsStop) {
    std::vector<std::string> lines;
    SetLogCapture([&](const std::string& line) { lines.push_back(line); });
    // The guard turns the exception into a count of 0 voices, a log line and a stop request, so
    // nothing is thrown at its caller.
    const int n = engine::GuardedNoteStart([]() -> int { throw std::runtime_error("bad zone"); });
    // The capture holds a reference to the local list, so it has to be taken off before the test
    // returns.
    SetLogCapture(nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(engine::StopRequested());
    EXPECT_EQ(lines, std::vector<std::string>{"Exception! bad zone"});
}

// SFZ round robin is carried only: every matching region sounds, and the first region's
// counter returns to 0 when it passed the shortest sequence.
TEST_F(CreateWaveStructure, SfzRoundRobinPlaysEveryRegion) {
    ModelBank mb(ftype::Sfz);
    RSampleData& s = mb.AddSample(10000);
    RInstData& inst = mb.AddInstrument();
    for (uint8_t i = 0; i < 3; ++i) {
        ModelBank::AddSplit(inst, &s);
        inst.SplitIGENs.back().SeqPosition = i;
        // The positions run from 0 to 2 while the length is only 2, and all three regions still
        // have to sound.
        inst.SplitIGENs.back().SeqLength = 2;
    }
    inst.SplitIGENs[1].SeqCounter = 5;
    RPresetData& p = mb.AddPreset();
    ModelBank::AddLayer(p, &inst);
    test::TestNote note(60);
    EXPECT_EQ(note.Create(&p), 3);
    EXPECT_EQ(inst.SplitIGENs[1].SeqCounter, 0);
    // 1 lies within the sequence length of 2 and stays as it is, whereas the 5 above had passed it
    // and went back to 0. Playing a note does not advance the counter.
    inst.SplitIGENs[1].SeqCounter = 1;
    test::TestNote again(60);
    EXPECT_EQ(again.Create(&p), 3);
    EXPECT_EQ(inst.SplitIGENs[1].SeqCounter, 1);
}

} // namespace
} // namespace tv::engine
