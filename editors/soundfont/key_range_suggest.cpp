/*
 * Proposes a key range around a split's root key that stops short of its neighbours. Explicit key
 * ranges of the other splits are used first; a side they leave open is then bounded halfway to the
 * nearest root key, and the result is widened to contain the root.
 */
#include "editors/soundfont/key_range_suggest.h"

#include "banks/generators.h"
#include "banks/sf2_model.h"

#include <algorithm>

namespace tv {
namespace {

// The split's root key: its own generator 58, else its sample's, else middle C.
int RootOf(const RInstGenList& split) {
    const TGenSlot& root = split.Gens[gen::overridingRootKey];
    if (root.Set) return root.Amount;
    return split.Sample ? split.Sample->OriginalKey : 60;
}

} // namespace

int PartnerSplit(const RInstData& inst, const RSampleData* sample) {
    // The -1 returned without a link matches no index, so SuggestKeyRange then leaves out only the
    // split itself.
    if (!sample || !sample->SampleLink) return -1;
    for (int i = 1; i < inst.numSplits(); ++i)
        if (inst.SplitIGENs[size_t(i)].Sample == sample->SampleLink) return i;
    return -1;
}

void SuggestKeyRange(const RInstData* inst, int s, const RSampleData* sample, int& lo, int& hi) {
    lo = 0;
    hi = 127;
    if (!inst || !sample || s < 0 || s >= inst->numSplits()) return;
    const RInstGenList& own = inst->SplitIGENs[size_t(s)];
    // The fallback root comes from the sample passed in, which may differ from the one stored in
    // the split.
    const int r = own.Gens[gen::overridingRootKey].Set ? own.Gens[gen::overridingRootKey].Amount
                                                       : sample->OriginalKey;
    const int partner = PartnerSplit(*inst, sample);
    auto others = [&](auto&& visit) {
        for (int i = 1; i < inst->numSplits(); ++i)
            if (i != s && i != partner) visit(inst->SplitIGENs[size_t(i)]);
    };
    others([&](const RInstGenList& split) {
        const TGenSlot& range = split.Gens[gen::keyRange];
        if (!range.Set) return;
        const int loI = RangeLo(range.Amount), hiI = RangeHi(range.Amount);
        // Only ranges wholly below or wholly above the root count; one that contains the root
        // limits neither side.
        if (hiI < r && hiI > lo) lo = hiI;
        if (loI > r && loI < hi) hi = loI;
    });
    // Until here lo is the last key of the neighbour below, so the proposal starts one key later.
    if (lo > 0) ++lo;
    if (lo == 0)
        others([&](const RInstGenList& split) {
            const int k = RootOf(split);
            // For roots 48 and 60 the lower bound is 54. The nearest lower root wins, as it gives
            // the highest midpoint.
            if (k < r && (r + k) / 2 > lo) lo = (r + k) / 2;
        });
    if (hi == 127)
        others([&](const RInstGenList& split) {
            const int k = RootOf(split);
            if (k > r && (r + k) / 2 < hi) hi = (r + k) / 2;
        });
    // hi is still the first key of the neighbour above, hence the minus one. With no neighbour
    // above, the range ends four keys over the root, at most at 127.
    hi = hi >= 127 ? std::min(r + 4, 127) : hi - 1;
    lo = std::min(lo, r);
    // Needed when the next root is one key higher: (60 + 61) / 2 - 1 is 59, which is raised back
    // to 60.
    hi = std::max(hi, r);
}

} // namespace tv
