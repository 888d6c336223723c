#include "core/time_ordered_insert.h"

#include <algorithm>
#include <iterator>

namespace tv {
namespace {

bool EarlierTick(const TrackDataRec& a, const TrackDataRec& b) {
    return a.When < b.When;
}

} // namespace

size_t InsertInTimeOrder(TrackEvents& data, const TrackDataRec& event) {
    const auto at = std::upper_bound(data.begin(), data.end(), event, EarlierTick);
    const size_t index = size_t(at - data.begin());
    data.insert(at, event);
    return index;
}

void MergeInTimeOrder(TrackEvents& data, const TrackEvents& added) {
    TrackEvents merged;
    merged.reserve(data.size() + added.size());
    // std::merge takes the first range's event on equal ticks: existing events stay in front.
    std::merge(data.begin(), data.end(), added.begin(), added.end(), std::back_inserter(merged),
               EarlierTick);
    data = std::move(merged);
}

} // namespace tv
