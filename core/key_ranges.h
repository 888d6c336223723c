// The key ranges of the "Copy notes" dialog ("36-40, 60"): which notes a copied track keeps.
#pragma once
#include <string_view>
#include <vector>

namespace tv {

struct KeyRange {
    int Low = 0;
    int High = 127;
    bool operator==(const KeyRange&) const = default;
};

// Spaces are dropped and the text split at ","; each part is a number or two numbers joined by
// "-", clamped to 0..127 and ordered. An open or unreadable end ("60-", "60-x") reaches 127, a
// missing start ("-40") starts at 0; a part without any number is skipped.
std::vector<KeyRange> ParseKeyRanges(std::string_view text);
// No ranges at all, or the one range 0..127: every event is copied.
bool CopiesAllKeys(std::string_view text, const std::vector<KeyRange>& ranges);
bool KeyInRanges(int key, const std::vector<KeyRange>& ranges);

} // namespace tv
