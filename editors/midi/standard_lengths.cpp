/*
 * Builds the list of note lengths for a resolution and finds the entry to show for a given length.
 * The matching relies on the entries running from long to short.
 */
#include "editors/midi/standard_lengths.h"

#include "platform/format.h"

#include <cmath>

namespace tv {

std::vector<StandardLength> SetStandardLengths(int ppqn) {
    struct Row {
        const char* text;
        double factor;
    };
    // Keep the factors in falling order, since MatchStandardLength takes the first shorter entry
    // as its landmark.
    static constexpr Row rows[] = {
        {"1/1  (%d)", 4.0},     {"1/2  (%d)", 2.0},     {"1/3  (%d)", 1.33333},
        {"1/4  (%d)", 1.0},     {"1/6  (%d)", 0.6667},  {"1/8  (%d)", 0.5},
        {"1/12 (%d)", 0.33333}, {"1/16 (%d)", 0.25},    {"1/24 (%d)", 0.166667},
        {"1/32 (%d)", 0.125},   {"1/48 (%d)", 0.08333}, {"1/64 (%d)", 0.0625},
    };
    std::vector<StandardLength> entries;
    if (ppqn <= 0) return entries;
    for (const Row& row : rows) {
        // Rounding makes up for the shortened factors: 480 x 0.33333 is 159.9984 and gives 160.
        const int32_t ticks = int32_t(std::nearbyint(ppqn * row.factor));
        entries.push_back({Format(row.text, ticks), ticks});
    }
    return entries;
}

LengthChoice MatchStandardLength(const std::vector<StandardLength>& entries, int32_t length) {
    LengthChoice choice;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Ticks == length) {
            choice.Index = int(i);
            return choice;
        }
    for (size_t i = 0; i + 1 < entries.size(); ++i)
        if (entries[i].Ticks < length) {
            // At 480, length 360 first exceeds the 1/6 entry (320), so the 1/8 entry after it
            // (240) is chosen, and 240 x 1.5 = 360 sets Dot. Length 350 picks the same entry
            // without Dot.
            choice.Index = int(i + 1);
            choice.Dot = StandardTicks(entries[i + 1], true) == length;
            break;
        }
    return choice;
}

int32_t StandardTicks(const StandardLength& entry, bool dot) {
    return dot ? int32_t(std::nearbyint(entry.Ticks * 1.5)) : entry.Ticks;
}

} // namespace tv
