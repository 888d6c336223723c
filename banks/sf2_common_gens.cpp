// MoveCommonIGENsToGlobal: an editing step on splits, kept with the reader that builds them.
#include "banks/sf2_reader.h"

#include <algorithm>

namespace tv {

namespace {

// Generators that stay with each split: ranges, sample, key and velocity numbers and the
// generators this program gives meanings of its own.
bool StaysInSplit(int gen) {
    switch (gen) {
    case 14:
    case 18:
    case 19:
    case 20:
    case 41:
    case 42:
    case 43:
    case 44:
    case 46:
    case 47:
    case 49:
    case 53:
    case 54:
    case 55:
        return true;
    default:
        return false;
    }
}

int SetGensOf(const RInstData& inst) {
    int total = 0;
    for (const RInstGenList& split : inst.SplitIGENs)
        total += CountSetGens(split.Gens);
    return total;
}

// Moves generator g of inst to its global split when every non-global split sets it alike.
void MoveOne(RInstData& inst, int g) {
    auto& splits = inst.SplitIGENs;
    const TGenSlot& first = splits[1].Gens[g];
    if (!first.Set) return;
    for (size_t s = 2; s < splits.size(); ++s)
        if (!splits[s].Gens[g].Set || splits[s].Gens[g].Amount != first.Amount) return;
    TGenSlot& global = splits[0].Gens[g];
    if (global.Set && global.Amount != first.Amount) return;
    if (!global.Set) {
        global = {first.Amount, 1};
        splits[0].numGens = CountSetGens(splits[0].Gens);
    }
    for (size_t s = 1; s < splits.size(); ++s) {
        splits[s].Gens[g].Set = 0;
        splits[s].numGens = CountSetGens(splits[s].Gens);
    }
}

} // namespace

int MoveCommonIGENsToGlobal(TSf2Riff& bank, RInstData* inst, int gen) {
    int removed = 0;
    auto handle = [&](RInstData& one) {
        if (one.SplitIGENs.size() < 3) return;
        const int before = SetGensOf(one);
        for (int g = 0; g < kNumGenerators; ++g)
            if ((gen < 0 || g == gen) && !StaysInSplit(g)) MoveOne(one, g);
        const int drop = before - SetGensOf(one);
        if (drop > 0) {
            one.IChanged = true;
            bank.FChanged = true;
        }
        removed += drop;
    };
    if (inst)
        handle(*inst);
    else
        for (auto& one : bank.AllInsts)
            handle(*one);
    return removed;
}

} // namespace tv
