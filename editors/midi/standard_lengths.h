// The twelve standard note lengths offered by the note editor and the batch page, from a whole
// note down to a sixty-fourth at the song's resolution, and the match of a length to them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

struct StandardLength {
    std::string Text; // "1/4  (480)"
    int32_t Ticks = 0;
};

// The entries at ppqn; none for a resolution of 0.
std::vector<StandardLength> SetStandardLengths(int ppqn);

// The entry a length shows: the exact one, else the entry after the first shorter one, with
// "Dot" when that entry x 1.5 is the length. Index -1 when nothing fits.
struct LengthChoice {
    int Index = -1;
    bool Dot = false;
};
LengthChoice MatchStandardLength(const std::vector<StandardLength>& entries, int32_t length);

// An entry's ticks, x 1.5 (rounded) with "Dot".
int32_t StandardTicks(const StandardLength& entry, bool dot);

} // namespace tv
