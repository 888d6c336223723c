/*
 * Checks how TMidiIO turns ticks into bars and beats and back, with one time signature and with a
 * map of several. Small helpers load the signature into a TMidiIO and gather the results in a BBT,
 * so a whole position is compared at once. GetBarBeatTick gives the exact position, while
 * GetBarBeat moves on to the next beat unless the tick lies on one. The last tests feed in zero
 * sizes and extreme ticks, where results must stay defined.
 */
#include "core/core_options.h"
#include "core/midi_io.h"
#include "platform/log.h"

#include <gtest/gtest.h>

#include <climits>

namespace tv {
namespace {

struct BBT {
    int32_t bar, beat, tick;
    bool operator==(const BBT&) const = default;
};

// GoogleTest finds this when a comparison fails and prints a position such as 2.1.0 instead of raw
// bytes.
std::ostream& operator<<(std::ostream& os, const BBT& v) {
    return os << v.bar << "." << v.beat << "." << v.tick;
}

struct TickCase {
    int32_t when;
    BBT expected;
};

BBT BarBeatTick(const TMidiIO& io, int32_t when) {
    BBT r{};
    io.GetBarBeatTick(when, r.bar, r.beat, r.tick);
    return r;
}

// The tick stays 0, since GetBarBeat yields none; expected values for it therefore end in 0.
BBT BarBeat(const TMidiIO& io, int32_t when) {
    BBT r{};
    io.GetBarBeat(when, r.bar, r.beat);
    return r;
}

// Also empties the map, so entries from an earlier setup can't remain.
void SingleSignature(TMidiIO& io, int32_t ppqn, uint16_t barSize, uint16_t beatSize) {
    io.PPQN = ppqn;
    io.BarSize = barSize;
    io.BeatSize = beatSize;
    io.MultipleTimeSignatures = false;
    io.TimeSignature.clear();
}

// 4/4 from tick 0, 3/4 from bar 2 (tick 1920) at PPQN 480.
void FourThenThree(TMidiIO& io) {
    io.PPQN = 480;
    io.BarSize = 4;
    io.BeatSize = 4;
    io.MultipleTimeSignatures = true;
    // The beat size comes before the number of beats, so 3/4 is written as 4, 3. Bar 2 starts at 4
    // * 480 = 1920.
    io.TimeSignature = {{0, 1, 1, 4, 4, 0}, {1920, 2, 1, 4, 3, 0}};
}

TEST(BarBeat, OneTimeSignatureTicksToBarBeatTick) {
    TMidiIO io;
    SingleSignature(io, 480, 4, 4);
    const TickCase cases[] = {
        {0, {1, 1, 0}},      {1, {1, 1, 1}},    {479, {1, 1, 479}}, {480, {1, 2, 0}},
        {1919, {1, 4, 479}}, {1920, {2, 1, 0}}, {1921, {2, 1, 1}},  {19200, {11, 1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BarBeatTick(io, c.when), c.expected) << c.when;
}

TEST(BarBeat, SixEightCountsEighthBeats) {
    TMidiIO io;
    SingleSignature(io, 96, 6, 8);
    EXPECT_EQ(BarBeatTick(io, 48), (BBT{1, 2, 0}));  // one beat is 48 ticks
    EXPECT_EQ(BarBeatTick(io, 288), (BBT{2, 1, 0})); // a bar 288 ticks
    // 287 = 5 * 48 + 47, so five whole beats have passed and 47 ticks of the sixth.
    EXPECT_EQ(BarBeatTick(io, 287), (BBT{1, 6, 47}));
    EXPECT_EQ(io.GetWhenFromBarBeat(uint16_t{2}, uint16_t{2}), 288 + 48);
    EXPECT_EQ(io.GetBeatSize(1000), 8);
    EXPECT_EQ(io.GetBeatsPerBar(3), 6);
}

// A tick on a beat keeps that beat and any later one moves on. 1440 is beat 4 of bar 1, and 1441
// is already bar 2, beat 1.
TEST(BarBeat, GetBarBeatMovesInsideABeatToTheNextBeat) {
    TMidiIO io;
    SingleSignature(io, 480, 4, 4);
    const TickCase cases[] = {
        {0, {1, 1, 0}},    {1, {1, 2, 0}},    {480, {1, 2, 0}},
        {1440, {1, 4, 0}}, {1441, {2, 1, 0}}, {1920, {2, 1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BarBeat(io, c.when), c.expected) << c.when;
}

TEST(BarBeat, WhenFromBarBeatOneSignature) {
    TMidiIO io;
    SingleSignature(io, 96, 3, 4);
    EXPECT_EQ(io.GetWhenFromBarBeat(uint16_t{1}, uint16_t{1}), 0);
    EXPECT_EQ(io.GetWhenFromBarBeat(uint16_t{0}, uint16_t{0}), 0);
    EXPECT_EQ(io.GetWhenFromBarBeat(uint16_t{3}, uint16_t{2}), 2 * 3 * 96 + 96);
    EXPECT_EQ(io.GetWhenFromBarBeat(uint16_t{0}, uint16_t{2}), 96);  // bar 0 counts as 1
    EXPECT_EQ(io.GetWhenFromBarBeat(uint16_t{2}, uint16_t{0}), 288); // beat 0 counts as 1
}

TEST(BarBeat, DoubleOverloadRoundsHalvesToEven) {
    TMidiIO io;
    SingleSignature(io, 96, 4, 4);
    EXPECT_EQ(io.GetWhenFromBarBeat(2.5, 1.0), io.GetWhenFromBarBeat(uint16_t{2}, uint16_t{1}));
    EXPECT_EQ(io.GetWhenFromBarBeat(3.5, 1.0), io.GetWhenFromBarBeat(uint16_t{4}, uint16_t{1}));
    // Beat 2.5 rounds to 2, one beat after the start, and 3.5 below rounds to 4, three beats after
    // it.
    EXPECT_EQ(io.GetWhenFromBarBeat(1.0, 2.5), 96);
    EXPECT_EQ(io.GetWhenFromBarBeat(1.0, 3.5), 3 * 96);
    // Values outside the 16-bit range of bar and beat numbers are clamped, never wrapped.
    EXPECT_EQ(io.GetWhenFromBarBeat(-7.0, -3.0), 0);
    EXPECT_EQ(io.GetWhenFromBarBeat(65537.0, 1.0),
              io.GetWhenFromBarBeat(uint16_t{65535}, uint16_t{1}));
}

TEST(BarBeat, TwoTimeSignatures) {
    TMidiIO io;
    FourThenThree(io);
    EXPECT_EQ(io.GetWhenFromBarBeat(uint16_t{3}, uint16_t{1}), 1920 + 3 * 480);
    EXPECT_EQ(BarBeatTick(io, 3360), (BBT{3, 1, 0}));
    EXPECT_EQ(BarBeatTick(io, 1920), (BBT{2, 1, 0})); // the entry's own start
    EXPECT_EQ(BarBeatTick(io, 1919), (BBT{1, 4, 479}));
    EXPECT_EQ(BarBeatTick(io, 1920 + 1440 + 960 + 5), (BBT{3, 3, 5}));
    EXPECT_EQ(io.GetBeatsPerBar(1), 4);
    EXPECT_EQ(io.GetBeatsPerBar(2), 3);
    // The last entry holds for all bars after it.
    EXPECT_EQ(io.GetBeatsPerBar(9), 3);
    EXPECT_EQ(BarBeat(io, 1921), (BBT{2, 2, 0}));
    EXPECT_EQ(BarBeat(io, 1920 + 960 + 1), (BBT{3, 1, 0})); // last beat of a 3/4 bar
    EXPECT_EQ(io.GetWhenFromBarBeat(uint16_t{1}, uint16_t{4}), 1440);
}

TEST(BarBeat, BeatSizeFollowsTheMap) {
    TMidiIO io;
    io.PPQN = 96;
    io.MultipleTimeSignatures = true;
    // Each change falls on a bar line: one 4/4 bar is 384 ticks, and the 6/8 bar adds 6 * 48 =
    // 288, which gives 672.
    io.TimeSignature = {{0, 1, 1, 4, 4, 0}, {384, 2, 1, 8, 6, 0}, {672, 3, 1, 2, 2, 0}};
    EXPECT_EQ(io.GetBeatSize(0), 4);
    EXPECT_EQ(io.GetBeatSize(384), 4); // a change applies after its own tick
    EXPECT_EQ(io.GetBeatSize(385), 8);
    EXPECT_EQ(io.GetBeatSize(100000), 2);
    EXPECT_EQ(io.GetBeatsPerBar(0), 4);
}

TEST(BarBeat, InitialSilenceIsWholeBeats) {
    TMidiIO io;
    SingleSignature(io, 480, 6, 8);
    Options().InitialSilence = 2.5; // rounds to 2
    // A beat in 6/8 is 480 * 4 / 8 = 240 ticks.
    EXPECT_EQ(io.GetInitialSilence(), 2 * 240);
    Options().InitialSilence = 3.5; // rounds to 4
    EXPECT_EQ(io.GetInitialSilence(), 4 * 240);
    FourThenThree(io);
    io.BeatSize = 8; // the first map entry counts when there are several
    EXPECT_EQ(io.GetInitialSilence(), 4 * 480);
    Options().InitialSilence = 0;
    EXPECT_EQ(io.GetInitialSilence(), 0);
}

// Empty songs and broken maps give bar 1, beat 1 or tick 0 and never divide by zero.
TEST(BarBeat, ZeroSizesNeverDivideByZero) {
    TMidiIO io;
    // With PPQN 1 and beat size 32 a beat is 4 / 32 of a tick, which is 0 in whole numbers
    // although no input is zero.
    for (auto [ppqn, barSize, beatSize] :
         {std::tuple{0, 4, 4}, {480, 0, 4}, {480, 4, 0}, {1, 4, 32}, {-96, 4, 4}}) {
        SingleSignature(io, ppqn, static_cast<uint16_t>(barSize), static_cast<uint16_t>(beatSize));
        SCOPED_TRACE(testing::Message() << ppqn << " " << barSize << " " << beatSize);
        EXPECT_EQ(BarBeatTick(io, 1000), (BBT{1, 1, 0}));
        // The results of these three calls don't matter; they only have to return.
        BarBeat(io, 1000);
        io.GetWhenFromBarBeat(uint16_t{5}, uint16_t{2});
        io.GetInitialSilence();
    }
    io.PPQN = 96;
    io.MultipleTimeSignatures = true;
    // The first entry has beat size 0 and the second has 0 beats per bar, so both parts of the map
    // are broken in a different way.
    io.TimeSignature = {{0, 1, 1, 0, 4, 0}, {100, 2, 1, 4, 0, 0}};
    EXPECT_EQ(BarBeatTick(io, 50), (BBT{1, 1, 0}));
    EXPECT_EQ(BarBeatTick(io, 500), (BBT{1, 1, 0}));
    EXPECT_EQ(BarBeat(io, 500), (BBT{1, 1, 0}));
    std::vector<std::string> log;
    SetLogCapture([&](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(io.GetWhenFromBarBeat(uint16_t{1}, uint16_t{3}), 0);
    // The capture refers to the local log and has to be removed before that goes out of scope.
    SetLogCapture(nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"E"});
    EXPECT_EQ(io.GetInitialSilence(), 0);
}

TEST(BarBeat, ExtremeTicksStayDefined) {
    TMidiIO io;
    io.PPQN = 1;
    io.MultipleTimeSignatures = true;
    io.TimeSignature = {{INT_MIN, 1, 1, 65535, 1, 0}};
    // The distance from INT_MIN to INT_MAX is 2^32 - 1 ticks, more than an int32_t can hold.
    BBT r = BarBeatTick(io, INT_MAX);
    EXPECT_EQ(r.bar, INT_MAX); // saturated, not wrapped
    EXPECT_EQ(io.GetWhenFromBarBeat(uint16_t{65535}, uint16_t{65535}) <= INT_MAX, true);
    FourThenThree(io);
    EXPECT_EQ(BarBeatTick(io, INT_MAX).beat >= 1, true);
}

} // namespace
} // namespace tv
