// DLS and GigaSampler banks through the bank opener: the file types, building, preset lists
// and wave data loaded from the positions the readers stored (8-, 16- and 24-bit, mono and
// interleaved stereo).
#include "banks/gig_dimensions.h"
#include "banks/sf2_riff.h"
#include "tests/banks/bank_read.h"
#include "tests/support/dls_builder.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using namespace test;

Bytes Values16(const std::vector<int16_t>& values) {
    Bytes out;
    // The cast keeps the bit pattern, so -2 is written as 0xFFFE.
    for (int16_t v : values)
        PutU16(out, static_cast<uint16_t>(v));
    return out;
}

// Writes the low three bytes of each value, lowest first: 0x123456 becomes 56 34 12, and -0x100
// becomes 00 FF FF.
Bytes Values24(const std::vector<int32_t>& values) {
    Bytes out;
    for (int32_t v : values)
        for (int i = 0; i < 3; ++i)
            out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
    return out;
}

// The region covers the full range 0-127, and wave is the position of its sample in the file's
// wave list.
Bytes RegionOf(uint32_t wave) {
    return List("rgn ", {Rgnh(0, 127), Wlnk(wave)});
}

// An empty result means either no such sample or a sample without wave data; callers cannot tell
// the two apart.
std::vector<int16_t> WaveOf(TSf2Riff& bank, int index) {
    RSampleData* s = bank.GetRSampleData(index, true);
    if (!s || !s->Wave()) return {};
    return *s->Wave();
}

// Writes the bytes afresh on each call, so one test can open the same contents fully and then
// again just to list them.
std::unique_ptr<TSf2Riff> Open(const Bytes& bytes, const std::string& name, bool justOpen = false) {
    const std::string path = TempPath(name);
    WriteFile(path, bytes);
    return TSf2Riff::Create(path, true, justOpen);
}

TEST(DlsGigOpen, DlsBanksBuildOnceAndLoadTheirWaves) {
    const Bytes file =
        DlsForm({List("lins", {InstrumentList("Piano", 0, 0, {RegionOf(0), RegionOf(1)}),
                               InstrumentList("Kit", 0x80000000u, 0, {RegionOf(2)})}),
                 List("wvpl", {WaveList("s16", 1, 16, Values16({-2, 300, 32767})),
                               WaveList("s8", 1, 8, Bytes{0, 128, 255}),
                               WaveList("s24", 1, 24, Values24({1, 2}))})});
    auto bank = Open(file, "bank.dls");
    ASSERT_EQ(bank->FileType, ftype::Dls);
    EXPECT_EQ(bank->SampleFPos, 0);
    ASSERT_EQ(bank->AllPresets.size(), 2u);
    // The top bit of a DLS bank number marks a drum kit, which is mapped to bank 128.
    EXPECT_EQ(bank->AllPresets[1]->Bank, 128);
    // Two regions plus the global entry at index 0.
    EXPECT_EQ(bank->AllInsts[0]->numSplits(), 3);
    EXPECT_EQ(WaveOf(*bank, 0), (std::vector<int16_t>{-2, 300, 32767}));
    // 8-bit waves are unsigned around 128 and are scaled by 256: 0 gives -32768, 128 gives 0, and
    // 255 gives 127 * 256 = 32512.
    EXPECT_EQ(WaveOf(*bank, 1), (std::vector<int16_t>{-32768, 0, 32512}));
    EXPECT_TRUE(WaveOf(*bank, 2).empty()); // 24-bit DLS waves give no data, not noise

    auto listed = Open(file, "bank.dls", true);
    ASSERT_EQ(listed->FileType, ftype::Dls);
    EXPECT_TRUE(listed->AllPresets.empty());
    // Two instruments and the closing record.
    ASSERT_EQ(listed->PHDR.size(), 3u);
    EXPECT_EQ(listed->PHDR[1].wBank, 128);
}

TEST(DlsGigOpen, GigBanksLoadSixteenAndTwentyFourBitWaves) {
    const Bytes ewa = Ewa3({}, true);
    // The stereo region has one dimension bit and so two zones, each with its own articulation,
    // but both link to wave 1 because that wave already holds both channels interleaved.
    const Bytes file = DlsForm(
        {GigVers(true),
         List(
             "lins",
             {InstrumentList("Mono", 0, 0, {GigRegion(0, 127, Lnk3({}, {0}, true), {Ewl(ewa)})}),
              InstrumentList("Stereo", 0, 1,
                             {GigRegion(0, 127, Lnk3({{gigdim::StereoChannel, 1, 2}}, {1, 1}, true),
                                        {Ewl(ewa), Ewl(ewa)})}),
              InstrumentList("Deep", 0, 2, {GigRegion(0, 127, Lnk3({}, {2}, true), {Ewl(ewa)})})}),
         List("wvpl", {WaveList("m16", 1, 16, Values16({5, -5, 1000})),
                       WaveList("s16", 2, 16, Values16({1, -1, 2, -2})),
                       WaveList("m24", 1, 24, Values24({0x123456, -0x100, 0x7FFF00}))})});
    auto bank = Open(file, "bank.gig");
    ASSERT_EQ(bank->FileType, ftype::Gig);
    EXPECT_EQ(bank->SampleFPos, 0);
    ASSERT_EQ(bank->AllPresets.size(), 3u);
    EXPECT_EQ(WaveOf(*bank, 0), (std::vector<int16_t>{5, -5, 1000}));
    EXPECT_EQ(WaveOf(*bank, 1), (std::vector<int16_t>{1, -1, 2, -2}));
    // The length counts stereo frames, so four stored values make two.
    EXPECT_EQ(bank->AllSamples[1]->NumSamples, 2u);
    // Unlike in a DLS bank, 24-bit waves load here, keeping the upper 16 bits: 0x123456 gives
    // 0x1234 and -0x100 gives -1.
    EXPECT_EQ(WaveOf(*bank, 2), (std::vector<int16_t>{0x1234, -1, 0x7FFF}));

    auto listed = Open(file, "bank.gig", true);
    ASSERT_EQ(listed->PHDR.size(), 4u);
    EXPECT_EQ(NameFromField(listed->PHDR[2].achPresetName), "Deep");
    EXPECT_EQ(NameFromField(listed->PHDR[3].achPresetName), "EOP");
}

TEST(DlsGigOpen, DamagedFilesAreUnreadableWithoutABox) {
    for (const char* name : {"bad.dls", "bad.gig"}) {
        // A new recorder for each name keeps a box from the first file out of the second one's
        // check.
        ScriptedUi ui;
        // Three bytes end inside the RIFF tag itself, before any size or form type.
        auto bank = Open({'R', 'I', 'F'}, name);
        EXPECT_EQ(bank->FileType, ftype::Unreadable) << name;
        EXPECT_TRUE(ui.shown.empty()) << name;
    }
}

} // namespace
} // namespace tv
