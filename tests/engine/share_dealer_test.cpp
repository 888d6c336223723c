// The dealing of channels into the render workers' shares: even loads by voices at the start,
// even times once the dealer learned which channels' voices cost more, channels kept in their
// share while it is not overloaded, and any timing (stalls, zeros, too few shares) taken safely.
#include "engine/render/share_dealer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace tv::engine {
namespace {

using Voices = ShareDealer::Voices;
using Shares = ShareDealer::Shares;

// Per share, the sum of `weight` over its channels' voices.
std::vector<double> Loads(const Voices& voices, const Shares& shareOf, int shares,
                          const std::array<double, kNumChannels>& weight) {
    std::vector<double> load(size_t(shares), 0.0);
    for (int ch = 0; ch < kNumChannels; ++ch) {
        EXPECT_GE(shareOf[size_t(ch)], 0) << ch;
        EXPECT_LT(shareOf[size_t(ch)], shares) << ch;
        load[size_t(shareOf[size_t(ch)])] += voices[size_t(ch)] * weight[size_t(ch)];
    }
    return load;
}

std::array<double, kNumChannels> Uniform() {
    std::array<double, kNumChannels> w;
    w.fill(1.0);
    return w;
}

double Spread(const std::vector<double>& load) {
    return *std::max_element(load.begin(), load.end()) -
           *std::min_element(load.begin(), load.end());
}

// The first deal by voices: as many shares as asked for unless the costliest channel leaves room
// for fewer, and loads as even as the channels allow.
TEST(ShareDealer, FirstDealEvensTheVoices) {
    struct Case {
        const char* name;
        std::vector<int> voices; // channels 0, 1, ...
        int shares, dealt;
        double most; // the most voices a share may get
    };
    const Case cases[] = {
        {"equal channels", {8, 8, 8, 8, 8, 8, 8, 8}, 4, 4, 16},
        {"one big channel and small ones", {40, 10, 10, 10, 10}, 2, 2, 40},
        {"a channel as heavy as the others together", {60, 20, 20, 20}, 4, 2, 60},
        {"a channel heavier than an even share", {100, 40, 30, 30, 20, 20, 10}, 4, 3, 100},
        {"uneven", {30, 25, 20, 15, 10, 5, 3, 2}, 3, 3, 38},
        {"one share", {5, 9}, 1, 1, 14},
        {"no voices", {}, 4, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Voices voices{};
        std::copy(c.voices.begin(), c.voices.end(), voices.begin());
        ShareDealer dealer;
        Shares shareOf{};
        const int dealt = dealer.Deal(voices, c.shares, shareOf);
        EXPECT_EQ(dealt, c.dealt);
        const std::vector<double> load = Loads(voices, shareOf, dealt, Uniform());
        EXPECT_LE(*std::max_element(load.begin(), load.end()), c.most);
    }
}

// Channels 0 and 2 cost three times as much per voice as the others: dealt by voices they share
// one share; fed the times of its pieces, the dealer evens the times.
TEST(ShareDealer, LearnsWhichChannelsCostMore) {
    Voices voices{};
    std::fill_n(voices.begin(), 8, 10);
    std::array<double, kNumChannels> seconds = Uniform();
    seconds[0] = seconds[2] = 3.0;
    ShareDealer dealer;
    Shares shareOf{};
    ASSERT_EQ(dealer.Deal(voices, 2, shareOf), 2);
    const double before = Spread(Loads(voices, shareOf, 2, seconds));
    EXPECT_GT(before, 30);
    for (int piece = 0; piece < 40; ++piece) {
        const std::vector<double> took = Loads(voices, shareOf, 2, seconds);
        dealer.Learn(took);
        dealer.Deal(voices, 2, shareOf);
    }
    EXPECT_LE(Spread(Loads(voices, shareOf, 2, seconds)), 20);
    EXPECT_GT(dealer.VoiceCost(0), 1.5 * dealer.VoiceCost(1));
    EXPECT_NEAR(dealer.VoiceCost(0), dealer.VoiceCost(2), 0.5);
}

// A voice more or less keeps every channel in its share; a channel that grows past the even
// load leaves it for the least loaded share.
TEST(ShareDealer, ChannelsStayInTheirShareUntilItOverflows) {
    Voices voices{};
    std::fill_n(voices.begin(), 12, 10);
    ShareDealer dealer;
    Shares first{}, next{};
    ASSERT_EQ(dealer.Deal(voices, 3, first), 3);
    voices[5] += 1;
    voices[7] -= 1;
    dealer.Deal(voices, 3, next);
    EXPECT_EQ(next, first);
    voices[5] = 50;
    ASSERT_EQ(dealer.Deal(voices, 3, next), 3);
    const std::vector<double> load = Loads(voices, next, 3, Uniform());
    EXPECT_LE(Spread(load), 20); // the big channel with fewest others
    int stayed = 0;
    for (int ch = 0; ch < 12; ++ch)
        stayed += next[size_t(ch)] == first[size_t(ch)];
    EXPECT_GE(stayed, 6);
}

// Stalled, zero, negative and not-a-number times, more or fewer times than shares, and share
// counts out of range: every channel is still dealt to a valid share and the costs stay bounded.
TEST(ShareDealer, AnyTimingKeepsTheDealValid) {
    Voices voices{};
    std::fill_n(voices.begin(), 10, 7);
    voices[3] = -4;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<double>> timings = {
        {1e9, 1e-9, 1, 1}, {0, 0, 0, 0}, {-1, 2, -3, 4}, {nan, 1, nan, 1}, {1}, {},
        {1, 1, 1, 1, 1, 1}};
    ShareDealer dealer;
    for (int shares : {0, 1, 4, 64, 200}) {
        for (const std::vector<double>& t : timings) {
            Shares shareOf{};
            const int dealt = dealer.Deal(voices, shares, shareOf);
            EXPECT_GE(dealt, 1);
            EXPECT_LE(dealt, std::clamp(shares, 1, kNumChannels));
            Loads(voices, shareOf, dealt, Uniform());
            dealer.Learn(t);
        }
    }
    for (int ch = 0; ch < kNumChannels; ++ch) {
        EXPECT_GE(dealer.VoiceCost(ch), 0.1f) << ch;
        EXPECT_LE(dealer.VoiceCost(ch), 10.0f) << ch;
    }
}

} // namespace
} // namespace tv::engine
