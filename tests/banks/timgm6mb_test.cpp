// Real data: TimGM6mb.sf2 from its Debian package reads without a box, and every sample header
// agrees with sf2dump (gigtools), the independent reader used as a test peer.
#include "banks/sf2_reader.h"
#include "tests/banks/bank_read.h"
#include "tests/banks/peer_tools.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <regex>

namespace tv {

namespace {

// One sample header as sf2dump prints it. Start, end and loop points are positions in the whole
// sample data, not relative to the sample. The field order must follow the regex groups, because
// the struct is filled by position: swapping two numbers would still compile.
struct PeerSample {
    std::string name;
    uint32_t rate, key, correction, start, end, startLoop, endLoop;
    std::string type;
    uint32_t link;
};

std::vector<PeerSample> Sf2DumpSamples(const std::string& path) {
    // Error output is dropped. Without the tool nothing matches and the list comes back empty,
    // which the caller turns into a skip.
    const std::string text = test::Run("sf2dump '" + path + "' 2>/dev/null");
    // One match spans the three lines of a sample. It is static so that the pattern is compiled
    // once.
    static const std::regex sample(
        R"(\t(.*) \(Depth: \d+, SampleRate: (\d+), Pitch: (\d+), Pitch Correction: (\d+)\n)"
        R"(\t\tStart: (\d+), End: (\d+), Start Loop: (\d+), End Loop: (\d+)\n)"
        R"(\t\tSample Type: ([^,]*), Sample Link: (\d+)\))");
    std::vector<PeerSample> samples;
    // Matches come in the order printed, and the test relies on this when it compares by index.
    // The iterators point into text, so text has to outlive them.
    for (std::sregex_iterator it(text.begin(), text.end(), sample), end; it != end; ++it) {
        const std::smatch& m = *it;
        auto n = [&](int i) { return static_cast<uint32_t>(std::stoul(m[i].str())); };
        samples.push_back(
            {m[1].str(), n(2), n(3), n(4), n(5), n(6), n(7), n(8), m[9].str(), n(10)});
    }
    return samples;
}

uint16_t PeerType(const std::string& type) {
    if (type == "Mono Sample") return smpl::Mono;
    if (type == "Right Sample") return smpl::Right;
    if (type == "Left Sample") return smpl::Left;
    if (type == "Linked Sample") return smpl::Linked;
    // 0 is no sample type in the SF2 format, so an unknown text shows up as a mismatch.
    return 0;
}

class TimGm6mb : public testing::Test {
protected:
    void SetUp() override {
        path_ = test::TimGm6mbPath();
        // A skip in SetUp keeps the test body from running, so the tests use path_ without
        // checking it.
        if (path_.empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    }
    std::string path_;
};

TEST_F(TimGm6mb, SampleHeadersAgreeWithSf2dump) {
    // It has to exist before the bank is read, so that a box shown while reading is recorded in
    // shown.
    test::ScriptedUi ui;
    TSf2Riff bank;
    bank.RomAlarm = true;
    TSf2RawData raw;
    ASSERT_TRUE(ReadSf2(bank, path_, raw));
    // Needs the raw data that ReadSf2 has just filled.
    BuildPresets(bank, raw);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(bank.FileType, ftype::Sf2);
    EXPECT_EQ(bank.ifil.wMajor, 2);
    EXPECT_EQ(bank.ifil.wMinor, 1);
    EXPECT_EQ(bank.INAM, "TimGM6mb1.sf2");
    ASSERT_EQ(bank.AllSamples.size(), 520u);
    EXPECT_FALSE(bank.AllPresets.empty());

    const std::vector<PeerSample> peer = Sf2DumpSamples(path_);
    // Placed after the checks that need no tool, so those still run where gigtools is absent.
    if (peer.empty()) GTEST_SKIP() << "sf2dump (gigtools) is not installed";
    // Must stop the test on a difference, since the loop indexes AllSamples by the peer's count.
    ASSERT_EQ(peer.size(), bank.AllSamples.size());
    for (size_t i = 0; i < peer.size(); ++i) {
        const PeerSample& p = peer[i];
        const RSampleData& s = *bank.AllSamples[i];
        SCOPED_TRACE(p.name);
        EXPECT_EQ(s.SName, p.name);
        EXPECT_EQ(s.FileOfs, p.start);
        EXPECT_EQ(s.NumSamples, p.end - p.start);
        // Loop points are made relative; a loop outside the sample is dropped.
        const bool loopInside = p.startLoop >= p.start && p.startLoop <= p.end &&
                                p.endLoop > p.start && p.endLoop <= p.end &&
                                p.endLoop >= p.startLoop;
        // A sample starting at 1000 with a loop of 1200-1800 must give 200 and 800. A loop may end
        // exactly at the sample's end, but one that fails a condition gives 0 for both points.
        EXPECT_EQ(s.Startloop, loopInside ? p.startLoop - p.start : 0);
        EXPECT_EQ(s.Endloop, loopInside ? p.endLoop - p.start : 0);
        EXPECT_EQ(s.SampleRate, p.rate);
        EXPECT_EQ(s.OriginalKey, p.key);
        // The correction is signed here while the peer prints an unsigned byte: -3 appears there
        // as 253, and the cast makes both sides equal.
        EXPECT_EQ(static_cast<uint8_t>(s.Correction), p.correction);
        EXPECT_EQ(s.SampleType, PeerType(p.type));
        // The printed link number is compared only where the bank holds a link.
        if (s.SampleLink) {
            EXPECT_EQ(s.SampleLink->Indx, p.link);
        }
    }
}

#ifdef TONVALE_BANKDUMP
TEST_F(TimGm6mb, BankdumpReportsVersionNameAndSamples) {
    const std::string text = test::Run(std::string(TONVALE_BANKDUMP) + " '" + path_ + "'");
    // The line break belongs to the search text, so a longer number such as 2.10 would not match.
    EXPECT_NE(text.find("version 2.1\n"), std::string::npos);
    EXPECT_NE(text.find("INAM \"TimGM6mb1.sf2\"\n"), std::string::npos);
    EXPECT_NE(text.find("samples 520\n"), std::string::npos);
    EXPECT_NE(text.find("sample 0 \"FluteG6\" start 0 length 9320 loop 3924-7954 rate 22500 "
                        "key 79 corr 43 type 1 link -\n"),
              std::string::npos);
}
#endif

} // namespace
} // namespace tv
