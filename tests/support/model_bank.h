// Test-only builder of an in-memory SoundFont model: samples with loaded wave data,
// instruments with splits, presets with layers, generators and modulators, no file needed.
// Header only, so the support library keeps no dependency on the bank library.
#pragma once
#include "banks/sf2_riff.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

namespace tv::test {

using GenList = std::initializer_list<std::pair<int, int>>;

// Slots that are not listed stay untouched, and a generator listed twice keeps its last amount.
// Amounts are narrowed to 16 bits, so 65535 is stored as -1. Each g must be a valid index into
// slots.
inline void SetGens(TGenSlots& slots, GenList gens) {
    for (const auto& [g, amount] : gens)
        slots[size_t(g)] = TGenSlot{int16_t(amount), 1};
}

// Owns one bank that is filled from the bottom up: samples first, then instruments whose splits
// point at them, then presets whose layers point at the instruments. The references handed out
// lead into that bank and must not be used after this object is gone.
class ModelBank {
public:
    explicit ModelBank(uint8_t fileType = ftype::Sf2) : bank_(std::make_unique<TSf2Riff>()) {
        bank_->FileType = fileType;
    }
    TSf2Riff& Bank() { return *bank_; }

    // A mono sample of `frames` points (a ramp) with its wave data already loaded.
    RSampleData& AddSample(uint32_t frames, uint32_t loopStart = 0, uint32_t loopEnd = 0,
                           uint8_t rootKey = 60, uint32_t rate = 44100) {
        auto s = std::make_unique<RSampleData>();
        s->NumSamples = frames;
        s->Startloop = loopStart;
        s->Endloop = loopEnd;
        s->SampleRate = rate;
        s->OriginalKey = rootKey;
        s->SampleType = smpl::Mono;
        // Name and Indx both take the count before the push, so the first sample is S0 with Indx
        // 0, its place in AllSamples.
        s->SName = "S" + std::to_string(bank_->AllSamples.size());
        auto data = std::make_unique<TWaveArr>(frames);
        // The ramp starts over every 1000 points: point 999 holds 999, point 1000 holds 0.
        for (uint32_t i = 0; i < frames; ++i)
            (*data)[i] = int16_t(i % 1000);
        s->SetWave(std::move(data));
        s->Indx = uint16_t(bank_->AllSamples.size());
        bank_->AllSamples.push_back(std::move(s));
        return *bank_->AllSamples.back();
    }

    // An instrument with its global split (index 0).
    RInstData& AddInstrument(GenList globalGens = {}) {
        auto inst = std::make_unique<RInstData>();
        inst->Sf2 = bank_.get();
        inst->IName = "I" + std::to_string(bank_->AllInsts.size());
        inst->SplitIGENs.emplace_back();
        SetGens(inst->SplitIGENs[0].Gens, globalGens);
        // numGens is a stored count, so it is taken after the generators are set; a later change
        // to Gens has to renew it.
        inst->SplitIGENs[0].numGens = CountSetGens(inst->SplitIGENs[0].Gens);
        bank_->AllInsts.push_back(std::move(inst));
        return *bank_->AllInsts.back();
    }

    // Adds a split behind the global one, so the first has index 1. The sample is pointed at, not
    // copied. The split is an element of the instrument's own list: finish with the reference
    // before adding another, which may move it.
    static RInstGenList& AddSplit(RInstData& inst, RSampleData* sample, GenList gens = {},
                                  std::initializer_list<TCCModulator> mods = {}) {
        RInstGenList& split = inst.SplitIGENs.emplace_back();
        split.Sample = sample;
        SetGens(split.Gens, gens);
        split.numGens = CountSetGens(split.Gens);
        split.Mods.assign(mods.begin(), mods.end());
        split.numMods = uint16_t(split.Mods.size());
        return split;
    }

    // A preset with its global layer (index 0).
    RPresetData& AddPreset(uint8_t bankNumber = 0, uint8_t program = 0, GenList globalGens = {}) {
        auto p = std::make_unique<RPresetData>();
        p->Sf2 = bank_.get();
        p->Bank = bankNumber;
        p->Preset = program;
        p->PresetName = "P" + std::to_string(bank_->AllPresets.size());
        p->Layers.emplace_back();
        p->Layers[0].LayerCount = 1;
        SetGens(p->Layers[0].Gens, globalGens);
        bank_->AllPresets.push_back(std::move(p));
        return *bank_->AllPresets.back();
    }

    // The same step one level up: the layer points at an instrument, and index 0 is already taken
    // by the global layer from AddPreset.
    static RPresetLayersData& AddLayer(RPresetData& preset, RInstData* inst, GenList gens = {},
                                       std::initializer_list<TCCModulator> mods = {}) {
        RPresetLayersData& layer = preset.Layers.emplace_back();
        layer.Inst = inst;
        SetGens(layer.Gens, gens);
        layer.numGens = CountSetGens(layer.Gens);
        layer.Mods.assign(mods.begin(), mods.end());
        layer.numMods = uint16_t(layer.Mods.size());
        return layer;
    }

private:
    // On the heap, so the address that instruments and presets keep in Sf2 stays the same when a
    // ModelBank is moved.
    std::unique_ptr<TSf2Riff> bank_;
};

} // namespace tv::test
