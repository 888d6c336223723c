/*
 * Looks up generator amounts in a zone without changing it. The layer and split calls share one
 * helper that supplies the range default, while the lookup with a global split goes there only
 * when none is given.
 */
#include "banks/zone_queries.h"

namespace tv {

namespace {

bool IsRangeGen(int gen) {
    return gen == gen::keyRange || gen == gen::velRange;
}

bool GenValue(const TGenSlots& gens, int gen, int16_t& amount) {
    amount = 0;
    if (gen < 0 || gen >= kNumGenerators) return false;
    if (gens[gen].Set) {
        amount = gens[gen].Amount;
        return true;
    }
    if (!IsRangeGen(gen)) return false;
    amount = MakeRange(0, 127);
    return true;
}

} // namespace

bool GetPGENValue(const RPresetLayersData& layer, int gen, int16_t& amount) {
    return GenValue(layer.Gens, gen, amount);
}

bool GetIGENValue(const RInstGenList& split, int gen, int16_t& amount) {
    return GenValue(split.Gens, gen, amount);
}

bool GetIGENValueOrGlobal(const RInstGenList& split, int gen, int16_t& amount,
                          const RInstGenList* global) {
    amount = 0;
    if (gen < 0 || gen >= kNumGenerators) return false;
    if (split.Gens[gen].Set) {
        amount = split.Gens[gen].Amount;
        return true;
    }
    if (!global) return GenValue(split.Gens, gen, amount);
    // With a global split there is no range default: a key range unset in both gives false and 0,
    // not 0 to 127.
    if (!global->Gens[gen].Set) return false;
    amount = global->Gens[gen].Amount;
    return true;
}

} // namespace tv
