// Finding and repairing the left/right links of stereo sample pairs: two samples pair when their
// names differ only in one "l"/"r" position (in lower case), or have the same name and an
// instrument plays both with equal key ranges.
#pragma once
#include "banks/sf2_riff.h"

#include <string>
#include <vector>

namespace tv {

// Whether a and b pair by name (see above); when they do, the "l" one becomes the left sample,
// the "r" one the right sample (for the same name, b the other side of a), linked both ways.
bool CompareNames(TSf2Riff& bank, RSampleData& a, RSampleData& b);

// With S: true when S's partner pairs with it, else a partner of S's rate is searched (count 1,
// true; count -1, false when none); a mono sample gives false with count 0. Without S: every
// Indx becomes its position, pairs that are sound are kept, and every other non-mono sample is
// given a partner; count = the pairs made, the names of samples left without one (lower case)
// go to problems and each pair made ("name - partner") to pairs when given; true when none is
// left. A bank of 2 samples or fewer gives true at once.
bool FindStereoLink(TSf2Riff& bank, RSampleData* S, int& count, std::vector<std::string>* problems,
                    std::vector<std::string>* pairs);

} // namespace tv
