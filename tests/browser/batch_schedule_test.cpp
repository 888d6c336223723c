/*
 * Checks how a batch is spread over workers: how many renders run at once, how many note workers
 * each gets, and when the job is done. A worker takes a variation with Next, reports with Progress
 * and ends with Finished(worker), which frees it for the next one. Times are passed in, so silence
 * of a minute is tested without waiting.
 */
#include "browser/batch_schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv {
namespace {

using Clock = BatchSchedule::Clock;
constexpr uint64_t kGiB = 1ull << 30;

// Starts every worker of a fresh schedule and returns the note workers each render got.
std::vector<int> StartAll(BatchSchedule& s, Clock::time_point now) {
    // Asks workers in ascending order, one time each. A worker that gets nothing adds no element,
    // so the size is the number of renders started.
    std::vector<int> workers;
    for (int w = 0; w < s.Workers(); ++w)
        if (auto a = s.Next(w, now)) workers.push_back(a->NoteWorkers);
    return workers;
}

TEST(BatchWorkerSchedule, RendersAtOnceAndTheirNoteWorkers) {
    // The machine's values are cores, memory, bytes for one render and whether multiple cores may
    // be used. A render needs its bytes plus kRenderOverheadBytes: exactly that much allows one,
    // and without the overhead none starts. Unknown memory (0) sets no limit, and unknown cores
    // count as one.
    struct Case {
        std::string name;
        BatchMachine machine;
        int variations;
        int renders;
        int noteWorkers; // of every render started at once
    };
    const Case cases[] = {
        {"8 cores, 20 variations", {8, 64 * kGiB, 100 << 20, true}, 20, 8, 1},
        {"8 cores, 2 variations", {8, 64 * kGiB, 100 << 20, true}, 2, 2, 4},
        {"memory for one render",
         {8, (100 << 20) + kRenderOverheadBytes, 100 << 20, true},
         20,
         1,
         8},
        {"memory below one render", {8, 100 << 20, 100 << 20, true}, 20, 0, 0},
        {"multiple cores off", {8, 64 * kGiB, 100 << 20, false}, 2, 2, 1},
        {"memory unknown", {4, 0, 100 << 20, true}, 20, 4, 1},
        {"cores unknown", {0, 64 * kGiB, 0, true}, 5, 1, 1},
        {"no variations", {8, 64 * kGiB, 0, true}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For example, 8 cores and 2 variations give 2 renders with 8 / 2 = 4 note workers.
        EXPECT_EQ(BatchRenderCount(c.machine, c.variations), c.renders);
        BatchSchedule s(c.machine, c.variations);
        ASSERT_EQ(s.Workers(), c.renders);
        const std::vector<int> workers = StartAll(s, Clock::now());
        ASSERT_EQ(int(workers.size()), c.renders);
        // The first render starts alone and takes more; the last started shares with all.
        if (!workers.empty()) {
            EXPECT_EQ(workers.back(), c.noteWorkers);
        }
    }
}

// The last variations of a job take the cores the finished renders freed.
TEST(BatchWorkerSchedule, LastOfNineAfterSevenFinishedTakesTheFreedCores) {
    BatchSchedule s({8, 64 * kGiB, 0, true}, 9);
    const auto now = Clock::now();
    ASSERT_EQ(StartAll(s, now).size(), 8u);
    // Worker 7 keeps running, so the ninth variation, index 8, shares the cores with one other
    // render.
    for (int w = 0; w < 7; ++w)
        s.Finished(w);
    const auto last = s.Next(0, now);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Variation, 8);
    EXPECT_EQ(last->NoteWorkers, 4); // two renders on eight cores
    EXPECT_FALSE(s.Next(1, now));
    EXPECT_FALSE(s.Queued());
}

TEST(BatchWorkerSchedule, QueueHandsOutEachVariationOnceInOrder) {
    BatchSchedule s({2, 0, 0, false}, 5);
    const auto now = Clock::now();
    std::vector<int> order;
    while (!s.Done()) {
        for (int w = 0; w < s.Workers(); ++w)
            if (auto a = s.Next(w, now)) order.push_back(a->Variation);
        EXPECT_FALSE(s.Next(0, now)) << "a busy worker gets nothing";
        // The third round has one variation left, so worker 1 is idle when reported finished. That
        // must not count, or the total would be 6 and not 5.
        s.Finished(0);
        s.Finished(1);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(s.Finished(), 5);
}

TEST(BatchWorkerSchedule, StopHandsOutNothingMoreAndEndsWhenTheRunningEnd) {
    BatchSchedule s({2, 0, 0, false}, 10);
    const auto now = Clock::now();
    StartAll(s, now);
    s.Stop();
    EXPECT_FALSE(s.Next(0, now));
    // Stopping drops the eight queued variations, but the two running ones still have to end.
    EXPECT_FALSE(s.Done());
    s.Finished(0);
    s.Finished(1);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(s.Finished(), 2);
}

TEST(BatchWorkerSchedule, MeanProgressAndSilentWorkers) {
    BatchSchedule s({3, 0, 0, false}, 3);
    const auto start = Clock::now();
    StartAll(s, start);
    s.Progress(0, 40, start + std::chrono::seconds(30));
    s.Progress(1, 80, start + std::chrono::seconds(50));
    s.Progress(2, 150, start + std::chrono::seconds(10)); // clamped
    // The 150 counts as 100, so the mean is 220 / 3 = 73 in whole numbers.
    EXPECT_EQ(s.MeanProgress(), (40 + 80 + 100) / 3);
    // A worker is silent from 60 seconds after its last report, that moment included. Worker 2
    // reported at 10, so 69 is too early and 70 is enough.
    EXPECT_TRUE(s.Silent(start + std::chrono::seconds(69)).empty());
    EXPECT_EQ(s.Silent(start + std::chrono::seconds(70)), std::vector<int>{2});
    EXPECT_EQ(s.Silent(start + std::chrono::seconds(90)), (std::vector<int>{0, 2}));
    s.Finished(2);
    // Finished renders leave the mean: (40 + 80) / 2 = 60. With none running it is 0, with no
    // division by zero.
    EXPECT_EQ(s.MeanProgress(), 60);
    EXPECT_EQ(s.Silent(start + std::chrono::seconds(90)), std::vector<int>{0});
    s.Finished(0);
    s.Finished(1);
    EXPECT_EQ(s.MeanProgress(), 0);
}

} // namespace
} // namespace tv
