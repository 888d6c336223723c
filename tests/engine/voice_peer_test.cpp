// Peer check: one note of a generated SoundFont rendered here and by FluidSynth's fast render
// (a one-note MIDI file of our own). Pitch within 1 cent; the envelope's segment times (end of
// attack, end of hold, start of release, each from the onset) within 2 ms. Levels and decay slopes
// differ by design (attenuation counts 0.4, decay walks our own table).
#include "voice_loop_fixture.h"

#include "banks/sf2_riff.h"
#include "tests/support/sf2_builder.h"
#include "tests/support/smf_builder.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"
#include "wav_test_util.h"

#include <algorithm>
#include <cmath>

namespace tv::test {
namespace {

constexpr int kFs = 44100;
constexpr int kSinePoints = 1000; // 10 periods of 100 points at 44 kHz: 440 Hz at key 69
constexpr int kDcPoints = 4000;
constexpr int kPad = 46; // zero points after each sample

// Instrument generators of the envelope under test (timecents, centibels).
const std::vector<Sf2Gen> kEnvelope = {
    {gen::attackVolEnv, -6071},  // 30 ms, a straight line in both engines
    {gen::holdVolEnv, -3986},    // 100 ms
    {gen::decayVolEnv, -1200},   // 0.5 s
    {gen::sustainVolEnv, 60},    // 6 dB
    {gen::releaseVolEnv, -2084}, // 0.3 s
};

// The SoundFont: program 0 a looped sine, program 1 a looped DC, both with the envelope.
Bytes SoundFont() {
    Sf2Builder b;
    const uint32_t dcStart = kSinePoints + kPad;
    b.samples = {{"Sine", 0, kSinePoints, 900, 1000, 44000, 69},
                 {"Dc", dcStart, dcStart + kDcPoints, dcStart + 100, dcStart + 3900, 44100, 69}};
    auto zone = [](uint16_t sample) {
        std::vector<Sf2Gen> gens = kEnvelope;
        gens.push_back({gen::sampleModes, 1});
        gens.push_back({gen::sampleID, int16_t(sample)});
        return Sf2Zone{gens};
    };
    b.instruments = {{"SineInst", {zone(0)}}, {"DcInst", {zone(1)}}};
    b.presets = {{"Sine", 0, 0, {Sf2Zone{{{gen::instrument, 0}}}}},
                 {"Dc", 1, 0, {Sf2Zone{{{gen::instrument, 1}}}}}};
    b.points.assign(kSinePoints + kPad + kDcPoints + kPad, 0);
    for (int i = 0; i < kSinePoints; ++i)
        b.points[size_t(i)] = int16_t(std::lrint(16000 * std::sin(2 * M_PI * i / 100)));
    for (int i = 0; i < kDcPoints; ++i)
        b.points[dcStart + size_t(i)] = 10000;
    return b.Build();
}

// One note of key 69, velocity 127, on program `program` from 0 to 1 s; the file lasts 2 s.
Bytes OneNote(int program) {
    SmfTrack t;
    t.Tempo(0, 500000).Program(0, 0, program).NoteOn(0, 0, 69, 127).NoteOff(960, 0, 69);
    t.Controller(960, 0, 7, 127).EndOfTrack(0);
    return SmfFile(0, 480, {t});
}

// The left channel of a 16-bit stereo WAV file.
std::vector<float> WavLeft(const std::vector<uint8_t>& b) {
    const std::vector<int16_t> samples = WavSamples16(b);
    std::vector<float> out;
    for (size_t i = 0; i + 1 < samples.size(); i += 2)
        out.push_back(float(samples[i]));
    return out;
}

// Level per sample of a DC render (its magnitude).
struct Segments {
    double onset, attackEnd, holdEnd, releaseStart; // seconds
};

Segments Measure(const std::vector<float>& x) {
    float peak = 0;
    for (float v : x)
        peak = std::max(peak, std::abs(v));
    auto level = [&](size_t i) { return std::abs(x[i]) / peak; };
    Segments s{};
    size_t i = 0;
    while (i < x.size() && level(i) <= 0.01f)
        ++i;
    s.onset = double(i) / kFs;
    while (i < x.size() && level(i) < 0.995f)
        ++i;
    s.attackEnd = double(i) / kFs;
    while (i < x.size() && level(i) >= 0.995f)
        ++i;
    s.holdEnd = double(i) / kFs;
    // The sustain level half way to the note-off, then the first sample below it.
    const size_t mid = size_t(0.7 * kFs + s.onset * kFs);
    const float sustain = level(mid);
    i = mid;
    while (i < x.size() && level(i) >= sustain * 0.995f)
        ++i;
    s.releaseStart = double(i) / kFs;
    return s;
}

class VoicePeerTest : public VoiceLoopTest {
protected:
    void SetUp() override {
        VoiceLoopTest::SetUp();
        if (!HaveTool("fluidsynth")) GTEST_SKIP() << "fluidsynth is not installed";
        font = TempPath("peer.sf2");
        WriteFile(font, SoundFont());
    }

    std::vector<float> Peer(int program) {
        const std::string mid = TempPath("note" + std::to_string(program) + ".mid");
        const std::string wav = TempPath("peer" + std::to_string(program) + ".wav");
        WriteFile(mid, OneNote(program));
        test::Run("fluidsynth -n -i -q -R 0 -C 0 -g 1 -r 44100 -F '" + wav + "' '" + font + "' '" +
                  mid + "' 2>/dev/null");
        return WavLeft(ReadAll(wav));
    }

    std::vector<float> Ours(TSf2Riff& bank, int program) {
        RPresetData* preset = nullptr;
        bank.GetRPresetData(0, uint16_t(program), true, false, preset);
        EXPECT_NE(preset, nullptr);
        if (!preset) return {};
        VoiceRig rig;
        TrackDataRec* e = rig.NoteOn(preset, 0, 69, 127);
        rig.Render(kFs);
        rig.NoteOff(e);
        rig.Render(kFs);
        return rig.Left;
    }

    std::string font;
};

TEST_F(VoicePeerTest, SingleNotePitchAndEnvelopeSegments) {
    auto bank = TSf2Riff::Create(font, false, false);
    ASSERT_EQ(bank->FileType, ftype::Sf2);

    const std::vector<float> peerSine = Peer(0), ourSine = Ours(*bank, 0);
    ASSERT_GT(peerSine.size(), size_t(kFs));
    const double peerF = ZeroCrossingFrequency(peerSine, kFs / 5, kFs * 9 / 10, kFs);
    const double ourF = ZeroCrossingFrequency(ourSine, kFs / 5, kFs * 9 / 10, kFs);
    EXPECT_NEAR(Cents(ourF, peerF), 0, 1);
    EXPECT_NEAR(Cents(ourF, 440), 0, 1);

    const Segments peer = Measure(Peer(1)), ours = Measure(Ours(*bank, 1));
    // Times from each render's own onset: the peer starts its note about 2 ms late (its MIDI
    // player's scheduling), which says nothing about the envelope.
    EXPECT_NEAR(ours.attackEnd - ours.onset, peer.attackEnd - peer.onset, 0.002);
    EXPECT_NEAR(ours.holdEnd - ours.onset, peer.holdEnd - peer.onset, 0.002);
    EXPECT_NEAR(ours.releaseStart - ours.onset, peer.releaseStart - peer.onset, 0.002);
}

} // namespace
} // namespace tv::test
