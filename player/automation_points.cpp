/*
 * Builds lists of automation points at rising ticks, leaving out repeated values. Volume and speed
 * share one append rule and one start routine, and differ only in the value field they fill and
 * compare. Finishing treats the left and right lists as a pair.
 */
#include "player/automation_points.h"

namespace tv {
namespace {

constexpr size_t kListRoom = 100; // room a new list starts with

template <typename Same> bool Append(TAutoList& list, int32_t tick, TAutoPar point, Same same) {
    // With a last point of 100 at tick 480, tick 480 is refused whatever its value; tick 600 is
    // taken for 90 but not for 100.
    if (!list.empty() && (list.back().When >= tick || same(list.back()))) return false;
    if (list.size() == list.capacity()) list.reserve(list.size() + kListRoom);
    point.When = tick;
    list.push_back(point);
    return true;
}

// A new list holding only its first point, with room for the points recorded after it.
void Start(TAutoList& list, const TAutoPar& first) {
    list.clear();
    list.reserve(kListRoom);
    list.push_back(first);
}

} // namespace

bool AppendVolumePoint(TAutoList& list, int32_t tick, int32_t position) {
    TAutoPar p;
    p.IValue = position;
    return Append(list, tick, p,
                  [position](const TAutoPar& last) { return last.IValue == position; });
}

bool AppendSpeedPoint(TAutoList& list, int32_t tick, float factor) {
    TAutoPar p;
    p.SValue = factor;
    return Append(list, tick, p, [factor](const TAutoPar& last) { return last.SValue == factor; });
}

void StartVolumeList(TAutoList& list, int32_t position) {
    TAutoPar p;
    p.IValue = position;
    Start(list, p);
}

void StartSpeedList(TAutoList& list, float factor) {
    TAutoPar p;
    p.SValue = factor;
    Start(list, p);
}

bool FinishBuiltAutomation(TAutoList& left, TAutoList& right) {
    // The pair is kept or dropped together: points added on one side also keep the other side's
    // lone first point.
    if (left.size() <= 1 && right.size() <= 1) {
        left.clear();
        right.clear();
        return false;
    }
    left.shrink_to_fit();
    right.shrink_to_fit();
    return true;
}

} // namespace tv
