/*
 * Works out split numbers, key ranges and grid rows for the split tools, leaving its arguments
 * unchanged and keeping no state between calls. Split 0 is the global split, so ordinary splits
 * run from 1 to splitCount - 1. The pairs from StoredKeyRange have the form AutosortOrder takes,
 * and its result is the permutation that ApplySplitOrder expects.
 */
#include "editors/soundfont/split_tools_rules.h"

#include "banks/generator_texts.h"
#include "banks/generators.h"
#include "banks/sf2_model.h"
#include "banks/zone_queries.h"
#include "editors/soundfont/split_grid_rows.h"

namespace tv {

int LimitSelectedSplit(int requested, int splitCount, int shownSplits) {
    // With 6 splits and 10 shown, a request for 9 is cut to 6 here and to 5, the last split, by
    // the return line. With only 5 shown, the 6 falls outside the grid and gives 0.
    int n = std::min(requested, splitCount);
    if (n < 0 || n >= shownSplits) n = 0;
    return std::max(0, std::min(n, splitCount - 1));
}

bool SplitMoveAllowed(SplitMove move, int split, int splitCount) {
    if (split >= splitCount) return false;
    // Split 1 has only the global split before it, so moving it left would displace split 0.
    if (move == SplitMove::Left || move == SplitMove::ToFirst) return split > 1;
    return split > 0 && split < splitCount - 1;
}

std::vector<int> AutosortOrder(const std::vector<std::pair<uint8_t, uint8_t>>& ranges) {
    struct Group {
        std::pair<uint8_t, uint8_t> Range;
        std::vector<int> Splits;
    };
    std::vector<Group> groups;
    for (size_t i = 0; i < ranges.size(); ++i) {
        auto same = std::find_if(groups.begin(), groups.end(),
                                 [&](const Group& g) { return g.Range == ranges[i]; });
        if (same == groups.end()) same = groups.insert(groups.end(), Group{ranges[i], {}});
        same->Splits.push_back(int(i) + 1);
    }
    const auto byLo = [](const Group& a, const Group& b) { return a.Range.first < b.Range.first; };
    if (groups.size() < 2 || std::is_sorted(groups.begin(), groups.end(), byLo)) return {};
    // Ranges 60-72, 0-59, 60-72 form the groups {1, 3} and {2}, and the result is 2, 1, 3. The
    // sort must be stable to keep groups with equal low keys in first-seen order.
    std::stable_sort(groups.begin(), groups.end(), byLo);
    std::vector<int> order;
    for (const Group& g : groups)
        order.insert(order.end(), g.Splits.begin(), g.Splits.end());
    return order;
}

std::pair<uint8_t, uint8_t> StoredKeyRange(const RInstGenList& split) {
    const int16_t amount = split.Gens[43].Amount;
    return {RangeLo(amount), RangeHi(amount)};
}

int RootKeyForRange(bool hasRange, int lo, int hi) {
    // The division rounds down: 36 to 47 gives 41.
    return hasRange ? (lo + hi) / 2 : 60;
}

std::vector<int> RootKeySplits(int splitCount, bool allSplits, int currentSplit) {
    std::vector<int> splits;
    if (allSplits)
        for (int k = 1; k < splitCount; ++k)
            splits.push_back(k);
    else if (currentSplit > 0 && currentSplit < splitCount)
        splits.push_back(currentSplit);
    return splits;
}

int SplitRootKey(const RInstGenList& split, int fallback) {
    int16_t amount = 0;
    if (GetIGENValue(split, 58, amount)) return amount;
    return split.Sample ? split.Sample->OriginalKey : fallback;
}

int MoveToGlobalGen(int row) {
    return row <= 2 ? -1 : SplitGridGen(row);
}

std::string MoveQuestionName(int gen) {
    std::string name = GenRowLabel(gen, false);
    // Without a "(" find returns npos, and substr then keeps the whole label.
    name = name.substr(0, name.find('('));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

} // namespace tv
