#include "platform/manual_reset_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tv {
namespace {

TEST(ManualResetEvent, StartsOpenOrClosedAndStaysOpenUntilReset) {
    ManualResetEvent closed;
    EXPECT_FALSE(closed.IsSet());
    ManualResetEvent open(true);
    EXPECT_TRUE(open.IsSet());
    open.Wait(); // open: returns at once, twice
    open.Wait();
    open.Reset();
    EXPECT_FALSE(open.IsSet());
    open.Set();
    open.Set();
    EXPECT_TRUE(open.IsSet());
}

// Waiters released by one Set all pass; the gate is closed again before the next round.
TEST(ManualResetEvent, SetReleasesEveryWaiter) {
    for (int round = 0; round < 100; ++round) {
        ManualResetEvent gate;
        std::atomic<int> passed{0};
        std::vector<std::thread> waiters;
        for (int i = 0; i < 4; ++i)
            waiters.emplace_back([&] {
                gate.Wait();
                ++passed;
            });
        gate.Set();
        for (std::thread& t : waiters)
            t.join();
        ASSERT_EQ(passed.load(), 4);
    }
}

// Ping-pong through two gates: a lost wake-up would hang.
TEST(ManualResetEvent, PingPongLosesNoWakeUp) {
    ManualResetEvent ping, pong;
    int value = 0;
    std::thread other([&] {
        for (int i = 0; i < 10000; ++i) {
            ping.Wait();
            ping.Reset();
            ++value;
            pong.Set();
        }
    });
    for (int i = 1; i <= 10000; ++i) {
        ping.Set();
        pong.Wait();
        pong.Reset();
        ASSERT_EQ(value, i);
    }
    other.join();
}

} // namespace
} // namespace tv
