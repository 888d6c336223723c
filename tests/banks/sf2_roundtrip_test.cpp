// Round trip of a real bank: TimGM6mb.sf2 read, written, read again gives the same model and
// the same wave data, and so does a snapshot of it; independent readers (sf2dump, rifftree) parse
// the written file and fluidsynth plays a note from it as loud as from the original.
#include "banks/sf2_writer.h"
#include "banks/snapshot_reader.h"
#include "banks/snapshot_writer.h"
#include "platform/file_util.h"
#include "tests/banks/peer_tools.h"
#include "tests/banks/writer_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/smf_builder.h"

#include <gtest/gtest.h>

#include <regex>

namespace tv {
namespace {

// Saves an installed bank once for each test and compares the copy with the source. SetUp reads
// the source twice: one model stays untouched in original_ as the reference, while the other is
// handed to SaveSoundFont, which may alter the bank it saves. The tests then read written_ back,
// take a snapshot of the reference, or pass the file to other programs. A missing bank or tool
// skips the test instead of failing it.
class TimGm6mbRoundTrip : public testing::Test {
protected:
    void SetUp() override {
        source_ = test::TimGm6mbPath();
        if (source_.empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        written_ = test::TempPath("copy.sf2");
        original_ = test::ReadBack(source_);
        auto bank = test::ReadBack(source_);
        // The name is passed by reference and the save may divert it to another path, so a copy
        // goes in and is compared with written_ afterwards.
        std::string name = written_;
        bool asSnapshot = false;
        ASSERT_EQ(SaveSoundFont(*bank, name, false, true, false, false, asSnapshot), 0);
        ASSERT_EQ(name, written_);
    }

    // RMS amplitude of fluidsynth's rendering of one note, or a negative value.
    static double RenderedRms(const std::string& sf2) {
        const std::string mid = test::TempPath("note.mid");
        test::SmfTrack track;
        // One quarter note on key 60: 480 ticks at 480 ticks per quarter.
        track.Program(0, 0, 0).NoteOn(0, 0, 60, 110).NoteOff(480, 0, 60).EndOfTrack();
        test::WriteFile(mid, test::SmfFile(0, 480, {track}));
        const std::string wav = test::TempPath("note.wav");
        test::Run("fluidsynth -ni -q -F '" + wav + "' -r 44100 '" + sf2 + "' '" + mid +
                  "' >/dev/null 2>&1");
        // sox prints its statistics on the error stream, which therefore has to be merged into the
        // captured output.
        const std::string stat = test::Run("sox '" + wav + "' -n stat 2>&1");
        std::smatch m;
        // Without an RMS line, for instance when no WAV file was made, the result is -1, which
        // fails the caller's check for a minimum level.
        if (!std::regex_search(stat, m, std::regex(R"(RMS\s+amplitude:\s+([0-9.]+))"))) return -1;
        return std::stod(m[1].str());
    }

    test::ScriptedUi ui;
    std::string source_, written_;
    std::unique_ptr<TSf2Riff> original_;
};

TEST_F(TimGm6mbRoundTrip, SameModelAndWaveData) {
    auto back = test::ReadBack(written_);
    ASSERT_EQ(back->FileType, ftype::Sf2);
    EXPECT_TRUE(ui.shown.empty());
    // The bank name is the one text expected to differ: saving sets it to the name of the target
    // file.
    EXPECT_EQ(back->INAM, "copy.sf2");
    EXPECT_EQ(back->ISNG, original_->ISNG);
    EXPECT_EQ(back->ICOP, original_->ICOP);
    test::ExpectSameModel(*original_, *back);
    // Stops at the first sample that differs, so a general fault does not print hundreds of waves.
    for (size_t i = 0; i < back->AllSamples.size(); ++i)
        ASSERT_EQ(test::WaveOf(*original_, i), test::WaveOf(*back, i)) << i;
}

TEST_F(TimGm6mbRoundTrip, SnapshotGivesTheSameModel) {
    const std::string snap = test::TempPath("tim.snap");
    ASSERT_TRUE(SaveSnapshot(*original_, snap));
    // No wave file appears beside the snapshot, as the samples are still to be found in the bank's
    // own file.
    EXPECT_FALSE(FileExists(SnapshotWaveFile(snap)));
    TSf2Riff back;
    // Set by hand before the read, since the wave data compared below have to come from that file.
    back.FileName = original_->FileName;
    ASSERT_TRUE(ReadSnapshot(back, snap));
    EXPECT_EQ(back.INAM, original_->INAM);
    test::ExpectSameModel(*original_, back);
    // The first, a middle and the last of the bank's 520 samples.
    for (size_t i : {0u, 260u, 519u})
        EXPECT_EQ(test::WaveOf(*original_, i), test::WaveOf(back, i)) << i;
}

TEST_F(TimGm6mbRoundTrip, PeersReadTheWrittenFile) {
    if (!test::HaveTool("sf2dump") || !test::HaveTool("rifftree"))
        GTEST_SKIP() << "gigtools is not installed";
    const std::string dump = test::Run("sf2dump '" + written_ + "' 2>&1");
    EXPECT_NE(dump.find("Bank Name: copy.sf2"), std::string::npos);
    // The dump has one such line per sample, so counting the matches counts the sample headers.
    const std::regex sample(R"(Sample Type: )");
    EXPECT_EQ(std::distance(std::sregex_iterator(dump.begin(), dump.end(), sample),
                            std::sregex_iterator()),
              520);
    const std::string tree = test::Run("rifftree '" + written_ + "' 2>&1");
    for (const char* id : {"RIFF(sfbk)", "LIST(INFO)", "LIST(sdta)", "smpl;", "LIST(pdta)", "phdr;",
                           "pbag;", "pmod;", "pgen;", "inst;", "ibag;", "imod;", "igen;", "shdr;"})
        EXPECT_NE(tree.find(id), std::string::npos) << id;
}

TEST_F(TimGm6mbRoundTrip, FluidsynthPlaysANote) {
    if (!test::HaveTool("fluidsynth") || !test::HaveTool("sox"))
        GTEST_SKIP() << "fluidsynth or sox is not installed (scripts/packages/banks-writer.txt)";
    const double written = RenderedRms(written_);
    const double original = RenderedRms(source_);
    // Two silent renderings would agree perfectly, so a minimum level is required before the
    // comparison.
    EXPECT_GT(written, 0.001);
    // The tolerance is one per cent of the original: at an RMS of 0.05 the copy may be off by
    // 0.0005.
    EXPECT_NEAR(written, original, original * 0.01);
}

} // namespace
} // namespace tv
