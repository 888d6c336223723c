// One generator set in, or erased from, all instruments of a bank at once.
#include "editors/soundfont/bulk_change_all.h"

#include "banks/generators.h"
#include "banks/sf2_riff.h"
#include "banks/zone_edits.h"

namespace tv {

// The size is part of the type and is repeated in the header, so a new entry changes both places.
const std::array<int, 39> kChangeAllGens = {48, 17, 54, 58, 51, 52, 56, 8,  9,  33, 34, 35, 36,
                                            37, 38, 39, 40, 25, 26, 27, 28, 29, 30, 7,  11, 31,
                                            32, 21, 22, 5,  10, 13, 23, 24, 6,  57, 47, 15, 16};

void ChangeGenForAllInstruments(TSf2Riff& bank, int gen, int16_t value, bool erase) {
    // A default value isn't stored, since a missing generator already means the default. gen
    // indexes GenLimits and must lie within it.
    const bool set = !erase && value != GenLimits[size_t(gen)].Default;
    for (const auto& inst : bank.AllInsts) {
        if (!inst) continue;
        // A zone's own value would override the global one, so the zones are cleared first.
        for (RInstGenList& split : inst->SplitIGENs)
            DelIGEN(split, gen);
        if (set && !inst->SplitIGENs.empty()) SetIgen(inst->SplitIGENs[0], gen, value);
        MarkChanged(*inst);
    }
}

} // namespace tv
