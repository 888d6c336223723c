// Pending per-preset volume changes (dB) become attenuation generators before a save.
#include "banks/sf2_writer.h"

#include "platform/ui_host.h"

#include <algorithm>

namespace tv {

namespace {

int16_t ClampAttenuation(int v) {
    // v arrives as an int, so an amount plus its change cannot wrap before it is brought into the
    // generator's range.
    const TGenLimit& l = GenLimits[gen::initialAttenuation];
    return static_cast<int16_t>(std::clamp(v, int{l.Min}, int{l.Max}));
}

// The slot holds v, set only when v is not 0.
void PutAttenuation(TGenSlot& slot, int16_t v) {
    slot.Amount = v;
    // A zero adds nothing at preset level, so the slot is marked unset and CountSetGens leaves it
    // out.
    slot.Set = v != 0 ? 1 : 0;
}

void ApplyOne(RPresetData& preset) {
    // Attenuation counts in tenths of a dB and runs against volume: a PresetVolume of 3 gives -30,
    // so an attenuation of 50 becomes 20.
    const int delta = -10 * preset.PresetVolume;
    const int att = gen::initialAttenuation;
    if (!preset.Layers.empty()) {
        // Layer 0 is the global layer, whose value holds for layers without their own. If no layer
        // has the generator, setting it here once is enough; if only others have it, each of them
        // is changed below.
        RPresetLayersData& global = preset.Layers[0];
        bool otherHas = false;
        for (size_t l = 1; l < preset.Layers.size(); ++l)
            if (preset.Layers[l].Gens[att].Set) otherHas = true;
        int16_t g = 0;
        if (global.Gens[att].Set) {
            g = ClampAttenuation(global.Gens[att].Amount + delta);
            PutAttenuation(global.Gens[att], g);
        } else if (!otherHas) {
            g = ClampAttenuation(delta);
            PutAttenuation(global.Gens[att], g);
        }
        const bool globalHolds = global.Gens[att].Set;
        if (otherHas) {
            for (size_t l = 1; l < preset.Layers.size(); ++l) {
                TGenSlot& slot = preset.Layers[l].Gens[att];
                if (slot.Set) {
                    int v = slot.Amount + delta;
                    // A layer that comes out equal to the global value gives up its own. With 50
                    // in both and a change of -30, both reach 20, and the layer then takes the
                    // global 20.
                    if (globalHolds && v == g) v = 0;
                    PutAttenuation(slot, ClampAttenuation(v));
                } else if (!globalHolds) {
                    PutAttenuation(slot, ClampAttenuation(delta));
                }
            }
        }
        // Slots may have been set or cleared above, so the stored counts are taken again.
        for (RPresetLayersData& layer : preset.Layers)
            layer.numGens = CountSetGens(layer.Gens);
    }
    // The change now sits in the generators; resetting the volume keeps a second call from adding
    // it twice.
    preset.PresetVolume = 0;
    preset.PChanged = true;
    if (preset.Sf2) preset.Sf2->FChanged = true;
}

} // namespace

bool ApplyPresetVolumes(TSf2Riff& bank, bool Ask, int Bank, int Preset) {
    // Without Ask, only presets with the given bank and program number are handled, and no
    // question is put.
    if (!Ask) {
        for (auto& p : bank.AllPresets)
            if (p->Bank == Bank && p->Preset == Preset) {
                ApplyOne(*p);
                bank.FChanged = true;
            }
        return true;
    }
    int count = 0;
    for (const auto& p : bank.AllPresets)
        if (p->numLayers() > 0 && p->PresetVolume != 0) ++count;
    if (count == 0) return true;
    const int answer =
        MessageDlg("There are " + std::to_string(count) +
                       " Presets for which you have defined an Attenuation value but not yet "
                       "applied." +
                       "Do it now? If not then the values will be lost!",
                   DlgType::Confirmation, mbYes | mbNo | mbCancel);
    // Cancel is the one answer that returns false, telling the caller to stop. No returns true and
    // leaves the volumes pending and the generators unchanged.
    if (answer == mrCancel) return false;
    if (answer != mrYes) return true;
    for (auto& p : bank.AllPresets)
        if (p->numLayers() > 0 && p->PresetVolume != 0) {
            ApplyOne(*p);
            bank.FChanged = true;
        }
    return true;
}

} // namespace tv
