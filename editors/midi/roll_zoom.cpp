/*
 * Computes zoom, scroll and overview positions from plain numbers and keeps no state. An empty
 * optional means that the step or drag is refused and the caller has nothing to apply. The
 * overview functions share one scale, in which the song's length plus four quarters fills the
 * overview's width. DragOverviewBody turns a drag into a scroll position with that scale, while
 * DragOverviewHandle solves it backwards for a zoom.
 */
#include "editors/midi/roll_zoom.h"

#include "core/round_even.h"
#include "editors/midi/piano_roll_settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace tv {

int ZoomFromText(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && *first == ' ')
        ++first;
    while (last > first && last[-1] == ' ')
        --last;
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The number must fill the trimmed text: " 12 " gives 12, while "12%", an empty text or a
    // number too large for int gives 8.
    return error == std::errc() && end == last && first != last ? value : 8;
}

std::optional<int> ZoomInStep(int bar) {
    if (bar >= kMaxHorizontalZoom) return std::nullopt;
    return bar + 1;
}

std::optional<int> ZoomOutStep(int bar) {
    if (bar < 3) return std::nullopt;
    return bar - 1;
}

int KeepRelativePosition(int oldPosition, int oldRange, int newRange) {
    if (oldRange <= 0) return 0;
    // The product is formed in double, so large ranges cannot overflow int. Position 100 of 400
    // becomes 200 of 800.
    return RoundEven(double(newRange) * oldPosition / oldRange);
}

std::optional<double> OverviewPerRollPixel(int overviewWidth, int32_t fullStopWhen,
                                           int32_t lastNoteEnd, int ppqn, int quartWidth) {
    const int32_t end = fullStopWhen != 0 ? fullStopWhen : lastNoteEnd;
    if (end <= 0 || ppqn <= 0 || quartWidth <= 0 || overviewWidth <= 0) return std::nullopt;
    // With width 300, end 17280 and ppqn 480, the scale covers 19200 ticks, so a quarter takes 7.5
    // overview pixels; at 15 roll pixels per quarter the result is 0.5.
    return double(overviewWidth) / (double(end) + 4.0 * ppqn) * ppqn / quartWidth;
}

int StepKeyHeight(int keyHeight, bool up) {
    if (up)
        return keyHeight == kMaxStepKeyHeight ? keyHeight : std::min(keyHeight + 1, kMaxKeyHeight);
    return keyHeight <= kMinKeyHeight ? kMinKeyHeight : keyHeight - 1;
}

int FitKeyHeight(int boxHeight) {
    // A box 960 high gives 8; one 360 high would give 3 and is raised to 4.
    return std::clamp(RoundEven(boxHeight / 120.0), kMinKeyHeight, kMaxKeyHeight);
}

std::optional<int> WheelScroll(int position, int range, int keyHeight, bool down) {
    if (down) {
        if (position < range - keyHeight) return position + keyHeight;
    } else if (position > keyHeight) {
        return position - keyHeight;
    }
    return std::nullopt;
}

OverviewZone OverviewZoneAt(int x, int y, OverviewRegion region, int height, int handleReachX,
                            int handleReachY) {
    const int right = region.Left + region.Width;
    if (region.Width <= 0 || x < region.Left || x > right || y < 0 || y >= height)
        return OverviewZone::Elsewhere;
    // The handle lies inside the region, so it is tested before the body.
    if (right - x <= handleReachX && std::abs(y - height / 2) <= handleReachY)
        return OverviewZone::Handle;
    return OverviewZone::Body;
}

std::optional<OverviewBodyMove> DragOverviewBody(OverviewRegion region, int dx, double f,
                                                 int horzRange) {
    // Written as a negation so that NaN is refused too.
    if (!(f > 0)) return std::nullopt;
    const int left = region.Left + dx;
    // For a region at 50 with width 100, dx 10 and f 0.5, the right end maps to 320, which must
    // fit horzRange; the new position is 120.
    if (left < 0 || RoundEven((left + region.Width) / f) > horzRange) return std::nullopt;
    return OverviewBodyMove{left, RoundEven(left / f)};
}

int HandleQuartWidth(int regionWidth, int overviewWidth, int32_t fullStopWhen, int ppqn,
                     int clientWidth) {
    if (regionWidth <= 0 || clientWidth <= 0 || ppqn <= 0) return 0;
    // OverviewPerRollPixel solved for quartWidth: at 7.5 overview pixels per quarter, a region of
    // 100 for a client width of 200 means 0.5 per roll pixel, hence 15. A narrower region gives a
    // larger zoom.
    return RoundEven(double(overviewWidth) / (double(fullStopWhen) + 4.0 * ppqn) * ppqn /
                     (double(regionWidth) / clientWidth));
}

std::optional<OverviewHandleMove> DragOverviewHandle(OverviewRegion region, int dx,
                                                     int overviewWidth, int32_t fullStopWhen,
                                                     int ppqn, int clientWidth) {
    const int width = region.Width + dx;
    if (width <= 0 || region.Left + width >= overviewWidth) return std::nullopt;
    const int q = HandleQuartWidth(width, overviewWidth, fullStopWhen, ppqn, clientWidth);
    // An out-of-range zoom is refused, not clamped, so that the region's width and the zoom keep
    // matching. The 0 returned for unusable input ends here as well.
    if (q < 1 || q > kMaxHorizontalZoom) return std::nullopt;
    return OverviewHandleMove{width, q};
}

} // namespace tv
