/*
 * Adds instruments and presets straight to a bank and turns computed numbers into generator
 * amounts. The instrument has to exist first, since AddInstrumentPreset stores both its address
 * and its IIndx in the playing layer. Both zone kinds set their generators through one template.
 */
#include "banks/zone_build.h"

#include <cmath>

namespace tv {

namespace {

// Counts a slot only the first time it is set, so setting keyRange twice raises numGens by one.
// The number indexes Gens unchecked and must be valid.
template <class Zone> void SetGen(Zone& zone, int gen, int16_t amount) {
    TGenSlot& slot = zone.Gens[gen];
    if (!slot.Set) ++zone.numGens;
    slot.Set = 1;
    slot.Amount = amount;
}

} // namespace

void SetZoneGen(RInstGenList& split, int gen, int16_t amount) {
    SetGen(split, gen, amount);
}

void SetZoneGen(RPresetLayersData& layer, int gen, int16_t amount) {
    SetGen(layer, gen, amount);
}

RPresetData& AddInstrumentPreset(TSf2Riff& bank, const std::string& name, uint8_t bankNo,
                                 uint8_t program, RInstData& inst, uint8_t keyLo, uint8_t keyHi,
                                 bool setRanges) {
    auto preset = std::make_unique<RPresetData>();
    preset->Sf2 = &bank;
    preset->PresetName = name.substr(0, 30);
    preset->Bank = bankNo;
    preset->Preset = program;
    // Sized before the reference to layer 1 is taken, because a later resize could move the
    // layers.
    preset->Layers.resize(2);
    RPresetLayersData& layer = preset->Layers[1];
    layer.Inst = &inst;
    layer.LayerCount = 1;
    SetZoneGen(layer, gen::instrument, static_cast<int16_t>(inst.IIndx));
    if (setRanges) {
        SetZoneGen(layer, gen::keyRange, MakeRange(keyLo, keyHi));
        SetZoneGen(layer, gen::velRange, MakeRange(0, 127));
        layer.KeyLo = keyLo;
        layer.KeyHi = keyHi;
    }
    bank.AllPresets.push_back(std::move(preset));
    return *bank.AllPresets.back();
}

RInstData& AddInstrument(TSf2Riff& bank, uint16_t index, const std::string& name) {
    auto inst = std::make_unique<RInstData>();
    inst->Sf2 = &bank;
    inst->IIndx = index;
    inst->IName = name.substr(0, 30);
    inst->SplitIGENs.resize(1);
    bank.AllInsts.push_back(std::move(inst));
    return *bank.AllInsts.back();
}

int TimeCents(double seconds) {
    // The base is the 1200th root of 2: 2 seconds give 1200, half a second -1200. The time must be
    // above zero.
    return static_cast<int>(std::lround(std::log(seconds) / std::log(1.000577789)));
}

int AbsoluteCents(double hertz) {
    return static_cast<int>(std::lround(1200.0 * std::log2(hertz / 8.176)));
}

} // namespace tv

namespace tv {

int16_t GenValue(int gen, double value) {
    const TGenLimit& lim = GenLimits[gen];
    if (std::isnan(value)) return lim.Default;
    const double r = std::round(value);
    // Limiting before the cast keeps infinities and large values out of the int16_t conversion.
    if (r <= lim.Min) return lim.Min;
    if (r >= lim.Max) return lim.Max;
    return static_cast<int16_t>(r);
}

} // namespace tv
