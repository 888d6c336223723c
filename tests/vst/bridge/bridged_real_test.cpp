// Real plug-ins of the other bitness (Debian's dpf-plugins-vst) through the bridge, compared
// with the same files run in-process by the other tree's headless host.
#include "tests/vst/bridge/bridge_test_support.h"

#include "platform/file_util.h"
#include "platform/folders.h"
#include "tests/support/test_child.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace tv::test {
namespace {

// Drives plug-ins through the bridge in blocks of 512 frames and checks their sound, their
// parameters and their saved programs. SetUp finds the plug-in folder and sets the block size
// before a test opens anything. Two tests first have the other host write a reference file from a
// child process, then do the same work on the bridged plug-in and compare the bytes; the other two
// judge the bridged plug-in by itself.
constexpr int kBlock = 512;
constexpr int kBlocks = 6;

class BridgedReal : public BridgedTest {
protected:
    void SetUp() override {
        BridgedTest::SetUp();
        // GTEST_SKIP in the base SetUp leaves only that function, so the skip has to be asked for
        // here or this set-up would simply go on.
        if (IsSkipped()) return;
        dpf_ = TONVALE_OTHER_DPF;
        if (!std::filesystem::exists(dpf_ + "/MaFreeverb-vst.so"))
            GTEST_SKIP() << "dpf-plugins-vst of the other bitness is missing in " << dpf_;
        host().SetBlockSize(kBlock);
    }
    std::string Real(const std::string& name) const { return dpf_ + "/" + name; }

    // The other tree's host runs the plug-in in its own process.
    bool RunOtherHost(const std::vector<std::string>& args) {
        if (!std::filesystem::exists(otherHost_)) return false;
        TestChild child;
        if (!child.Start(otherHost_, args)) return false;
        // The exit code is read only once the child has ended within 60 seconds. An absent host, a
        // failed start, a timeout and a non-zero code all give false, so the callers' ASSERT_TRUE
        // fails instead of skipping.
        return child.WaitFor(std::chrono::seconds(60)) && child.ExitCode() == 0;
    }

    std::string dpf_;
};

TEST_F(BridgedReal, FreeverbImpulseIsBitIdenticalToInProcess) {
    std::string dump = SystemTempFolder() + "inprocess.raw";
    ASSERT_TRUE(RunOtherHost({Real("MaFreeverb-vst.so"), std::to_string(kBlocks), "--dump", dump}));
    std::string expected;
    ASSERT_TRUE(ReadWholeFile(dump, expected));
    // 6 blocks * 2 channels * 512 frames * 4 bytes = 24576 bytes. The memcmp below takes its
    // length from expected, so both sides need this size.
    ASSERT_EQ(expected.size(), kBlocks * 2 * kBlock * sizeof(float));

    TVSTPlugin* reverb = Open(Real("MaFreeverb-vst.so"));
    ASSERT_NE(reverb, nullptr);
    ASSERT_TRUE(reverb->UseBridge);
    InitVstTimeInfo(500000);
    VstTimeInfoPlaying(true);
    reverb->MainsChanged(true);
    reverb->replace = true;
    std::vector<float> left(kBlock), right(kBlock), got;
    float* channels[] = {left.data(), right.data()};
    for (int block = 0; block < kBlocks; ++block) {
        // The same buffers carry the input in and the output back, so without clearing them the
        // last output would be fed in again.
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        if (block == 0) left[0] = right[0] = 1.0f;
        UpdateVstTimeInfo();
        host().Process(*reverb, channels, kBlock);
        // The dump is compared as raw bytes, so got has to keep its order: 512 left samples, then
        // 512 right ones, block after block.
        got.insert(got.end(), left.begin(), left.end());
        got.insert(got.end(), right.begin(), right.end());
    }
    ASSERT_TRUE(reverb->BridgeIsValid);
    EXPECT_EQ(std::memcmp(got.data(), expected.data(), expected.size()), 0);
    float tail = 0;
    for (std::size_t i = kBlock; i < got.size(); ++i)
        tail = std::max(tail, std::fabs(got[i]));
    EXPECT_GT(tail, 0.0f); // a reverb, not silence
}

TEST_F(BridgedReal, KarsSoundsOnANoteOn) {
    TVSTPlugin* kars = Open(Real("Kars-vst.so"));
    ASSERT_NE(kars, nullptr);
    ASSERT_TRUE(kars->isSynth);
    InitVstTimeInfo(500000);
    kars->MainsChanged(true);
    vst2::VstMidiEvent note{};
    note.type = vst2::kVstMidiType;
    note.byteSize = sizeof note;
    note.midiData[0] = static_cast<char>(0x90);
    note.midiData[1] = 60;
    note.midiData[2] = 100;
    vst2::VstEvents events{};
    events.numEvents = 1;
    // VstEvents holds pointers to the general event type; the type field set above tells the
    // receiver to read a MIDI event.
    events.events[0] = reinterpret_cast<vst2::VstEvent*>(&note);
    kars->ProcessEvents(&events);
    std::vector<float> left(kBlock), right(kBlock);
    float* channels[] = {left.data(), right.data()};
    float peak = 0;
    for (int block = 0; block < 4; ++block) {
        UpdateVstTimeInfo();
        host().ProcessInst(*kars, channels);
        for (float v : left)
            peak = std::max(peak, std::fabs(v));
    }
    EXPECT_TRUE(kars->BridgeIsValid);
    EXPECT_GT(peak, 0.001f);
}

TEST_F(BridgedReal, ParameterStateRoundTrip) {
    TVSTPlugin* reverb = Open(Real("MaFreeverb-vst.so"));
    ASSERT_NE(reverb, nullptr);
    ASSERT_GT(reverb->FnumParams, 0);
    // With 4 parameters this sets 0.25, 0.375, 0.5 and 0.625: each index gets its own value, so
    // swapped parameters show.
    for (int i = 0; i < reverb->FnumParams; ++i)
        reverb->SetParameter(i, 0.25f + 0.5f * static_cast<float>(i) / reverb->FnumParams);
    std::vector<float> expected;
    // Read back instead of reusing the values set, since a plug-in may round what it is given.
    for (int i = 0; i < reverb->FnumParams; ++i)
        expected.push_back(reverb->GetParameter(i));
    std::vector<std::uint8_t> state;
    std::int32_t size = reverb->GetParsBridged(state);
    if (reverb->hasProgChunks) {
        EXPECT_GT(size, 0);
        EXPECT_EQ(reverb->SetChunk(state.data(), size, true) >= 0, true);
    } else {
        ASSERT_EQ(size, 4 * reverb->FnumParams);
        std::vector<float> floats(expected.size());
        std::memcpy(floats.data(), state.data(), static_cast<std::size_t>(size));
        EXPECT_EQ(floats, expected);
        // Zeroing first means the final comparison can pass only through the values taken from
        // state.
        for (int i = 0; i < reverb->FnumParams; ++i)
            reverb->SetParameter(i, 0.0f);
        for (int i = 0; i < reverb->FnumParams; ++i)
            reverb->SetParameter(i, floats[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < reverb->FnumParams; ++i)
        EXPECT_EQ(reverb->GetParameter(i), expected[static_cast<std::size_t>(i)]) << i;
}

TEST_F(BridgedReal, ProgramFileEqualsTheOneSavedInProcess) {
    std::string inProcess = SystemTempFolder() + "inprocess.fxp";
    ASSERT_TRUE(RunOtherHost({Real("MaFreeverb-vst.so"), "0", "--fxp", inProcess}));
    TVSTPlugin* reverb = Open(Real("MaFreeverb-vst.so"));
    ASSERT_NE(reverb, nullptr);
    std::string bridged = SystemTempFolder() + "bridged.fxp";
    EXPECT_TRUE(reverb->SavePreset(bridged));
    std::string a, b;
    ASSERT_TRUE(ReadWholeFile(inProcess, a));
    ASSERT_TRUE(ReadWholeFile(bridged, b));
    // Without a lower bound two equally empty files would pass as the same.
    EXPECT_GT(a.size(), 56u);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(reverb->LoadPreset(bridged));
}

} // namespace
} // namespace tv::test
