// The rules behind the splits grid's buttons and tools: which split a requested number selects,
// where the move buttons put a split, the autosort order by key range, the root key a key range
// asks for, and which generators "Move values to the global split" works on.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tv {

struct RInstGenList;

// The split SelectSplit makes current for a requested number: capped to the split count, 0 when
// below 0 or outside the grid's split columns, then at most the last split.
int LimitSelectedSplit(int requested, int splitCount, int shownSplits);

enum class SplitMove { Left, Right, ToFirst, ToEnd };
// Whether the move buttons may move the split: left/first above 1, right/end above 0 and
// below the last.
bool SplitMoveAllowed(SplitMove move, int split, int splitCount);
// Moves zone `split` within zones (element 0, the global zone, never moves); its new index, or
// -1 when the move is not allowed.
template <typename Zone> int MoveSplit(std::vector<Zone>& zones, int split, SplitMove move) {
    const int n = int(zones.size());
    if (!SplitMoveAllowed(move, split, n)) return -1;
    const auto at = zones.begin() + split;
    switch (move) {
    case SplitMove::Left:
        std::swap(zones[size_t(split)], zones[size_t(split - 1)]);
        return split - 1;
    case SplitMove::Right:
        std::swap(zones[size_t(split)], zones[size_t(split + 1)]);
        return split + 1;
    case SplitMove::ToFirst:
        std::rotate(zones.begin() + 1, at, at + 1);
        return 1;
    case SplitMove::ToEnd:
        std::rotate(at, at + 1, zones.end());
        return n - 1;
    }
    return -1;
}

// Autosort: the key ranges (low, high) of splits 1..last as stored. Splits with the same range
// form a group; groups go by low key, ascending, groups with equal low keys in first-seen order,
// members in their former order. The new order of split numbers (1-based), or empty when there
// is nothing to do (fewer than two groups, or already ascending).
std::vector<int> AutosortOrder(const std::vector<std::pair<uint8_t, uint8_t>>& ranges);
// The stored key range of a split, read even when the generator is not set.
std::pair<uint8_t, uint8_t> StoredKeyRange(const RInstGenList& split);
// Puts zones 1..last into the order (split numbers 1-based, a permutation of 1..last).
template <typename Zone>
void ApplySplitOrder(std::vector<Zone>& zones, const std::vector<int>& order) {
    std::vector<Zone> sorted;
    sorted.reserve(zones.size());
    sorted.push_back(std::move(zones[0]));
    for (int split : order)
        sorted.push_back(std::move(zones[size_t(split)]));
    zones = std::move(sorted);
}

// The root key for a key range: the middle of the range when one is set, else 60.
int RootKeyForRange(bool hasRange, int lo, int hi);
// The splits "Set root key to key range" changes: 1..last for all, else the current split;
// empty when only the global split would be changed.
std::vector<int> RootKeySplits(int splitCount, bool allSplits, int currentSplit);

// The root key a split is drawn with on the keyboard: its overriding root key, else its
// sample's original key, else fallback.
int SplitRootKey(const RInstGenList& split, int fallback);

// "Move values to the global split": the generator of the grid row, or -1 (all generators) for
// the title, key-range and velocity-range rows.
int MoveToGlobalGen(int row);
// A generator's name in the move questions: its display name before the first "(", trimmed.
std::string MoveQuestionName(int gen);

} // namespace tv
