// The key range proposed for a split from the root keys and key ranges of the instrument's
// other splits (the split playing the partner of a stereo sample never limits it).
#pragma once

namespace tv {

struct RInstData;
struct RSampleData;

// lo..hi for split s showing sample; 0..127 when there is no instrument, sample or split.
void SuggestKeyRange(const RInstData* inst, int s, const RSampleData* sample, int& lo, int& hi);

// The first split from 1 up that plays the stereo partner of sample; -1 when none.
int PartnerSplit(const RInstData& inst, const RSampleData* sample);

} // namespace tv
