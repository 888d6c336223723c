/*
 * Divides a run of keys into consecutive spans of nearly equal size, rounding a fractional
 * position for each zone.
 */
#include "editors/soundfont/key_region_distribution.h"

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

// The key fields hold 0..127 only.
int KeyOf(double position) {
    return std::clamp(int(std::nearbyint(position)), 0, 127);
}

} // namespace

int DistributionTop(int from, int to) {
    return to > from ? to : 127;
}

std::optional<std::vector<KeySpan>> DistributeRanges(int from, int top, int count, bool singleKey) {
    if (count <= 0) return std::vector<KeySpan>{};
    // Keys 0..127 over 3 zones give a step of 41.67 and the spans 0..42, 43..84 and 85..127. The
    // early return above prevents division by zero.
    double step = double(top - from + 1) / count - 1;
    if (step < 0) {
        if (top > from) return std::nullopt;
        step = 0;
    }
    if (singleKey) step = 0;
    std::vector<KeySpan> spans;
    double c = from;
    for (int i = 0; i < count; ++i) {
        KeySpan span;
        span.Lo = KeyOf(c);
        if (singleKey)
            span.Hi = span.Lo;
        else
            span.Hi = i + 1 < count ? KeyOf(c + step) : top;
        span.Hi = std::max(span.Hi, span.Lo); // "To" is raised to "From"
        spans.push_back(span);
        // The position stays fractional, so rounding does not add up over the zones.
        c += step + 1;
    }
    return spans;
}

} // namespace tv
