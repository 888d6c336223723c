/*
 * Builds the zone list's lines and sorts them by root key. KeyRegionItems numbers the lines and
 * stores each zone's index in Split, which lets SortedByRootKey find the zone's root key again
 * whatever order the lines are in.
 */
#include "editors/soundfont/key_region_list.h"

#include "banks/generators.h"
#include "banks/sf2_model.h"

#include <algorithm>
#include <cstdio>

namespace tv {

std::string StereoPairStem(const std::string& left, const std::string& right) {
    size_t n = 0;
    while (n < left.size() && n < right.size() && left[n] == right[n])
        ++n;
    // "Piano(L)" and "Piano(R)" give "Piano(", while "Piano L" and "Piano R" give "Piano (".
    // Testing for empty first keeps back() off an empty string.
    std::string stem = left.substr(0, n);
    if (stem.empty() || stem.back() != '(') stem += '(';
    return stem;
}

std::vector<KeyRegionItem> KeyRegionItems(const RInstData& inst) {
    std::vector<KeyRegionItem> items;
    for (int i = 1; i < inst.numSplits(); ++i) {
        const RSampleData* s = inst.SplitIGENs[size_t(i)].Sample;
        if (!s || s->SampleType == smpl::Right) continue;
        char number[16];
        // Numbers count the lines, not the zones, so skipped zones leave no gaps.
        std::snprintf(number, sizeof number, "%.2d:", int(items.size() + 1));
        std::string text = number;
        if (s->SampleType == smpl::Left && s->SampleLink)
            text += StereoPairStem(s->SName, s->SampleLink->SName) + "Stereo)";
        else
            text += s->SName;
        items.push_back({std::move(text), i});
    }
    return items;
}

int ZoneRootKey(const RInstGenList& zone) {
    const TGenSlot& root = zone.Gens[gen::overridingRootKey];
    if (root.Set) return root.Amount;
    return zone.Sample ? zone.Sample->OriginalKey : 0;
}

std::string RootSortKey(int rootKey, const std::string& text) {
    char key[8];
    // Zero padding makes text order agree with number order for keys 0..127: "048" sorts before
    // "060", and "100" after both.
    std::snprintf(key, sizeof key, "%.3d", rootKey);
    return key + text;
}

std::vector<KeyRegionItem> SortedByRootKey(const RInstData& inst,
                                           std::vector<KeyRegionItem> items) {
    auto key = [&inst](const KeyRegionItem& item) {
        // An item whose Split is outside the instrument sorts as root key 0 instead of indexing
        // past the list.
        const bool inside = item.Split >= 0 && item.Split < inst.numSplits();
        return RootSortKey(inside ? ZoneRootKey(inst.SplitIGENs[size_t(item.Split)]) : 0,
                           item.Text);
    };
    std::stable_sort(
        items.begin(), items.end(),
        [&](const KeyRegionItem& a, const KeyRegionItem& b) { return key(a) < key(b); });
    return items;
}

} // namespace tv
