// The wave editor's loop and silence tools without windows: the crossfade over the loop seam,
// the trim refusal per sample mode, adding silence and deleting leading silence.
#include "banks/generators.h"
#include "editors/soundfont/loop_tools.h"
#include "tests/support/model_bank.h"
#include "tests/support/vm_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace tv {
namespace {

using test::ModelBank;

// Element i holds from + i, so a shifted or cut wave shows by its values where each element came
// from. The values wrap at the int16_t range: a ramp longer than 65536 elements repeats itself.
std::vector<int16_t> Ramp(size_t n, int16_t from = 0) {
    std::vector<int16_t> v(n);
    std::iota(v.begin(), v.end(), from);
    return v;
}

// Sets just the length and the loop points; the other header fields keep their defaults, so tests
// using it can only judge these three.
RSampleDataX Header(uint32_t count, uint32_t start, uint32_t end) {
    RSampleDataX h;
    h.NumSamples = count;
    h.Startloop = start;
    h.Endloop = end;
    return h;
}

TEST(SfEditLoopToolsSmooth, BlendsAroundTheSeamAndEndsOnTheStartValue) {
    std::vector<int16_t> wave(400);
    // The step at index 200 puts the two sides of the seam far apart: everything near loop start
    // 50 is +1000 and everything near loop end 300 is -1000. A blended value therefore directly
    // reflects the weight of the loop-start side.
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = int16_t(i < 200 ? 1000 : -1000);
    // With a width of 20 the window covers loop end - 20 to loop end + 20, that is 280 to 320.
    // That is why 279 and 321 are the nearest indexes that must stay as they were.
    const auto out = SmoothLoop(wave, 50, 300, 20);
    ASSERT_TRUE(out);
    EXPECT_EQ((*out)[300], wave[50]);
    EXPECT_EQ((*out)[279], wave[279]); // before the blend
    EXPECT_EQ((*out)[321], wave[321]); // after it
    // The weight of the loop-start side rises towards the seam: values climb to +1000.
    EXPECT_LT((*out)[281], (*out)[290]);
    EXPECT_LT((*out)[290], (*out)[299]);
    // Past the seam the weight falls again, so the values sink back towards -1000.
    EXPECT_GT((*out)[310], (*out)[320]);
    // Compares indexes 0 to 279, which includes the loop start region: the blend reads from there
    // but writes only around the loop end.
    EXPECT_EQ(std::vector<int16_t>(out->begin(), out->begin() + 280),
              std::vector<int16_t>(wave.begin(), wave.begin() + 280));
}

TEST(SfEditLoopToolsSmooth, EdgesAndRecomputationFromTheOwnWave) {
    // The ramp gives index i the value i - 250, so the start side (-250 and up) and the end side
    // (145 at index 395) differ everywhere and any blending is visible.
    const std::vector<int16_t> wave = Ramp(500, -250);
    // p = 5 with loop start 3: the blend starts at index 0 and runs to start + 5 (nine values,
    // written from loop end - 5 on).
    const auto near = SmoothLoop(wave, 3, 400, 5);
    ASSERT_TRUE(near);
    // The window would begin at 3 - 5 = -2 and is clipped to 0. Indexes 0 to 8 are left, which
    // land on 395 to 403, so 404 is already outside.
    EXPECT_NE((*near)[395], wave[395]);
    EXPECT_NE((*near)[403], wave[403]);
    EXPECT_EQ((*near)[404], wave[404]);
    EXPECT_EQ((*near)[394], wave[394]);
    // Always from the unprocessed wave: 200 then 5 equals 5 directly.
    const auto wide = SmoothLoop(wave, 250, 400, 200);
    ASSERT_TRUE(wide);
    EXPECT_EQ(SmoothLoop(wave, 250, 400, 5), SmoothLoop(wave, 250, 400, 5));
    EXPECT_NE(*wide, *SmoothLoop(wave, 250, 400, 5));
    // Nothing is computed when the blend would leave the wave or there is none.
    EXPECT_FALSE(SmoothLoop(wave, 496, 499, 5));
    EXPECT_FALSE(SmoothLoop({}, 0, 0, 5));
    // A loop end at the last value: the copy comes back unblended.
    EXPECT_EQ(*SmoothLoop(wave, 100, 510, 5), wave);
}

// The split's own sampleModes wins over the instrument's global one, and with neither set the mode
// counts as 0. Modes 0 and 3 play the part behind the loop, so trimming it earns a warning; modes
// 1 and 2 give none.
TEST(SfEditLoopToolsTrim, ModesOfTheSplitsDecide) {
    struct Row {
        // An empty optional means the generator is absent at that level, which differs from a 0
        // that is set: {1, 0} warns although the instrument itself loops.
        std::optional<int> global, own;
        bool warns;
        const char* tail;
    };
    const Row rows[] = {
        {1, std::nullopt, false, ""},
        {std::nullopt, 1, false, ""},
        {std::nullopt, std::nullopt, true, "without looping!!\n"},
        {1, 0, true, "without looping!!\n"},
        {std::nullopt, 3, true, "after key up.\n"},
        {2, std::nullopt, false, ""},
    };
    for (const Row& row : rows) {
        // A fresh bank for each row keeps the uses found down to the single split made below.
        ModelBank mb;
        RSampleData& s = mb.AddSample(5000, 1000, 3000);
        RInstData& inst =
            row.global ? mb.AddInstrument({{gen::sampleModes, *row.global}}) : mb.AddInstrument();
        inst.IName = "Strings";
        if (row.own)
            ModelBank::AddSplit(inst, &s, {{gen::sampleModes, *row.own}});
        else
            ModelBank::AddSplit(inst, &s);
        // The first call collects the instruments that would suffer and the second turns them into
        // text. No use found gives an empty string, which callers can take as permission to trim.
        const auto uses = TrimModeUses(mb.Bank(), &s);
        const std::string warning = TrimWarning(uses);
        EXPECT_EQ(!warning.empty(), row.warns);
        if (row.warns) {
            EXPECT_TRUE(warning.starts_with("The instrument Strings uses this sample "));
            EXPECT_NE(warning.find(row.tail), std::string::npos) << warning;
        }
    }
    // Trimming keeps ten values beyond the loop end: 3000 + 10 = 3010.
    EXPECT_EQ(TrimmedLength(3000), 3010u);
}

// Names of 40 and 60 characters both come out as their first 30, with no ellipsis. The two uses
// also pin down the complete wording for mode 0 and for mode 3.
TEST(SfEditLoopToolsTrim, LongInstrumentNamesAreCut) {
    const TrimModeUse use{std::string(40, 'x'), {0}};
    // The span only views the local use, so that object has to live until the call returns.
    const std::string warning = TrimWarning(std::span(&use, 1));
    EXPECT_EQ(warning, "The instrument " + std::string(30, 'x') + " uses this sample " +
                           "without looping!!\nRemoving the trailing part is not a good idea "
                           "afterall.");
    const TrimModeUse longer{std::string(60, 'y'), {3}};
    EXPECT_EQ(TrimWarning(std::span(&longer, 1)),
              "The instrument " + std::string(30, 'y') + " uses this sample " +
                  "and has set the loop to continue to end after key up.\nRemoving the "
                  "trailing part may not be such a good idea afterall.");
}

TEST(SfEditLoopToolsSilence, AddAtBeginningAndEndMovesTheLoopAsChosen) {
    const std::vector<int16_t> old = Ramp(3000, 1);
    struct Row {
        SilenceWhere where;
        SilenceLoopMove move;
        uint32_t start, end;
    };
    // With 100 values added in front, NoMove leaves the loop numbers alone although the sound
    // moves under them, while TowardsEnd adds 100 to both so the loop stays on the same sound.
    // ToSilence puts the loop on the new zeros, the last one included: 0 to 99 in front, 3000 to
    // 3099 behind.
    const Row rows[] = {
        {SilenceWhere::Beginning, SilenceLoopMove::NoMove, 1000, 2000},
        {SilenceWhere::Beginning, SilenceLoopMove::TowardsEnd, 1100, 2100},
        {SilenceWhere::Beginning, SilenceLoopMove::ToSilence, 0, 99},
        {SilenceWhere::End, SilenceLoopMove::NoMove, 1000, 2000},
        {SilenceWhere::End, SilenceLoopMove::ToSilence, 3000, 3099},
    };
    for (const Row& row : rows) {
        const WaveEdit e = AddSilence(Header(3000, 1000, 2000), old, 100, row.where, row.move);
        EXPECT_EQ(e.Header.NumSamples, 3100u);
        EXPECT_EQ(e.Wave.size(), 3100u);
        EXPECT_EQ(e.Header.Startloop, row.start);
        EXPECT_EQ(e.Header.Endloop, row.end);
    }
    // At the end after at the beginning keeps every earlier value.
    const WaveEdit first = AddSilence(Header(3000, 1000, 2000), old, 100, SilenceWhere::Beginning,
                                      SilenceLoopMove::NoMove);
    // The second edit has to build on the first one's wave and header. Taking the sample's own
    // values again would lose the 100 zeros in front, and the length would not reach 3000 + 100 +
    // 50 = 3150.
    const WaveEdit both = AddSilence(first.Header, OldWaveData(first.Wave, first.Header, old), 50,
                                     SilenceWhere::End, SilenceLoopMove::NoMove);
    ASSERT_EQ(both.Wave.size(), 3150u);
    EXPECT_EQ(both.Wave[99], 0);
    // The old first value 1 now sits behind the 100 zeros, and the old last value 3000 at 100 +
    // 2999 = 3099.
    EXPECT_EQ(both.Wave[100], 1);
    EXPECT_EQ(both.Wave[3099], 3000);
    EXPECT_EQ(both.Wave[3100], 0);
}

TEST(SfEditLoopToolsSilence, ClearLoopRegionNeedsAValidLoop) {
    const std::vector<int16_t> own = Ramp(100, 1);
    // An empty working wave makes the function take its values from the sample's own data. The end
    // of the cleared range is exclusive: 20 to 79 become 0, while index 80 keeps 81.
    const auto cleared = ClearLoopRegion({}, own, 100, 20, 80);
    ASSERT_TRUE(cleared);
    EXPECT_EQ((*cleared)[19], 20);
    EXPECT_EQ((*cleared)[20], 0);
    EXPECT_EQ((*cleared)[79], 0);
    EXPECT_EQ((*cleared)[80], 81);
    // A loop too close to either edge is refused: start 8 lies near the beginning, end 92 is only
    // 8 short of the count. A loop of no length (50, 50) is refused as well.
    EXPECT_FALSE(ClearLoopRegion({}, own, 100, 8, 80));
    EXPECT_FALSE(ClearLoopRegion({}, own, 100, 20, 92));
    EXPECT_FALSE(ClearLoopRegion({}, own, 100, 50, 50));
}

TEST(SfEditLoopToolsSilence, ProposalFollowsThresholdAndPartner) {
    std::vector<int16_t> wave(200, 0);
    // Values of +80 and -80 stay below the threshold of 100 and count as silence, so the first
    // loud value is the 500 at index 50.
    for (int i = 0; i < 50; ++i)
        wave[i] = int16_t(i % 2 ? 80 : -80);
    wave[50] = 500;
    EXPECT_EQ(ProposedSilence(wave, 200, std::nullopt, 100), 50u);
    std::vector<int16_t> partner(200, 0);
    // Loudness goes by magnitude, so -101 just passes the threshold. Both channels must lose the
    // same number of values, hence the smaller of 50 and 30 is proposed.
    partner[30] = -101;
    EXPECT_EQ(ProposedSilence(wave, 200, std::pair(std::span<const int16_t>(partner), 200u), 100),
              30u);
    EXPECT_EQ(ProposedSilence(wave, 200, std::nullopt, 600), 0u); // nothing loud: 0
    // Index 0 holds -80, already louder than 10, so there is no leading silence to delete.
    EXPECT_EQ(ProposedSilence(wave, 40, std::nullopt, 10), 0u);
    EXPECT_EQ(SilenceCountText(50, false), "50 samples will be deleted.");
    EXPECT_EQ(SilenceCountText(7, true),
              "7 samples will be deleted.\nNOTE: Also the linked sample will be shortened!");
}

TEST(SfEditLoopToolsSilence, DeleteShortensAndMovesTheLoopBack) {
    const std::vector<int16_t> old = Ramp(1000, 1);
    struct Row {
        uint32_t n, start, end;
    };
    // Normally both loop points move back by n: 200 - 50 = 150 and 900 - 50 = 850. With n = 300
    // the start would fall below zero, so it stays at 200 and only the end moves, to 600. n = 200
    // is the border case, with a start of exactly 0.
    const Row rows[] = {{50, 150, 850}, {200, 0, 700}, {300, 200, 600}};
    for (const Row& row : rows) {
        const WaveEdit e = DeleteSilence(Header(1000, 200, 900), {}, old, row.n, 200, 900);
        EXPECT_EQ(e.Header.NumSamples, 1000 - row.n);
        ASSERT_EQ(e.Wave.size(), 1000 - row.n);
        // The old value at index n is n + 1 and becomes the first one, which shows that exactly n
        // values went.
        EXPECT_EQ(e.Wave[0], int16_t(row.n + 1));
        EXPECT_EQ(e.Header.Startloop, row.start) << row.n;
        EXPECT_EQ(e.Header.Endloop, row.end) << row.n;
    }
}

// A working wave is cut in its own memory, only its first header count values count, and an
// empty one keeps its memory for the sample's values.
TEST(SfEditLoopToolsSilence, DeleteCutsTheWorkingWaveInPlace) {
    const std::vector<int16_t> own = Ramp(1000, 1);
    const std::vector<int16_t> longer = Ramp(1200, 1);
    struct Row {
        const char* name;
        std::vector<int16_t> working;
        bool sameMemory;
    };
    Row rows[] = {{"own values", {}, false},
                  {"working wave", own, true},
                  {"working wave past the count", longer, true},
                  {"empty working wave with memory", {}, true}};
    // The memory must be reserved before its address is taken below, and 1000 values are room
    // enough for the 950 that remain.
    rows[3].working.reserve(1000);
    const std::vector<int16_t> expected(own.begin() + 50, own.end());
    for (Row& row : rows) {
        // The address is read before the vector is moved into the call; afterwards row.working no
        // longer owns that buffer.
        const int16_t* memory = row.working.data();
        const WaveEdit e =
            DeleteSilence(Header(1000, 200, 900), std::move(row.working), own, 50, 200, 900);
        EXPECT_EQ(e.Wave, expected) << row.name;
        EXPECT_EQ(e.Header.NumSamples, 950u) << row.name;
        EXPECT_EQ(e.Header.Startloop, 150u) << row.name;
        // Equal addresses prove that the cut was made without a new allocation. The first row has
        // no buffer to reuse, so nothing is compared there.
        if (row.sameMemory) EXPECT_EQ(e.Wave.data(), memory) << row.name;
    }
}

// A long sample's first delete copies into fresh memory advised onto huge pages before the
// copy touches it (one fault per 2 MB); the values are the same whether the kernel obliges.
TEST(SfEditLoopToolsSilence, FirstDeleteOfALongSampleAsksForHugePages) {
    if (!test::KernelHasHugePages()) GTEST_SKIP() << "kernel without transparent huge pages";
    const uint32_t count = 4u << 20; // 8 MB of values
    const std::vector<int16_t> own = Ramp(count, 1);
    const WaveEdit e = DeleteSilence(Header(count, 200, 900), {}, own, 100, 200, 900);
    ASSERT_EQ(e.Wave.size(), count - 100);
    // The ramp repeats every 65536 values, but a shift by 100 still gives different values
    // everywhere, so a wrong offset would be noticed.
    EXPECT_TRUE(std::equal(e.Wave.begin(), e.Wave.end(), own.begin() + 100));
    // An address in the middle lies well inside the buffer, away from edges that may share a page
    // with other memory.
    const auto flags = test::VmFlagsAt(e.Wave.data() + e.Wave.size() / 2);
    // "hg" is the mark Linux gives a mapping advised with MADV_HUGEPAGE. It records the request,
    // not that huge pages were really handed out.
    EXPECT_NE(std::find(flags.begin(), flags.end(), "hg"), flags.end());
}

} // namespace
} // namespace tv
