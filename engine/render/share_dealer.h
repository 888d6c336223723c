// Deals the channels of each piece of a song render into shares of about equal cost, one share a
// task of the render's workers. A channel's cost is its voices times a per-voice cost learned from
// how long its shares took, since a filtered, stereo or fast-playing voice costs more than a plain
// one. A channel stays in the share it had while that share is not overloaded, so the thread that
// renders the share finds the channel's voices still in its cache.
#pragma once
#include "engine/channel_state.h"

#include <array>
#include <cstdint>
#include <span>

namespace tv::engine {

class ShareDealer {
public:
    using Voices = std::array<int, kNumChannels>;
    using Shares = std::array<int8_t, kNumChannels>;

    // Deals every channel into one of at most `shares` (clamped to 1..kNumChannels) shares:
    // shareOf[ch]; returns the number of shares dealt. With capByCostliest, no more shares than
    // the costliest channel leaves room for: a piece takes as long as its costliest share, and
    // more shares would only leave lanes of the voice loop empty (without it, workers help that
    // share). The costliest channels are dealt first, each to its last share while that share
    // stays within the even load, else to the least loaded one.
    int Deal(const Voices& voices, int shares, Shares& shareOf, bool capByCostliest = true);
    // Learns from the seconds each share of the last deal took (index: share; pieces long enough
    // that the voices, not the fixed cost of a piece, dominate).
    void Learn(std::span<const double> seconds);
    // The learned cost of one voice of the channel, relative to a plain voice (1 at the start).
    float VoiceCost(int chnl) const { return voiceCost_[size_t(chnl)]; }

private:
    std::array<float, kNumChannels> voiceCost_ = Ones();
    Shares lastShare_ = NoShares();
    std::array<double, kNumChannels> expected_{}; // per share of the last deal, its expected cost
    int shares_ = 0;                              // shares of the last deal

    static std::array<float, kNumChannels> Ones();
    static Shares NoShares();
};

} // namespace tv::engine
