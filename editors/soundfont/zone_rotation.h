// Reordering an instrument's zones by dragging one onto another: the dragged zone takes the
// target's place and the zones between move one place towards the gap it left.
#pragma once
#include <algorithm>
#include <vector>

namespace tv {

// False (nothing moved) unless both are zones above the global one (0) inside the list.
template <typename Zone> bool RotateZones(std::vector<Zone>& zones, int from, int to) {
    const int n = int(zones.size());
    if (from < 1 || to < 1 || from >= n || to >= n) return false;
    if (from < to)
        std::rotate(zones.begin() + from, zones.begin() + from + 1, zones.begin() + to + 1);
    else if (from > to)
        std::rotate(zones.begin() + to, zones.begin() + from, zones.begin() + from + 1);
    return true;
}

} // namespace tv
