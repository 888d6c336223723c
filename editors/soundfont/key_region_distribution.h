// "Distribute over all keys" of the key-region editor: the key ranges of a number of zones laid
// side by side from "From" up to the top of the range.
#pragma once
#include <optional>
#include <vector>

namespace tv {

struct KeySpan {
    int Lo = 0, Hi = 0;
    bool operator==(const KeySpan&) const = default;
};

// The top of the range: "To" when it lies above "From", else 127 (and "To" becomes 127).
int DistributionTop(int from, int to);

// The ranges of count zones in list order: step = (top - from + 1) / count - 1 keys between
// them (0 with singleKey, or when negative while top is not above from), positions rounded
// to the nearest key with halves to even, the last zone ending at top. Nothing when the zones
// do not fit (a negative step with top above from).
std::optional<std::vector<KeySpan>> DistributeRanges(int from, int top, int count, bool singleKey);

} // namespace tv
