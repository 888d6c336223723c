#include "platform/worker_crew.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <set>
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

// Every task of a round runs exactly once, whoever claims it, for crews of every size and rounds
// of fewer, as many and more tasks than threads; what the owner wrote before the round is seen.
TEST(TaskCrew, EveryTaskRunsOncePerRound) {
    struct Case {
        int workers, tasks;
    };
    for (const Case c : {Case{0, 3}, Case{1, 1}, Case{3, 2}, Case{3, 4}, Case{7, 64}}) {
        SCOPED_TRACE(::testing::Message() << c.workers << " workers, " << c.tasks << " tasks");
        std::vector<int> runs(size_t(c.tasks), 0);
        int input = 0;
        std::vector<int> output(size_t(c.tasks), 0);
        TaskCrew crew(c.workers, [&](int task) {
            ++runs[size_t(task)]; // only the claiming thread writes its slot
            output[size_t(task)] = input + task;
        });
        EXPECT_EQ(crew.Workers(), c.workers);
        for (int round = 1; round <= 300; ++round) {
            input = 1000 * round;
            ASSERT_TRUE(crew.Run(c.tasks, std::chrono::seconds(10)));
            for (int task = 0; task < c.tasks; ++task) {
                ASSERT_EQ(runs[size_t(task)], round) << "task " << task;
                ASSERT_EQ(output[size_t(task)], input + task);
            }
        }
        EXPECT_TRUE(crew.Run(0, std::chrono::seconds(10))); // nothing to run returns at once
    }
}

// A task held by a worker past the timeout: Run gives up, and the next round first waits for it.
// The owner's own task waits until a worker holds the other one.
TEST(TaskCrew, RunGivesUpOnALateTaskAndTheNextRoundWaitsForIt) {
    const std::thread::id owner = std::this_thread::get_id();
    std::atomic<bool> release{false};
    std::atomic<int> workerStarts{0}, runs{0};
    TaskCrew crew(2, [&](int) {
        if (std::this_thread::get_id() == owner) {
            while (workerStarts == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            ++workerStarts;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ++runs;
    });
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        release = true;
    });
    EXPECT_FALSE(crew.Run(2, std::chrono::milliseconds(20)));
    EXPECT_LT(runs.load(), 2);
    EXPECT_TRUE(crew.Run(2, std::chrono::seconds(10))); // ends the late task first
    EXPECT_EQ(runs.load(), 4);
    releaser.join();
}

// Each thread claims its own task before any other: with every task held until all have started
// (so no thread takes two), task 0 runs on the owner and each other task on one worker of its
// own, round after round.
TEST(TaskCrew, EachThreadClaimsItsOwnTaskFirst) {
    constexpr int kTasks = 4;
    std::atomic<int> started{0};
    std::array<std::thread::id, kTasks> ranOn;
    TaskCrew crew(kTasks - 1, [&](int task) {
        ranOn[size_t(task)] = std::this_thread::get_id();
        const int round = started.fetch_add(1) / kTasks;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (started.load() < (round + 1) * kTasks && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    });
    std::array<std::thread::id, kTasks> first{};
    for (int round = 0; round < 200; ++round) {
        ASSERT_TRUE(crew.Run(kTasks, std::chrono::seconds(10)));
        if (round == 0) first = ranOn;
        ASSERT_EQ(ranOn, first) << "round " << round;
    }
    EXPECT_EQ(first[0], std::this_thread::get_id());
    const std::set<std::thread::id> threads(first.begin(), first.end());
    EXPECT_EQ(threads.size(), size_t(kTasks));
}

TEST(TaskCrew, ThrowingTasksAreCountedAndTheRoundGoesOn) {
    std::atomic<int> finished{0};
    TaskCrew crew(3, [&](int task) {
        if (task % 2) throw std::runtime_error("note failed");
        ++finished;
    });
    for (int round = 1; round <= 100; ++round) {
        ASSERT_TRUE(crew.Run(5, std::chrono::seconds(10)));
        ASSERT_EQ(finished.load(), round * 3);
    }
    EXPECT_EQ(crew.FailedTasks(), 200u);
}

// Many short rounds in a row: a claim that slipped into the wrong round, or a lost wake-up,
// shows as a task run twice or never, or as a hang. After Terminate the owner runs them alone.
TEST(TaskCrew, TenThousandShortRoundsRunEachTaskOnce) {
    std::vector<std::atomic<int>> runs(5);
    std::vector<int> expected(5, 0);
    TaskCrew crew(4, [&](int task) { runs[size_t(task)].fetch_add(1, std::memory_order_relaxed); });
    const auto round = [&](int r) {
        const int tasks = 1 + r % 5;
        for (int task = 0; task < tasks; ++task)
            ++expected[size_t(task)];
        ASSERT_TRUE(crew.Run(tasks, std::chrono::seconds(10)));
        for (int task = 0; task < 5; ++task)
            ASSERT_EQ(runs[size_t(task)].load(), expected[size_t(task)]) << "round " << r;
    };
    for (int r = 1; r <= 10000; ++r)
        round(r);
    crew.Terminate();
    crew.Terminate();
    EXPECT_EQ(crew.Workers(), 0);
    round(4);
}

} // namespace
} // namespace tv
