// The zone list of the key-region editor: one line per zone of an instrument that plays a sample
// other than the right half of a stereo pair, the root key each zone sounds at, and the order
// "Orig. Root Sort" gives the lines.
#pragma once
#include <string>
#include <vector>

namespace tv {

struct RInstData;
struct RInstGenList;
struct RSampleData;

struct KeyRegionItem {
    std::string Text;
    int Split = 0; // the zone of the instrument the line stands for
    bool operator==(const KeyRegionItem&) const = default;
};

// The lines for zones 1..n-1: "%.2d:%s" with the sample name, or for a left sample with a
// partner "%.2d:" + the names' common beginning + "(" unless it ends with one + "Stereo)".
std::vector<KeyRegionItem> KeyRegionItems(const RInstData& inst);

// The longest common beginning of the two names, followed by "(" unless it ends with one.
std::string StereoPairStem(const std::string& left, const std::string& right);

// The zone's root key: its generator 58 when set, else its sample's own root key, else 0.
int ZoneRootKey(const RInstGenList& zone);

// "%.3d%s": the zone's root key and the line's text.
std::string RootSortKey(int rootKey, const std::string& text);

// The lines in the order of their sort keys (stable for equal keys).
std::vector<KeyRegionItem> SortedByRootKey(const RInstData& inst, std::vector<KeyRegionItem> items);

} // namespace tv
