// Ogg samples of SFZ banks decoded by a bridge program, as the program does it: this tree's
// bridge (the same code as the 32-bit one) decodes the ".ogg" into the ".wav" beside it, and
// the SFZ reader reaches it through its hook.
#include "banks/ogg_extract.h"
#include "banks/sf2_riff.h"
#include "banks/sfz_reader.h"
#include "bridge/protocol/bridge_protocol.h"
#include "platform/file_util.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"
#include "tests/vst/bridge/bridge_test_support.h"
#include "vst/vst_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tv::test {
namespace {

namespace fs = std::filesystem;

class OggOwnBridge : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveTool("sox") || !HaveTool("oggenc")) GTEST_SKIP() << "sox or oggenc is missing";
        if (!LoadVorbisFileLib()) GTEST_SKIP() << "libvorbisfile.so.3 cannot be loaded here";
        UnloadVorbisFileLib();
        const fs::path folder = TempPath("program");
        InstallOwnBridge(folder);
        fVSTHost().FormCreate();
        fVSTHost().ProgramFolder = folder.string() + "/";
        dir_ = TempPath("samples/");
        fs::create_directories(dir_);
    }
    void TearDown() override {
        SetOggExtractor(nullptr);
        fVSTHost().FormDestroy();
    }
    // name.ogg from a one-second stereo sox sine at 32 kHz.
    std::string MakeOgg(const std::string& name) {
        const std::string src = dir_ + "src_" + name + ".wav";
        const std::string ogg = dir_ + name + ".ogg";
        EXPECT_EQ(std::system(("sox -n -r 32000 -b 16 -c 2 '" + src +
                               "' synth 1 sine 440 sine 550 2>/dev/null && oggenc -Q -o '" + ogg +
                               "' '" + src + "' 2>/dev/null")
                                  .c_str()),
                  0);
        return ogg;
    }
    // "rate channels samples" as sox sees a file.
    static std::string Info(const std::string& file) {
        return test::Run("sox --i -r '" + file + "'; sox --i -c '" + file + "'; sox --i -s '" +
                         file + "'");
    }

    std::string dir_;
};

TEST_F(OggOwnBridge, DecodesBesideTheOggLikeSox) {
    const std::string ogg = MakeOgg("tone");
    ASSERT_TRUE(fVSTHost().OggToWav(ogg));
    const std::string wav = dir_ + "tone.wav";
    ASSERT_TRUE(FileExists(wav));
    const std::string ref = dir_ + "ref.wav";
    ASSERT_EQ(std::system(("sox '" + ogg + "' -b 16 '" + ref + "' 2>/dev/null").c_str()), 0);
    EXPECT_EQ(Info(wav), Info(ref));
    // Samples within one step of sox's decoding: the difference peaks at most at 1/32768.
    const std::string peak = test::Run("sox -m -v 1 '" + wav + "' -v -1 '" + ref +
                                       "' -n stat 2>&1 | grep 'Maximum amplitude'");
    const double maximum = std::atof(peak.substr(peak.find(':') + 1).c_str());
    EXPECT_LE(maximum, 1.5 / 32768) << peak;

    // A second call finds the ".wav" and decodes nothing.
    const auto before = fs::last_write_time(wav);
    ASSERT_TRUE(fVSTHost().OggToWav(ogg));
    EXPECT_EQ(fs::last_write_time(wav), before);
}

TEST_F(OggOwnBridge, RefusedInputsAnswerFalse) {
    std::ofstream(dir_ + "x.ogg") << "this is a text file";
    EXPECT_FALSE(fVSTHost().OggToWav(dir_ + "x.ogg"));
    EXPECT_FALSE(FileExists(dir_ + "x.wav"));
    EXPECT_FALSE(fVSTHost().OggToWav(dir_ + "missing.ogg"));
    EXPECT_FALSE(fVSTHost().OggToWav("/" + std::string(4100, 'p') + ".ogg"));
    EXPECT_FALSE(fVSTHost().OggToWav(""));
}

// The SFZ reader's public call reaches the bridge through the hook the program installs.
TEST_F(OggOwnBridge, SfzReaderUsesTheBridge) {
    MakeOgg("voice");
    int calls = 0;
    SetOggExtractor([&calls](const std::string& ogg) {
        ++calls;
        return fVSTHost().OggToWav(ogg);
    });
    const std::string sfz = dir_ + "inst.sfz";
    std::ofstream(sfz) << "<region> sample=voice.ogg\n";
    TSf2Riff bank;
    ASSERT_EQ(ReadSFZFile(sfz, bank), 0);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(bank.AllSamples.size(), 1u);
    EXPECT_EQ(bank.AllSamples[0]->sampleFile->sFilename, dir_ + "voice.wav");
    EXPECT_EQ(bank.AllSamples[0]->SampleRate, 32000u);
}

} // namespace
} // namespace tv::test
