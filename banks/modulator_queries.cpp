/*
 * Collects the modulators that apply to a note and converts between packed SoundFont operators and
 * the source and curve bytes used here. The three collectors share one path: CollectZones empties
 * the list, then adds the passing modulators of the zone and of its global zone. The velocity and
 * controller collectors then append the defaults that the zones did not replace. The list holds
 * addresses, not copies, which is why the defaults are objects with static lifetime.
 */
#include "banks/modulator_queries.h"

namespace tv {

namespace defmod {
const TCCModulator VelToAttenuation{960, 48, 2, 5, 0, 0};
const TCCModulator VelToFilter{-2400, 8, 2, 1, 0, 0};
const TCCModulator ModWheelToVibrato{50, 6, 129, 0, 0, 0};
const TCCModulator PressureToVibrato{50, 6, 13, 0, 0, 0};
const TCCModulator PitchWheelToPitch{12700, 52, 14, 2, 16, 0};
} // namespace defmod

namespace {

// Evaluated at compile time, so the test made for each modulator is a single table lookup.
constexpr std::array<bool, 128> MakeExcludedControllers() {
    std::array<bool, 128> excluded{};
    for (int cc : {0, 5, 6, 7, 8, 10, 11, 65, 84, 98, 99, 100, 101})
        excluded[cc] = true;
    for (int cc = 32; cc <= 63; ++cc)
        excluded[cc] = true;
    for (int cc = 120; cc <= 127; ++cc)
        excluded[cc] = true;
    return excluded;
}
constexpr std::array<bool, 128> kExcludedControllers = MakeExcludedControllers();

// Amount is left out on purpose of the match: a zone's modulator with the same operators replaces
// the default even when its amount is 0, which switches the default off.
bool SameOperators(const TCCModulator& a, const TCCModulator& b) {
    return a.GenOp == b.GenOp && a.Source1 == b.Source1 && a.Curve1 == b.Curve1 &&
           a.Source2 == b.Source2 && a.Curve2 == b.Curve2;
}

// Adds the modulators of one zone that pass; stops short of the room kept for the defaults.
template <class Pass>
void CollectZone(const TCCModulatorArray& mods, TPCCModulatorArray& list, Pass pass) {
    for (const TCCModulator& m : mods) {
        // With 64 places and 3 kept back, collecting stops at 61 entries, counted over both zones
        // together.
        if (list.size() + TPCCModulatorArray::kDefaultsRoom >= TPCCModulatorArray::kCapacity)
            return;
        if (pass(m)) list.push_back(&m);
    }
}

template <class Zone, class Pass>
void CollectZones(const Zone& zone, const Zone* global, TPCCModulatorArray& list, Pass pass) {
    list.clear();
    CollectZone(zone.Mods, list, pass);
    // When the zone is itself the global one, a second pass would list its modulators twice.
    if (global && global != &zone) CollectZone(global->Mods, list, pass);
}

bool NotExcluded(const TCCModulator& m) {
    return !IsExcludedControllerSource(m.Source1);
}

} // namespace

// Bit 7 marks a MIDI controller and the low seven bits are its number: 135 is controller 7 and
// excluded, while plain 7 is another kind of source and passes.
bool IsExcludedControllerSource(uint8_t source1) {
    return (source1 & 0x80) && kExcludedControllers[source1 & 0x7F];
}

int GetPresetModulators(const RPresetLayersData& layer, TPCCModulatorArray& list,
                        const RPresetLayersData* global) {
    CollectZones(layer, global, list, NotExcluded);
    return static_cast<int>(list.size());
}

int GetVelocityModulators(const RInstGenList& split, TPCCModulatorArray& list,
                          const RInstGenList* global) {
    CollectZones(split, global, list,
                 [](const TCCModulator& m) { return m.Source1 == 2 || m.Source1 == 3; });
    // Amounts are not compared, so a zone's own version with another amount keeps the default out.
    // The filter test ignores the second source, whereas the attenuation test wants it to be 0
    // with curve 0.
    bool hasAttenuation = false, hasFilter = false;
    for (const TCCModulator* m : list) {
        if (m->Source1 != 2) continue;
        if (m->GenOp == 48 && m->Curve1 == 5 && m->Source2 == 0 && m->Curve2 == 0)
            hasAttenuation = true;
        if (m->GenOp == 8 && m->Curve1 == 1) hasFilter = true;
    }
    if (!hasAttenuation) list.push_back(&defmod::VelToAttenuation);
    if (!hasFilter) list.push_back(&defmod::VelToFilter);
    return static_cast<int>(list.size());
}

int GetControllerModulators(const RInstGenList& split, TPCCModulatorArray& list,
                            const RInstGenList* global) {
    CollectZones(split, global, list, NotExcluded);
    // Fixed before the loop, so defaults are compared only with zone modulators and not with each
    // other. At most 61 + 3 = 64 entries result, so no push fails.
    const size_t collected = list.size();
    for (const TCCModulator* def :
         {&defmod::ModWheelToVibrato, &defmod::PressureToVibrato, &defmod::PitchWheelToPitch}) {
        bool present = false;
        for (size_t i = 0; i < collected && !present; ++i)
            present = SameOperators(*list[i], *def);
        if (!present) list.push_back(def);
    }
    return static_cast<int>(list.size());
}

// Type 1, polarity 0 and direction 1 give 4 + 0 + 1 = 5, the curve of VelToAttenuation.
uint8_t GetModFuncNum(int type, int direction, int polarity) {
    if (type < 0 || type > 3) return 0;
    return static_cast<uint8_t>(4 * type + 2 * (polarity & 1) + (direction & 1));
}

void GetModulatorData2(uint16_t oper, uint8_t& source, uint8_t& curve) {
    source = static_cast<uint8_t>(oper & 0xFF);
    // Bits 10 to 15 hold the type, bit 9 the polarity and bit 8 the direction. Operator 0x0502
    // gives source 2 and curve 5; a type above 3 gives curve 0.
    curve = GetModFuncNum(oper >> 10, (oper >> 8) & 1, (oper >> 9) & 1);
}

void GetModFuncDetails(uint8_t code, int& type, int& direction, int& polarity) {
    if (code > 15) return;
    type = code / 4;
    direction = code & 1;
    polarity = (code >> 1) & 1;
}

namespace {

uint16_t SfOperator(uint8_t source, uint8_t curve) {
    // The zeros matter: a curve code above 15 leaves them as they are, and the result is then the
    // bare source byte. Source 2 with curve 5 gives 1024 + 256 + 2 = 0x0502.
    int type = 0, direction = 0, polarity = 0;
    GetModFuncDetails(curve, type, direction, polarity);
    return static_cast<uint16_t>(type * 1024 + polarity * 512 + direction * 256 + source);
}

} // namespace

void GetSfMod(sfModList& rec, const TCCModulator& mod) {
    rec.sfModSrcOper = SfOperator(mod.Source1, mod.Curve1);
    rec.sfModDestOper = mod.GenOp;
    rec.modAmount = mod.Amount;
    rec.sfModAmtSrcOper = SfOperator(mod.Source2, mod.Curve2);
}

} // namespace tv
