// Real Linux VST 2 plug-ins from Debian's dpf-plugins-vst: the 64-bit tree opens the system's
// copy, the 32-bit tree the unpacked i386 copy (tests/vst/get_dpf32), which also confirms the
// 32-bit AEffect layout against plug-ins we did not build.
#include "tests/vst/vst_fixture.h"

#include <cmath>
#include <filesystem>
#include <vector>

namespace tv::test {
namespace {

using namespace vst2;

constexpr int kBlock = 512;

// The base class sets blocks of 4096, so the smaller size has to follow its SetUp and come before
// a plug-in is opened. InitVstTimeInfo rewrites the low flag bits, the playing bit among them, so
// VstTimeInfoPlaying must come after it. 500000 microseconds per quarter note are 120 BPM.
class RealPlugins : public VstHostTest {
protected:
    void SetUp() override {
        VstHostTest::SetUp();
        host().SetBlockSize(kBlock);
        InitVstTimeInfo(500000);
        VstTimeInfoPlaying(true);
    }

    // A missing file gives nullptr without a failure, while one that exists but does not open is
    // reported.
    TVSTPlugin* OpenReal(const std::string& name) {
        std::string path = std::string(TVT_DPF_DIR) + "/" + name;
        if (!std::filesystem::exists(path)) return nullptr;
        TVSTPlugin* plugin = Open(path);
        EXPECT_NE(plugin, nullptr) << path;
        return plugin;
    }

    // Runs blocks of stereo audio; returns the peak of each block.
    std::vector<float> Run(TVSTPlugin& plugin, int blocks, bool impulse) {
        std::vector<float> left(kBlock), right(kBlock), peaks;
        float* channels[2] = {left.data(), right.data()};
        for (int block = 0; block < blocks; ++block) {
            // The plug-in works in place, with the same buffers for input and output. Without
            // clearing, its last output would be fed back as the next input and the tail would not
            // be its own.
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            if (impulse && block == 0) left[0] = right[0] = 1.0f;
            // The clock advances by the host's block size, so kBlock must be used both there and
            // in the process call.
            UpdateVstTimeInfo();
            plugin.ProcessReplacing(channels, channels, kBlock);
            float peak = 0;
            for (int i = 0; i < kBlock; ++i)
                peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
            peaks.push_back(peak);
        }
        return peaks;
    }
};

// GTEST_SKIP returns from the function it stands in, so this has to be a macro used directly in
// the test body; from a helper it would leave the helper alone.
#define SKIP_WITHOUT(name)                                                                         \
    if (!std::filesystem::exists(std::string(TVT_DPF_DIR) + "/" + name))                           \
    GTEST_SKIP() << "dpf-plugins-vst is missing: no " << TVT_DPF_DIR << "/" << name                \
                 << " (64-bit: scripts/setup; 32-bit: tests/vst/get_dpf32)"

TEST_F(RealPlugins, FreeverbGivesADecayingTail) {
    SKIP_WITHOUT("MaFreeverb-vst.so");
    TVSTPlugin* reverb = OpenReal("MaFreeverb-vst.so");
    ASSERT_NE(reverb, nullptr);
    EXPECT_EQ(reverb->DLLType, kOwnDLLType);
    EXPECT_FALSE(reverb->isSynth);
    EXPECT_TRUE(reverb->CanReplacing);
    EXPECT_GE(reverb->FnumInputs, 1);
    EXPECT_GE(reverb->FnumOutputs, 1);
    EXPECT_EQ(reverb->FuID.size(), 4u);
    EXPECT_GT(reverb->FnumParams, 0);
    EXPECT_FALSE(reverb->GetEffectName().empty() && reverb->GetProductString().empty());
    reverb->MainsChanged(true);
    // 200 blocks of 512 samples are about 2.3 seconds at 44100 Hz. The early window, blocks 4 to
    // 19, covers roughly 46 to 232 ms and leaves out the impulse itself; the late one is the last
    // 20 blocks, from about 2.1 seconds on.
    std::vector<float> peaks = Run(*reverb, 200, true);
    reverb->MainsChanged(false);
    for (float p : peaks)
        ASSERT_TRUE(std::isfinite(p));
    // Sound well after the impulse, and less of it later on.
    float early = *std::max_element(peaks.begin() + 4, peaks.begin() + 20);
    float late = *std::max_element(peaks.end() - 20, peaks.end());
    EXPECT_GT(early, 1e-4f);
    EXPECT_LT(late, early);
}

TEST_F(RealPlugins, KarsSoundsOnANote) {
    SKIP_WITHOUT("Kars-vst.so");
    TVSTPlugin* synth = OpenReal("Kars-vst.so");
    ASSERT_NE(synth, nullptr);
    EXPECT_TRUE(synth->isSynth);
    EXPECT_GE(synth->FnumOutputs, 1);
    synth->MainsChanged(true);
    EXPECT_EQ(Run(*synth, 4, false).back(), 0.0f); // silent before a note
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof note;
    // Status 0x90 is note-on for the first channel, then come key 60 and velocity 100. The cast is
    // needed as 0x90 does not fit a signed char.
    note.midiData[0] = char(0x90), note.midiData[1] = 60, note.midiData[2] = 100;
    VstEvents events{};
    events.numEvents = 1;
    // The list holds pointers and not copies, and a plug-in may look at them until the next block
    // is done, so note and events must outlive the Run call below.
    events.events[0] = reinterpret_cast<VstEvent*>(&note);
    synth->ProcessEvents(&events);
    std::vector<float> peaks = Run(*synth, 8, false);
    synth->MainsChanged(false);
    EXPECT_GT(*std::max_element(peaks.begin(), peaks.end()), 1e-3f);
}

} // namespace
} // namespace tv::test
