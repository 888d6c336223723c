/*
 * Checks the host's time record: how tempo, flags and position are set, how the position advances
 * block by block and wraps at the bar, and what a plug-in sees of it. The record is shared, so
 * each test initialises it before relying on it, and a reference to it shows later updates.
 * Replaced global allocation functions count calls, which lets the last test prove that the
 * per-block path allocates nothing.
 */
#include "tests/vst/vst_fixture.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

// Counts every allocation of the test program, to show that the per-block calls make none.
namespace {
// Atomic because allocations may come from more than one thread.
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    // malloc(0) may return null, which would look like a lack of memory, while operator new must
    // give a valid pointer for size 0 as well. Hence the 1.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The library's temporary buffers (stable_sort) come from the no-throw form: it must pair
// with the delete above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tv::test {
namespace {

using namespace vst2;

class TimeInfo : public VstHostTest {};

TEST_F(TimeInfo, InitAndTempo) {
    // The upper half is filled beforehand to see that it survives: 0x7FFF0000 joined with the
    // 0xF600 that Init writes gives 0x7FFFF600.
    HostTimeInfo().flags = 0x7FFF0000;
    InitVstTimeInfo(0);
    const VstTimeInfo& info = HostTimeInfo();
    EXPECT_EQ(info.tempo, 120.0);
    EXPECT_EQ(info.sampleRate, 44100.0);
    EXPECT_EQ(info.timeSigNumerator, 4);
    EXPECT_EQ(info.timeSigDenominator, 4);
    EXPECT_EQ(info.smpteFrameRate, 1);
    EXPECT_EQ(info.flags, 0x7FFFF600); // only the low 16 bits are written
    InitVstTimeInfo(400000);
    // Tempo is 60000000 divided by the microseconds per quarter note, so 400000 gives 150. Zero
    // and negative values fall back to 120.
    EXPECT_EQ(info.tempo, 150.0);
    SetVstTimeInfoTempo(1000000);
    EXPECT_EQ(info.tempo, 60.0);
    SetVstTimeInfoTempo(-5);
    EXPECT_EQ(info.tempo, 120.0);
}

TEST_F(TimeInfo, PlayingTouchesOnlyItsBit) {
    HostTimeInfo().flags = 0;
    InitVstTimeInfo(500000);
    VstTimeInfoPlaying(true);
    EXPECT_EQ(HostTimeInfo().flags, 0xF602);
    VstTimeInfoPlaying(false);
    EXPECT_EQ(HostTimeInfo().flags, 0xF600);
}

TEST_F(TimeInfo, PositionWrapsAtTheBar) {
    InitVstTimeInfo(500000);
    const VstTimeInfo& info = HostTimeInfo();
    // At 120 BPM and 44100 Hz a quarter is 22050 samples and a 4/4 bar 88200. 21 blocks of 4096
    // reach 86016; the next makes 90112, which wraps to 1912, or 1912 / 22050 = 0.0867 quarters.
    for (int block = 0; block < 21; ++block)
        UpdateVstTimeInfo();
    EXPECT_EQ(info.samplePos, 86016.0);
    UpdateVstTimeInfo();
    EXPECT_EQ(info.samplePos, 1912.0);
    EXPECT_NEAR(info.ppqPos, 0.0867, 1e-4);
}

TEST_F(TimeInfo, BlocksLongerThanABarStayInsideIt) {
    InitVstTimeInfo(20000); // 3000 BPM: a bar is 3528 samples, shorter than the block
    // Taking off one bar per block is not enough: after six blocks the position is 3408, the
    // seventh makes 7504, and two bars must go to reach 448.
    for (int block = 0; block < 50; ++block) {
        UpdateVstTimeInfo();
        ASSERT_LT(HostTimeInfo().samplePos, 3528.0);
        ASSERT_GE(HostTimeInfo().ppqPos, 0.0);
        ASSERT_LT(HostTimeInfo().ppqPos, 4.0);
    }
}

TEST_F(TimeInfo, NoSampleRateGivesNoNaN) {
    // With a rate of 0 the bar has no length in samples and turning samples into quarters would
    // divide by zero, so the position has to rest at 0.
    host().SetSampleRate(0);
    InitVstTimeInfo(500000);
    for (int block = 0; block < 3; ++block)
        UpdateVstTimeInfo();
    EXPECT_FALSE(std::isnan(HostTimeInfo().ppqPos));
    EXPECT_FALSE(std::isnan(HostTimeInfo().samplePos));
    EXPECT_EQ(HostTimeInfo().ppqPos, 0.0);
}

TEST_F(TimeInfo, SynthSeesTheSameRecordAndNothingAllocates) {
    TVSTPlugin* synth = Open(PluginPath("synth"));
    ASSERT_NE(synth, nullptr);
    InitVstTimeInfo(500000);
    VstTimeInfoPlaying(true);
    std::vector<float> left(4096), right(4096);
    float* channels[2] = {left.data(), right.data()};
    // The count is taken after the plug-in, the buffers and the record are set up, and compared
    // before ReadReport, so that just the 22 blocks are measured.
    long before = allocations.load();
    for (int block = 0; block < 22; ++block) {
        UpdateVstTimeInfo();
        synth->ProcessReplacing(channels, channels, 4096);
    }
    EXPECT_EQ(allocations.load(), before);
    tvt::Report report = ReadReport(*synth);
    EXPECT_EQ(report.processCalls, 22);
    // The same address, not merely equal values: the plug-in reads the host's own record.
    EXPECT_EQ(report.timeInfo, &HostTimeInfo());
    EXPECT_EQ(report.samplePos, 1912.0);
    EXPECT_NEAR(report.ppqPos, 0.0867, 1e-4);
    EXPECT_EQ(report.tempo, 120.0);
    EXPECT_EQ(report.timeSampleRate, 44100.0);
    EXPECT_EQ(report.timeFlags, 0xF602);
}

} // namespace
} // namespace tv::test
