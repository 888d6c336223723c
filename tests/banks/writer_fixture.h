// Banks built in memory for the writer and snapshot tests: samples whose wave data are set in
// memory (as after an edit), one instrument per sample and one preset over them; and small
// helpers to look into written files.
#pragma once
#include "banks/sf2_reader.h"
#include "banks/sf2_riff.h"
#include "tests/banks/bank_read.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace tv::test {

// Value k of sample s: distinct across samples so that misplaced data show.
inline int16_t PatternValue(size_t s, size_t k) {
    // Sample 0 runs from 750 to 1249, sample 1 from 1750 to 2249, so ranges never overlap; within
    // a sample the values repeat every 500. Keep s at 31 or below: 32 * 1000 + 249 still fits 16
    // bits, the top of the next range does not.
    return static_cast<int16_t>((s + 1) * 1000 + static_cast<int>(k % 500) - 250);
}

inline std::unique_ptr<TSf2Riff> MemoryBank(const std::string& fileName,
                                            const std::vector<uint32_t>& lengths) {
    // Position i ties everything together: sample i is played by split 1 of instrument i, which is
    // played by layer i + 1 of the preset. The bank owns the objects; the links between them are
    // raw pointers, which stay good when the bank is returned because only the unique_ptr moves.
    auto bank = std::make_unique<TSf2Riff>();
    bank->FileName = fileName;
    bank->FileType = ftype::Sf2;
    bank->ifil = {2, 1};
    bank->ISNG = "EMU8000";
    bank->INAM = "memory";
    auto preset = std::make_unique<RPresetData>();
    preset->Sf2 = bank.get();
    preset->PresetName = "Piano";
    preset->Layers.resize(1); // empty global layer
    for (size_t i = 0; i < lengths.size(); ++i) {
        auto s = std::make_unique<RSampleData>();
        s->SName = "S" + std::to_string(i);
        s->Indx = static_cast<uint16_t>(i);
        s->NumSamples = lengths[i];
        // A sample of 100 points loops from 25 to 50. Lengths below 2 give a loop from 0 to 0.
        s->Startloop = lengths[i] / 4;
        s->Endloop = lengths[i] / 2;
        s->SampleRate = 44100;
        s->OriginalKey = 60;
        s->SampleType = smpl::Mono;
        s->wChanged = true;
        auto wave = std::make_unique<TWaveArr>(lengths[i]);
        for (size_t k = 0; k < lengths[i]; ++k)
            (*wave)[k] = PatternValue(i, k);
        // The sample takes over the wave here, so it has to be filled before this line.
        s->SetWave(std::move(wave));
        auto inst = std::make_unique<RInstData>();
        inst->Sf2 = bank.get();
        inst->IIndx = static_cast<uint16_t>(i);
        inst->IName = "I" + std::to_string(i);
        // Split 0 stays empty as the global one, and split 1 plays the sample.
        inst->SplitIGENs.resize(2);
        inst->SplitIGENs[1].Sample = s.get();
        // The same sample is named twice, by pointer and by number, and the two must agree. The
        // number is stored in 16 signed bits, which limits a bank to 32768 samples.
        inst->SplitIGENs[1].Gens[gen::sampleID] = {static_cast<int16_t>(i), 1};
        RPresetLayersData layer;
        layer.Inst = inst.get();
        layer.Gens[gen::instrument] = {static_cast<int16_t>(i), 1};
        preset->Layers.push_back(layer);
        // Moved in only now, after the instrument took its raw pointer; the move leaves the object
        // at its address.
        bank->AllSamples.push_back(std::move(s));
        bank->AllInsts.push_back(std::move(inst));
    }
    bank->AllPresets.push_back(std::move(preset));
    return bank;
}

inline std::string FileBytes(const std::string& path) {
    // Binary mode keeps every byte as stored. A file that cannot be opened gives an empty string,
    // not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stored size of the first chunk with this id, or -1.
inline long ChunkSize(const std::string& bytes, const std::string& id) {
    // This is a plain search through all the bytes, not a walk over chunks, so the id must not
    // occur earlier in names or wave data.
    const size_t at = bytes.find(id);
    if (at == std::string::npos || at + 8 > bytes.size()) return -1;
    uint32_t v;
    // The size follows the 4 id bytes. It is copied because it may lie at an unaligned address,
    // and it is read in the machine's byte order, which has to be little-endian like RIFF.
    std::memcpy(&v, bytes.data() + at + 4, 4);
    return v;
}

// Reads a written file into a new bank, objects built.
inline std::unique_ptr<TSf2Riff> ReadBack(const std::string& path) {
    auto bank = std::make_unique<TSf2Riff>();
    TSf2RawData raw;
    // When reading fails the bank is still returned, never null, but without its objects built, so
    // a test notices through the counts.
    if (ReadSf2(*bank, path, raw)) BuildPresets(*bank, raw);
    return bank;
}

// A sample's 16-bit values as loaded from its bank.
inline std::vector<int16_t> WaveOf(TSf2Riff& bank, size_t i) {
    RSampleData* s = bank.AllSamples.at(i).get();
    // A failed load gives an empty vector, which differs from the expected pattern of a sample
    // that has points. A position out of range throws.
    if (!bank.GetRSampleDataWav(s) || !s->Wave()) return {};
    return *s->Wave();
}

inline std::vector<int16_t> Pattern(size_t s, size_t n) {
    // Uses the same formula as MemoryBank, so it can be compared directly with WaveOf: Pattern(1,
    // 3) is 1750, 1751, 1752.
    std::vector<int16_t> v(n);
    for (size_t k = 0; k < n; ++k)
        v[k] = PatternValue(s, k);
    return v;
}

// The samples' headers, the instruments' splits and the presets' layers (with the objects
// they play, by position) of two banks are the same.
inline void ExpectSameModel(const TSf2Riff& a, const TSf2Riff& b) {
    // The counts are asserted first because the loops run to the size of a and index b as well. A
    // failed ASSERT leaves only this function, not the calling test. Wave data are not compared
    // here; WaveOf serves for that.
    ASSERT_EQ(a.AllSamples.size(), b.AllSamples.size());
    for (size_t i = 0; i < a.AllSamples.size(); ++i) {
        const RSampleData &x = *a.AllSamples[i], &y = *b.AllSamples[i];
        SCOPED_TRACE(x.SName);
        EXPECT_EQ(x.SName, y.SName);
        EXPECT_EQ(x.NumSamples, y.NumSamples);
        EXPECT_EQ(x.Startloop, y.Startloop);
        EXPECT_EQ(x.Endloop, y.Endloop);
        EXPECT_EQ(x.SampleRate, y.SampleRate);
        EXPECT_EQ(x.OriginalKey, y.OriginalKey);
        EXPECT_EQ(x.Correction, y.Correction);
        EXPECT_EQ(x.SampleType, y.SampleType);
        // Pointers of two banks always differ, so linked objects are compared by their position,
        // with -1 for none. The positions must therefore be set in both banks.
        EXPECT_EQ(x.SampleLink ? x.SampleLink->Indx : -1, y.SampleLink ? y.SampleLink->Indx : -1);
    }
    auto sampleAt = [](const RSampleData* s) { return s ? int{s->Indx} : -1; };
    ASSERT_EQ(a.AllInsts.size(), b.AllInsts.size());
    for (size_t i = 0; i < a.AllInsts.size(); ++i) {
        const RInstData &x = *a.AllInsts[i], &y = *b.AllInsts[i];
        SCOPED_TRACE(x.IName);
        EXPECT_EQ(x.IName, y.IName);
        ASSERT_EQ(x.numSplits(), y.numSplits());
        for (int s = 0; s < x.numSplits(); ++s) {
            const RInstGenList &p = x.SplitIGENs[s], &q = y.SplitIGENs[s];
            EXPECT_EQ(p.Gens, q.Gens) << "split " << s;
            EXPECT_EQ(p.Mods, q.Mods) << "split " << s;
            EXPECT_EQ(p.numMods, q.numMods) << "split " << s;
            EXPECT_EQ(p.numGens, q.numGens) << "split " << s;
            EXPECT_EQ(sampleAt(p.Sample), sampleAt(q.Sample));
            EXPECT_EQ(sampleAt(p.LinkedSample), sampleAt(q.LinkedSample));
            // Compared only as set or not set, whatever the stored values are.
            EXPECT_EQ(static_cast<bool>(p.Skip), static_cast<bool>(q.Skip));
        }
    }
    ASSERT_EQ(a.AllPresets.size(), b.AllPresets.size());
    for (size_t i = 0; i < a.AllPresets.size(); ++i) {
        const RPresetData &x = *a.AllPresets[i], &y = *b.AllPresets[i];
        SCOPED_TRACE(x.PresetName);
        EXPECT_EQ(x.PresetName, y.PresetName);
        EXPECT_EQ(x.Bank, y.Bank);
        EXPECT_EQ(x.Preset, y.Preset);
        ASSERT_EQ(x.numLayers(), y.numLayers());
        for (int l = 0; l < x.numLayers(); ++l) {
            const RPresetLayersData &p = x.Layers[l], &q = y.Layers[l];
            EXPECT_EQ(p.Gens, q.Gens) << "layer " << l;
            EXPECT_EQ(p.Mods, q.Mods) << "layer " << l;
            EXPECT_EQ(p.numMods, q.numMods) << "layer " << l;
            EXPECT_EQ(p.numGens, q.numGens) << "layer " << l;
            EXPECT_EQ(p.LayerCount, q.LayerCount);
            EXPECT_EQ(p.KeyLo, q.KeyLo);
            EXPECT_EQ(p.KeyHi, q.KeyHi);
            EXPECT_EQ(p.VelLo, q.VelLo);
            EXPECT_EQ(p.VelHi, q.VelHi);
            // A layer without instrument, such as the global one, counts as -1 and matches only
            // another without.
            EXPECT_EQ(p.Inst ? int{p.Inst->IIndx} : -1, q.Inst ? int{q.Inst->IIndx} : -1);
        }
    }
}

} // namespace tv::test
