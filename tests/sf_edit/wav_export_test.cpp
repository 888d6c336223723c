// WAV export of a sample or its stereo pair: the header and cue chunk bytes, the channel order,
// the proposed name, a failing write, and independent readers of the file.
#include "banks/wav_import.h"
#include "editors/soundfont/wav_export.h"
#include "platform/file_util.h"
#include "tests/support/model_bank.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tv {
namespace {

using test::ModelBank;

// Reads four bytes, lowest first, as WAV stores them. Each char goes through uint8_t because a
// signed char of 0x80 or more would spread its sign bit over the higher bytes. The top byte is
// widened to uint32_t so that the shift by 24 stays out of an int's sign bit. The caller must make
// sure that at + 3 lies inside the string.
uint32_t U32(const std::string& b, size_t at) {
    return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// The fixed offsets follow from the chunk order: 12 bytes of RIFF header, 24 of "fmt ", 60 of "cue
// " and 8 of "data" header put the first sample value at 104.
TEST(SfEditWavExport, MonoLayoutWithCuePoints) {
    const std::vector<int16_t> wave(1000, 7);
    const std::string b = WavExportBytes(wave, std::nullopt, 22050, 100, 900);
    // 104 header bytes and 1000 values of two bytes. ASSERT is needed because the reads below use
    // fixed offsets without a bounds check.
    ASSERT_EQ(b.size(), 2104u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own eight-byte header: 2104 - 8.
    EXPECT_EQ(U32(b, 4), 2096u);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32(b, 16), 16u);
    EXPECT_EQ(U16(b, 20), 1);
    EXPECT_EQ(U16(b, 22), 1);
    EXPECT_EQ(U32(b, 24), 22050u);
    // Bytes per second: 22050 frames of one 16-bit channel.
    EXPECT_EQ(U32(b, 28), 44100u);
    EXPECT_EQ(U16(b, 32), 2);
    EXPECT_EQ(U16(b, 34), 16);
    EXPECT_EQ(b.substr(36, 4), "cue ");
    // Four bytes for the count and two cue points of 24 bytes each. The sample offset is the last
    // field of a point, so the points at 48 and 72 have theirs at 68 and 92.
    EXPECT_EQ(U32(b, 40), 52u);
    EXPECT_EQ(U32(b, 44), 2u);
    EXPECT_EQ(b.substr(48, 20), std::string(20, '\0'));
    EXPECT_EQ(U32(b, 68), 100u);
    EXPECT_EQ(U32(b, 92), 900u);
    EXPECT_EQ(b.substr(96, 4), "data");
    EXPECT_EQ(U32(b, 100), 2000u);
    EXPECT_EQ(U16(b, 104), 7);
    // No loop: both cue points are still written, at 0.
    const std::string none = WavExportBytes(wave, std::nullopt, 22050, 0, 0);
    EXPECT_EQ(U32(none, 44), 2u);
    EXPECT_EQ(U32(none, 68), 0u);
    EXPECT_EQ(U32(none, 92), 0u);
}

// The export is asked for the right sample, yet the left one must fill the first channel. The
// lengths differ on purpose, 100 against 120, so that the end of the file shows how the shorter
// channel is filled.
TEST(SfEditWavExport, PairWritesLeftFirstAndPadsAShortPartner) {
    ModelBank mb;
    RSampleData& left = mb.AddSample(100, 10, 90);
    RSampleData& right = mb.AddSample(120, 10, 90);
    left.SName = "Piano L";
    right.SName = "Piano R";
    left.SampleType = smpl::Left;
    right.SampleType = smpl::Right;
    left.SampleLink = &right;
    right.SampleLink = &left;
    const auto b = SampleWavBytes(mb.Bank(), right, true, 10, 90);
    ASSERT_TRUE(b);
    EXPECT_EQ(U16(*b, 22), 2);
    // The longer sample sets the length: 120 frames of two 16-bit values.
    EXPECT_EQ(U32(*b, 100), 120u * 4);
    // Frames (left, right); the ramp reads i at i; left has only 100 values.
    EXPECT_EQ(U16(*b, 104 + 4 * 5), 5);
    EXPECT_EQ(U16(*b, 104 + 4 * 5 + 2), 5);
    // Frame 110 lies past the end of the left sample, so its half is 0 while the right half still
    // carries the ramp.
    EXPECT_EQ(U16(*b, 104 + 4 * 110), 0);
    EXPECT_EQ(U16(*b, 104 + 4 * 110 + 2), 110);
    // Not asked for stereo: mono of the sample's own values.
    EXPECT_EQ(U16(*SampleWavBytes(mb.Bank(), right, false, 10, 90), 22), 1);
    // For a pair the proposal is the part the two names share, with its trailing blank kept.
    EXPECT_EQ(SampleWavName(right, true), "Piano ");
    EXPECT_EQ(SampleWavName(right, false), "Piano R");
}

TEST(SfEditWavExport, ProposedNames) {
    struct Row {
        const char* name;
        std::optional<std::string> partner;
        const char* proposal;
    };
    // "Left" and "Right" share no beginning, so the sample's own name is proposed instead of an
    // empty one. The first slash turns into "(" and a later one into "_", as do control
    // characters.
    const Row rows[] = {
        {"Piano L", "Piano R", "Piano "},   {"A/B", std::nullopt, "A(B"},
        {"A/B/C", std::nullopt, "A(B_C"},   {"Left", "Right", "Left"},
        {"x\ty\x01", std::nullopt, "x_y_"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ProposedWavName(row.name, row.partner), row.proposal) << row.name;
}

TEST(SfEditWavExport, FailedWriteKeepsTheOldFile) {
    test::ScriptedUi ui;
    const std::string path = test::TempPath("tonvale_wav_export_fail.wav");
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    // This has to follow the write of "old", which would otherwise use up the one planned failure.
    // The export is then the write that fails.
    FailNextFileWrites(1);
    EXPECT_FALSE(
        WriteWavExport(path, WavExportBytes(std::vector<int16_t>(10), std::nullopt, 8000, 0, 0)));
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], "Cannot write to file " + path);
    EXPECT_EQ(test::ReadBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    std::filesystem::remove(path);
}

TEST(SfEditWavExport, PeersAndImportReadTheLoopBack) {
    test::ScriptedUi ui;
    std::vector<int16_t> wave(1000);
    // A sawtooth of 50 values from -2500 to 2400. The subtraction runs in size_t and wraps for
    // small i; the cast keeps the low 16 bits, which gives -2500 again at i = 0.
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = int16_t((i % 50) * 100 - 2500);
    const std::string path = test::TempPath("tonvale_wav_export_peer.wav");
    ASSERT_TRUE(WriteWavExport(path, WavExportBytes(wave, std::nullopt, 22050, 100, 900)));

    // The outside readers are optional and are passed over where they are not installed. The
    // import further down runs in every case.
    if (test::HaveTool("sndfile-info")) {
        const std::string info = test::Run("sndfile-info " + path + " 2>&1");
        EXPECT_NE(info.find("cue "), std::string::npos) << info;
        EXPECT_NE(info.find("Count : 2"), std::string::npos) << info;
        EXPECT_NE(info.find("100"), std::string::npos);
        EXPECT_NE(info.find("900"), std::string::npos);
    }
    if (test::HaveTool("sox")) {
        const std::string sox = test::Run("sox --i " + path + " 2>&1");
        EXPECT_NE(sox.find("22050"), std::string::npos) << sox;
        EXPECT_NE(sox.find("Channels       : 1"), std::string::npos) << sox;
        EXPECT_NE(sox.find("1000 samples"), std::string::npos) << sox;
    }

    ModelBank mb;
    RSampleData* left = nullptr;
    RSampleData* right = nullptr;
    // The mono file yields one sample, delivered through "left". ASSERT guards the pointer before
    // its fields are read.
    ASSERT_EQ(ImportWavSample(mb.Bank(), path, left, right), 1);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->NumSamples, 1000u);
    EXPECT_EQ(left->Startloop, 100u);
    EXPECT_EQ(left->Endloop, 900u);
    std::filesystem::remove(path);
}

} // namespace
} // namespace tv
