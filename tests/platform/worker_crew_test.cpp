#include "platform/worker_crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tv {
namespace {

// Every worker adds its id + 1 once per round; after WaitDone the round's sum must be complete
// and no worker may have run twice.
TEST(WorkerCrew, EveryRoundRunsEachWorkerOnce) {
    for (int n = 1; n <= 8; ++n) {
        std::vector<int> perWorker(size_t(n), 0);
        std::atomic<int> sum{0};
        WorkerCrew crew(n, [&](int id) {
            ++perWorker[size_t(id)]; // only worker id writes its slot
            sum.fetch_add(id + 1, std::memory_order_relaxed);
        });
        ASSERT_EQ(crew.Count(), n);
        const int roundSum = n * (n + 1) / 2;
        for (int round = 1; round <= 100; ++round) {
            crew.Go();
            crew.WaitDone();
            ASSERT_EQ(sum.load(), round * roundSum) << n << " workers, round " << round;
            for (int id = 0; id < n; ++id)
                ASSERT_EQ(perWorker[size_t(id)], round);
        }
    }
}

// Many very short rounds: a wake-up lost between Go and a worker's wait would hang here.
TEST(WorkerCrew, TenThousandShortRoundsLoseNoWakeUp) {
    std::atomic<int> count{0};
    WorkerCrew crew(4, [&](int) { count.fetch_add(1, std::memory_order_relaxed); });
    for (int round = 1; round <= 10000; ++round) {
        crew.Go();
        crew.WaitDone();
        ASSERT_EQ(count.load(), round * 4);
    }
}

// The owner's data written before Go is seen by the workers; theirs is seen after WaitDone.
TEST(WorkerCrew, RoundsHandDataBothWays) {
    int input = 0;
    std::vector<int> output(3, 0);
    WorkerCrew crew(3, [&](int id) { output[size_t(id)] = input * (id + 1); });
    for (int round = 1; round <= 1000; ++round) {
        input = round;
        crew.Go();
        crew.WaitDone();
        ASSERT_EQ(output[0], round);
        ASSERT_EQ(output[2], 3 * round);
    }
}

TEST(WorkerCrew, TerminateWhileIdleAndTwice) {
    std::atomic<int> runs{0};
    WorkerCrew crew(5, [&](int) { ++runs; });
    crew.Terminate(); // no round ever started: the work never runs
    EXPECT_EQ(runs.load(), 0);
    crew.Terminate();
    EXPECT_EQ(crew.Count(), 5);
    crew.Go(); // a terminated crew runs nothing and does not block
    crew.WaitDone();
    EXPECT_EQ(runs.load(), 0);
}

TEST(WorkerCrew, TerminateAfterRoundsAndWithoutWaitDone) {
    std::atomic<int> runs{0};
    {
        WorkerCrew crew(3, [&](int) { ++runs; });
        crew.Go();
        crew.WaitDone();
        crew.Go(); // the destructor finishes this round before ending the workers
    }
    EXPECT_EQ(runs.load(), 6);
}

// A throwing worker ends its own round only; the crew keeps running.
TEST(WorkerCrew, ExceptionEndsOnlyThatWorkersRound) {
    std::atomic<int> finished{0};
    WorkerCrew crew(4, [&](int id) {
        if (id == 2) throw std::runtime_error("note failed");
        ++finished;
    });
    for (int round = 1; round <= 100; ++round) {
        crew.Go();
        crew.WaitDone();
        ASSERT_EQ(finished.load(), round * 3);
    }
    EXPECT_EQ(crew.FailedRounds(), 100u);
}

TEST(WorkerCrew, EmptyCrewNeverBlocks) {
    WorkerCrew crew(0, [](int) {});
    crew.Go();
    crew.WaitDone();
    EXPECT_EQ(crew.Count(), 0);
}

TEST(WorkerCrew, WaitDoneForGivesUpOnALateWorkerAndTheNextRoundWaitsForIt) {
    std::atomic<bool> release{false};
    std::atomic<int> rounds{0};
    WorkerCrew crew(
        2,
        [&](int id) {
            if (id == 1)
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++rounds;
        },
        WorkerCrew::Priority::RealTime); // refused without a grant: the crew still runs
    crew.Go();
    EXPECT_FALSE(crew.WaitDoneFor(std::chrono::milliseconds(20)));
    EXPECT_EQ(rounds.load(), 1);
    release = true;
    crew.Go(); // ends the late round first
    EXPECT_TRUE(crew.WaitDoneFor(std::chrono::seconds(10)));
    EXPECT_EQ(rounds.load(), 4);
}

// Workers that finish after the owner stopped polling wake it from its sleep, round after round.
TEST(WorkerCrew, WaitDoneForWakesForWorkersThatFinishAfterThePolling) {
    std::atomic<int> rounds{0};
    WorkerCrew crew(3, [&](int id) {
        if (id == 2) std::this_thread::sleep_for(std::chrono::microseconds(300));
        ++rounds;
    });
    for (int r = 1; r <= 200; ++r) {
        crew.Go();
        ASSERT_TRUE(crew.WaitDoneFor(std::chrono::seconds(10)));
        ASSERT_EQ(rounds.load(), 3 * r);
    }
}

} // namespace
} // namespace tv
