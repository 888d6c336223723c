/*
 * Computes where the piano roll scrolls and what its overview shows, purely from the numbers
 * passed in. FollowPlayPosition turns the play tick into a pixel with TickX, picks a scroll target
 * by mode and then places the play line relative to the result.
 */
#include "editors/midi/follow_scroll.h"

#include "core/round_even.h"

#include <algorithm>

namespace tv {

int TickX(int32_t tick, int ppqn, int quartWidth) {
    // The product is taken in double, as width times tick can exceed an int. Tick 960 at 480 per
    // quarter and 8 pixels gives 16.
    return ppqn > 0 ? RoundEven(double(quartWidth) * tick / ppqn) : 0;
}

std::optional<RollFollowStep> FollowPlayPosition(const RollFollowInput& in) {
    if (in.PPQN <= 0) return std::nullopt;
    const int b = TickX(in.FollowTick, in.PPQN, in.QuartWidth);
    RollFollowStep step{in.ScrollX, 0, false};
    auto scrollTo = [&](int x) {
        x = std::max(0, x);
        step.Scrolled = x != in.ScrollX;
        step.ScrollX = x;
    };
    // Page-wise and bar-wise scrolling wait until the play position passes a bar mark, and only
    // apply when following by ticks. Following by beats in these modes falls to the last branch
    // and centres.
    if (in.ScrollTo == RollScrollTo::Tick && in.Mode == RollSmoothMode::PageWise) {
        if (in.LastWholeBarX < b) scrollTo(in.LastWholeBarX);
    } else if (in.ScrollTo == RollScrollTo::Tick && in.Mode == RollSmoothMode::BarWise) {
        if (in.NextWholeBarX < b) scrollTo(in.NextWholeBarX - in.Width / 2);
    } else if (in.ScrollTo != RollScrollTo::Nothing) {
        scrollTo(b - (in.Mode == RollSmoothMode::SmoothlyLeft ? 5 : in.Width / 2));
    }
    // Taken after the clamp at 0: with b = 100 and a width of 800 the view stays at 0 and the line
    // stands at 100.
    step.PlayLineX = b - step.ScrollX;
    return step;
}

std::optional<int> OverviewLeft(int scrollX, int overviewWidth, int32_t fullStopWhen,
                                int32_t lastNoteEnd, int ppqn, int quartWidth) {
    const int32_t end = fullStopWhen != 0 ? fullStopWhen : lastNoteEnd;
    // An end of 96000 plus four quarters of 480 is 97920 ticks, or 1632 roll pixels at width 8;
    // scrolled to 816, a 500 pixel overview gives 250.
    if (end <= 0 || ppqn <= 0 || quartWidth <= 0) return std::nullopt;
    return RoundEven(double(scrollX) * overviewWidth / (double(end) + 4.0 * ppqn) * ppqn /
                     quartWidth);
}

std::optional<int32_t> ScrollToPercentTick(double percent, int32_t fullStopWhen, bool rendering,
                                           bool toSpeakers, RollScrollTo scrollTo) {
    if (!rendering || (toSpeakers && scrollTo == RollScrollTo::Tick)) return std::nullopt;
    return RoundEven(percent * fullStopWhen / 100);
}

} // namespace tv
