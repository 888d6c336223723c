#include "engine/render/share_dealer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tv::engine {

namespace {

// A channel keeps its last share while that share's load stays within the even load plus this
// part of it: a little imbalance costs less than moving the channel's voices to another cache.
constexpr double kStickySlack = 1.0 / 16;
// How far one piece's timing moves a channel's learned cost towards what it showed: enough to
// follow a song within a few blocks, little enough that one pre-empted share changes it little.
constexpr float kLearnRate = 0.2f;
// Bounds of one piece's evidence and of a learned cost, so that a stalled thread cannot teach
// a cost that keeps a channel out of every share's even load for long.
constexpr double kMaxRatio = 2.0;
constexpr float kMinVoiceCost = 0.1f, kMaxVoiceCost = 10.0f;

} // namespace

std::array<float, kNumChannels> ShareDealer::Ones() {
    std::array<float, kNumChannels> ones;
    ones.fill(1.0f);
    return ones;
}

ShareDealer::Shares ShareDealer::NoShares() {
    Shares none;
    none.fill(-1);
    return none;
}

int ShareDealer::Deal(const Voices& voices, int shares, Shares& shareOf, bool capByCostliest) {
    std::array<double, kNumChannels> cost{};
    double total = 0, costliest = 0;
    for (int ch = 0; ch < kNumChannels; ++ch) {
        cost[size_t(ch)] = std::max(voices[size_t(ch)], 0) * double(voiceCost_[size_t(ch)]);
        total += cost[size_t(ch)];
        costliest = std::max(costliest, cost[size_t(ch)]);
    }
    // One share for the costliest channel and as many as the others fill to its cost.
    if (capByCostliest && costliest > 0)
        shares = std::min(shares, int(std::ceil(total / costliest - 1e-9)));
    shares = std::clamp(shares, 1, kNumChannels);
    const double fair = total / shares * (1 + kStickySlack);
    // The costliest first, channels of equal cost in channel order (a sort that allocates
    // nothing on the render thread).
    std::array<int8_t, kNumChannels> order;
    for (int ch = 0; ch < kNumChannels; ++ch)
        order[size_t(ch)] = int8_t(ch);
    std::sort(order.begin(), order.end(), [&](int8_t a, int8_t b) {
        return cost[size_t(a)] != cost[size_t(b)] ? cost[size_t(a)] > cost[size_t(b)] : a < b;
    });
    expected_.fill(0);
    for (int8_t ch : order) {
        const double c = cost[size_t(ch)];
        int share = lastShare_[size_t(ch)];
        if (share < 0 || share >= shares || expected_[size_t(share)] + c > fair) {
            share = 0;
            for (int s = 1; s < shares; ++s)
                if (expected_[size_t(s)] < expected_[size_t(share)]) share = s;
        }
        shareOf[size_t(ch)] = int8_t(share);
        expected_[size_t(share)] += c;
    }
    lastShare_ = shareOf;
    shares_ = shares;
    return shares;
}

void ShareDealer::Learn(std::span<const double> seconds) {
    const size_t shares = std::min(seconds.size(), size_t(shares_));
    // A share tells something when it had voices and took a time (not zero, negative or NaN).
    const auto tells = [&](size_t s) { return seconds[s] > 0 && expected_[s] > 0; };
    double took = 0, expected = 0;
    for (size_t s = 0; s < shares; ++s)
        if (tells(s)) {
            took += seconds[s];
            expected += expected_[s];
        }
    if (!(took > 0 && expected > 0 && took < std::numeric_limits<double>::infinity())) return;
    // Each share against the piece's mean cost per expected unit: above it, its channels' voices
    // cost more than learned so far.
    std::array<float, kNumChannels> step;
    step.fill(1.0f);
    for (size_t s = 0; s < shares; ++s) {
        if (!tells(s)) continue;
        const double ratio =
            std::clamp(seconds[s] / expected_[s] * expected / took, 1 / kMaxRatio, kMaxRatio);
        step[s] = 1 + kLearnRate * float(ratio - 1);
    }
    for (int ch = 0; ch < kNumChannels; ++ch) {
        const int share = lastShare_[size_t(ch)];
        if (share < 0 || size_t(share) >= shares) continue;
        float& cost = voiceCost_[size_t(ch)];
        cost = std::clamp(cost * step[size_t(share)], kMinVoiceCost, kMaxVoiceCost);
    }
}

} // namespace tv::engine
