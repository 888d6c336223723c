/*
 * Looks up presets, instruments and samples of a bank by number, and finds the nearest drum kit or
 * a free bank:program pair. Preset lookups scan the list in order and the first match wins. The
 * pointers returned stay owned by the bank's lists. Most calls leave those lists alone, but
 * PresetByNumber removes null entries, and two member lookups call GetRSampleDataWav when wave
 * data is asked for.
 */
#include "banks/preset_queries.h"

#include <algorithm>
#include <bitset>
#include <cstdlib>

namespace tv {

namespace {

RPresetData* FindPreset(const TSf2Riff& bank, int b, int p) {
    for (const auto& preset : bank.AllPresets)
        if (preset && preset->Bank == b && preset->Preset == p) return preset.get();
    return nullptr;
}

} // namespace

bool TSf2Riff::GetRPresetData(uint16_t Bank, uint16_t Preset, bool GetSampleData, bool,
                              RPresetData*& PD, bool BankOptional) {
    PD = nullptr;
    if (AllPresets.empty()) return false;
    // A lone preset is handed out in PD even when its numbers do not match. The result can then
    // still be false, so false does not imply a null PD.
    if (AllPresets.size() == 1) PD = AllPresets.front().get();
    RPresetData* found = FindPreset(*this, Bank, Preset);
    if (!found && BankOptional) {
        // Bank 130 with preset 5 tries 128:5 and then 128:0; bank 12 with preset 5 tries only 0:5.
        if (Bank > 127) {
            found = FindPreset(*this, 128, Preset);
            if (!found) found = FindPreset(*this, 128, 0);
        } else {
            found = FindPreset(*this, 0, Preset);
        }
    }
    if (!found) return false;
    PD = found;
    if (GetSampleData) {
        // Layers and splits are both walked from index 1, so entry 0 of either requests no
        // samples.
        for (size_t l = 1; l < found->Layers.size(); ++l) {
            const RInstData* inst = found->Layers[l].Inst;
            if (!inst) continue;
            for (size_t s = 1; s < inst->SplitIGENs.size(); ++s) {
                const RInstGenList& split = inst->SplitIGENs[s];
                if (!split.Gens[gen::sampleID].Set) continue;
                GetRSampleDataWav(split.Sample);
                GetRSampleDataWav(split.LinkedSample);
            }
        }
    }
    return true;
}

RInstData* TSf2Riff::GetRInstData(int InstIndex) const {
    if (InstIndex < 0 || static_cast<size_t>(InstIndex) >= AllInsts.size()) return nullptr;
    return AllInsts[InstIndex].get();
}

RSampleData* TSf2Riff::GetRSampleData(int Index, bool GetWaveData) {
    if (Index < 0 || static_cast<size_t>(Index) >= AllSamples.size()) return nullptr;
    RSampleData* s = AllSamples[Index].get();
    if (GetWaveData) GetRSampleDataWav(s);
    return s;
}

int NumWavSamples(const TSf2Riff* bank) {
    return bank ? static_cast<int>(bank->AllSamples.size()) : 0;
}

bool FindNearestDrumKit(const TSf2Riff& bank, uint8_t& program) {
    const RPresetData* nearest = nullptr;
    int kits = 0;
    for (const auto& p : bank.AllPresets) {
        if (!p || p->Bank != 128) continue;
        if (p->Preset == program) return true;
        ++kits;
        // The strict comparison keeps the earlier of two equally near kits: with kits 8 and 24 in
        // that order, program 16 becomes 8.
        if (!nearest || std::abs(p->Preset - program) < std::abs(nearest->Preset - program))
            nearest = p.get();
    }
    if (kits == 0) {
        program = 255;
        return false;
    }
    program = nearest->Preset;
    return true;
}

RPresetData* PresetByNumber(TSf2Riff& bank, int bankNumber, int program) {
    // Erasing shifts later entries, so indices into AllPresets taken before this call may no
    // longer fit. The presets themselves do not move.
    std::erase_if(bank.AllPresets, [](const auto& p) { return !p; });
    return FindPreset(bank, bankNumber, program);
}

bool GetFreeBankPreset(const TSf2Riff& bank, uint16_t& bankNumber, uint16_t& program) {
    // One bit per pair, at bank * 128 + program, so 1:3 is bit 131. Presets outside 0..127 have no
    // bit and are ignored.
    std::bitset<128 * 128> used;
    for (const auto& preset : bank.AllPresets)
        if (preset && preset->Bank < 128 && preset->Preset < 128)
            used.set(preset->Bank * 128 + preset->Preset);
    // The bankNumber passed in is not read. With 0:126 and 0:127 used, program 126 leads to pair
    // 128, which is 1:0. Both arguments keep their values when nothing is free.
    for (int pair = program > 127 ? 0 : program; pair < 128 * 128; ++pair)
        if (!used[pair]) {
            bankNumber = static_cast<uint16_t>(pair / 128);
            program = static_cast<uint16_t>(pair % 128);
            return true;
        }
    return false;
}

} // namespace tv
