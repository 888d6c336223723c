/*
 * Builds the record tables of a SoundFont from the bank's objects and turns single records into
 * bytes. The preset and instrument builders work alike: each header notes where its zones start,
 * each zone notes where its generators and modulators start, and a terminal record closes every
 * table. References are written as list positions held in the objects, so those must be current:
 * CheckInstIndexes has to run before the presets are built, and CreateSHDR, which numbers the
 * samples, before the instruments.
 */
#include "banks/sf2_writer_chunks.h"

#include "banks/modulator_queries.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <cstring>
#include <new>

namespace tv {

namespace {

// Generator, bag and modulator indexes are 16-bit in the file.
constexpr size_t kRecordLimit = 65536;

// A zone as the chunk builder sees it: generator slots, modulators and the object it plays.
template <class Zone> bool IsEmptyZone(const Zone& z) {
    return CountSetGens(z.Gens) == 0 && z.Mods.empty();
}

// Generators of a zone in file order: key range, velocity range, the others ascending, and
// last the instrument or sample reference (refGen) when refIndex is given.
uint16_t AppendZoneGens(std::vector<sfGenList>& gens, TGenSlots& slots, int refGen,
                        const int* refIndex) {
    const size_t before = gens.size();
    auto add = [&](int n) { gens.push_back({static_cast<uint16_t>(n), slots[n].Amount}); };
    // The format wants the key range first, a velocity range with only the key range before it,
    // and the reference last, since readers ignore what follows the reference in a zone.
    if (slots[gen::keyRange].Set) add(gen::keyRange);
    if (slots[gen::velRange].Set) add(gen::velRange);
    for (int n = 0; n < kNumGenerators; ++n) {
        // Reference slots are passed over even when set. A layer with key range, pan and
        // instrument set but no Inst therefore writes two records, not three.
        if (n == gen::keyRange || n == gen::velRange || n == gen::instrument ||
            n == gen::sampleID || !slots[n].Set)
            continue;
        add(n);
    }
    if (refIndex) {
        // This updates the bank's own slot as well as the file. An index above 32767 keeps its 16
        // bits but looks negative: 40000 is held as -25536 and is written out as 40000 again.
        slots[refGen].Set = 1;
        slots[refGen].Amount = static_cast<int16_t>(*refIndex);
        add(refGen);
    }
    return static_cast<uint16_t>(gens.size() - before);
}

void AppendZoneMods(std::vector<sfModList>& mods, const TCCModulatorArray& zoneMods) {
    for (const TCCModulator& m : zoneMods) {
        sfModList rec;
        GetSfMod(rec, m);
        // Set after GetSfMod, so the stored transform is 0, linear in the format, whatever
        // GetSfMod put there.
        rec.sfModTransOper = 0;
        mods.push_back(rec);
    }
}

// The generator limit with its box; bags and modulators beyond the 16-bit indexes are logged.
bool WithinLimits(const char* what, size_t gens, size_t bags, size_t mods) {
    // Generators and modulators are counted with their terminal record, bags without it. The
    // terminal index can then reach at most 65535 for bags and 65534 for the others, which fits 16
    // bits.
    if (gens >= kRecordLimit) {
        MessageDlg(Format("The number of %s Generators, %d, is too big (limit is 65535).\n"
                          "The file cannot be saved.",
                          what, static_cast<int>(gens)),
                   DlgType::Error, mbOK);
        return false;
    }
    if (bags >= kRecordLimit || mods >= kRecordLimit) {
        ods("Save: too many %s zones (%d) or modulators (%d)", what, static_cast<int>(bags),
            static_cast<int>(mods));
        return false;
    }
    return true;
}

void PutName(char (&field)[20], const std::string& name) {
    Str30Copy(field, name);
}

} // namespace

// Layers hold their instrument by pointer, so renumbering breaks no link. If the middle one of
// three instruments was deleted, the last goes from 2 to 1. Nothing is written when all numbers
// already match.
void CheckInstIndexes(TSf2Riff& bank) {
    bool differs = false;
    for (size_t i = 0; i < bank.AllInsts.size(); ++i)
        if (bank.AllInsts[i]->IIndx != static_cast<uint16_t>(i)) differs = true;
    if (!differs) return;
    for (size_t i = 0; i < bank.AllInsts.size(); ++i)
        bank.AllInsts[i]->IIndx = static_cast<uint16_t>(i);
}

bool Create_PHDR1_PBAG1_PGEN1(TSf2Riff& bank, TPdtaChunks& c) {
    c.PHDR.clear();
    c.RawPbag.clear();
    c.RawPmod.clear();
    c.RawPgen.clear();
    for (auto& preset : bank.AllPresets) {
        sfPresetHeader h;
        PutName(h.achPresetName, preset->PresetName);
        h.wPreset = preset->Preset;
        h.wBank = preset->Bank;
        // Taken before this preset's zones are added, so it is the index of its first zone.
        // Presets with 2 and 3 written layers get 0 and 2, and the terminal record gets 5.
        h.wPresetBagNdx = static_cast<uint16_t>(c.RawPbag.size());
        c.PHDR.push_back(h);
        preset->PChanged = false;
        for (int l = 0; l < preset->numLayers(); ++l) {
            RPresetLayersData& layer = preset->Layers[l];
            layer.numGens = CountSetGens(layer.Gens);
            // The first zone is the place for settings shared by the whole preset. With nothing in
            // it, it can go; later layers are written even when empty.
            if (l == 0 && IsEmptyZone(layer)) continue;
            c.RawPbag.push_back(
                {static_cast<uint16_t>(c.RawPgen.size()), static_cast<uint16_t>(c.RawPmod.size())});
            int instIndex = layer.Inst ? layer.Inst->IIndx : 0;
            // The index is passed on only when the layer has an instrument and its slot is set, so
            // the 0 used for a missing instrument never reaches the file.
            const bool withInst = layer.Inst && layer.Gens[gen::instrument].Set;
            // Replaces the earlier count with the number of records really written, which can
            // differ because of the reference.
            layer.numGens = AppendZoneGens(c.RawPgen, layer.Gens, gen::instrument,
                                           withInst ? &instIndex : nullptr);
            layer.numMods = static_cast<uint16_t>(layer.Mods.size());
            AppendZoneMods(c.RawPmod, layer.Mods);
        }
    }
    sfPresetHeader eop;
    PutName(eop.achPresetName, "EOP");
    eop.wPreset = 255;
    eop.wBank = 255;
    eop.wPresetBagNdx = static_cast<uint16_t>(c.RawPbag.size());
    // Read before the terminal bag is added, as WithinLimits expects.
    const size_t bags = c.RawPbag.size();
    c.PHDR.push_back(eop);
    c.RawPbag.push_back(
        {static_cast<uint16_t>(c.RawPgen.size()), static_cast<uint16_t>(c.RawPmod.size())});
    // The terminal bag points at these blank records, which gives the last layer an end for its
    // ranges.
    c.RawPgen.push_back({});
    c.RawPmod.push_back({});
    // The indexes above were cut to 16 bits unchecked. When this returns false they may have
    // wrapped, and the tables must not be written.
    return WithinLimits("Preset", c.RawPgen.size(), bags, c.RawPmod.size());
}

bool Create_INST1_IBAG1_IGEN1(TSf2Riff& bank, TPdtaChunks& c) {
    CheckInstIndexes(bank);
    c.RawInst.clear();
    c.RawIbag.clear();
    c.RawImod.clear();
    c.RawIgen.clear();
    for (auto& inst : bank.AllInsts) {
        sfInst h;
        PutName(h.achInstName, inst->IName);
        h.wInstBagNdx = static_cast<uint16_t>(c.RawIbag.size());
        c.RawInst.push_back(h);
        inst->IChanged = false;
        for (int s = 0; s < inst->numSplits(); ++s) {
            RInstGenList& split = inst->SplitIGENs[s];
            split.numGens = CountSetGens(split.Gens);
            if (s == 0 && IsEmptyZone(split)) continue;
            c.RawIbag.push_back(
                {static_cast<uint16_t>(c.RawIgen.size()), static_cast<uint16_t>(c.RawImod.size())});
            // Relies on the numbers CreateSHDR gives the samples; a stale Indx would make the
            // split play another sample.
            int sampleIndex = split.Sample ? split.Sample->Indx : 0;
            // Unlike a layer, a split with a sample gets its reference whether or not the slot was
            // set before.
            split.numGens = AppendZoneGens(c.RawIgen, split.Gens, gen::sampleID,
                                           split.Sample ? &sampleIndex : nullptr);
            split.numMods = static_cast<uint16_t>(split.Mods.size());
            AppendZoneMods(c.RawImod, split.Mods);
        }
    }
    sfInst eoi;
    PutName(eoi.achInstName, "EOI");
    eoi.wInstBagNdx = static_cast<uint16_t>(c.RawIbag.size());
    const size_t bags = c.RawIbag.size();
    c.RawInst.push_back(eoi);
    c.RawIbag.push_back(
        {static_cast<uint16_t>(c.RawIgen.size()), static_cast<uint16_t>(c.RawImod.size())});
    c.RawIgen.push_back({});
    c.RawImod.push_back({});
    return WithinLimits("Instrument", c.RawIgen.size(), bags, c.RawImod.size());
}

// Decides which samples take up room in the sample data. Code that writes the points has to leave
// out the same samples, or each later start position would be off.
bool HasWrittenData(const RSampleData& s) {
    return s.SampleType < smpl::RomFirst && s.NumSamples > 0;
}

// Returns the size in bytes of the 16-bit sample data, two per point. Samples of 100 and 50 points
// start at 0 and 132, with 32 points after each, so p ends at 214 and the result is 428. A result
// of 0 means either that no sample has data to write or that memory ran out.
uint64_t CreateSHDR(TSf2Riff& bank, std::vector<sfSample>& shdr) {
    try {
        shdr.clear();
        shdr.reserve(bank.AllSamples.size() + 1);
        // All samples are numbered before the first header is built, because SampleLink may point
        // at a sample further down the list.
        for (size_t i = 0; i < bank.AllSamples.size(); ++i)
            bank.AllSamples[i]->Indx = static_cast<uint16_t>(i);
        uint64_t p = 0;
        for (const auto& s : bank.AllSamples) {
            sfSample h;
            std::string name = s->SName;
            // The prefix is removed from a copy, so the bank keeps its name; the text is 6
            // characters long.
            if (s->SampleType >= smpl::RomFirst && name.starts_with("!ROM: ")) name.erase(0, 6);
            PutName(h.achSampleName, name);
            h.byOriginalKey = s->OriginalKey;
            h.dwSampleRate = s->SampleRate;
            h.chCorrection = s->Correction;
            h.wSampleLink = s->SampleLink ? s->SampleLink->Indx : 0;
            h.sfSampleType = s->SampleType;
            // Positions beyond 32 bits make the file too big; the caller refuses it.
            const uint32_t start = static_cast<uint32_t>(p);
            h.dwStart = start;
            h.dwEnd = start + s->NumSamples;
            // Loop points are relative to the sample in the bank but absolute in the file: a loop
            // from 10 to 40 in a sample starting at 132 is stored as 142 to 172.
            h.dwStartloop = start + s->Startloop;
            h.dwEndloop = start + s->Endloop;
            shdr.push_back(h);
            // ROM samples have no data here: the next sample starts at the same point.
            if (HasWrittenData(*s)) p += uint64_t{s->NumSamples} + 32;
        }
        sfSample eos;
        PutName(eos.achSampleName, "EOS");
        shdr.push_back(eos);
        return 2 * p;
    } catch (const std::bad_alloc&) {
        ods("CreateSHDR exception");
        return 0;
    }
}

// Low byte first on any host: 0x1234 is stored as 34 12.
void AppendU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void AppendU32(std::string& out, uint32_t v) {
    AppendU16(out, static_cast<uint16_t>(v & 0xFFFF));
    AppendU16(out, static_cast<uint16_t>(v >> 16));
}

void AppendRecord(std::string& out, const sfPresetHeader& r) {
    // With the length given, zero bytes in the name are copied too. Without it the copy would stop
    // at the first zero and shift the fields behind it. The fields must follow in the order and
    // widths that Decode reads, 38 bytes in all.
    out.append(r.achPresetName, 20);
    AppendU16(out, r.wPreset);
    AppendU16(out, r.wBank);
    AppendU16(out, r.wPresetBagNdx);
    AppendU32(out, r.dwLibrary);
    AppendU32(out, r.dwGenre);
    AppendU32(out, r.dwMorphology);
}

void AppendRecord(std::string& out, const sfPresetBag& r) {
    AppendU16(out, r.wGenNdx);
    AppendU16(out, r.wModNdx);
}

void AppendRecord(std::string& out, const sfInstBag& r) {
    AppendU16(out, r.wInstGenNdx);
    AppendU16(out, r.wInstModNdx);
}

// Serves presets and instruments alike, since sfInstModList is the same type.
void AppendRecord(std::string& out, const sfModList& r) {
    AppendU16(out, r.sfModSrcOper);
    AppendU16(out, r.sfModDestOper);
    AppendU16(out, static_cast<uint16_t>(r.modAmount));
    AppendU16(out, r.sfModAmtSrcOper);
    AppendU16(out, r.sfModTransOper);
}

void AppendRecord(std::string& out, const sfGenList& r) {
    AppendU16(out, r.sfGenOper);
    // The cast keeps the bits, so -100 goes out as 9C FF and comes back as -100 through S16.
    AppendU16(out, static_cast<uint16_t>(r.genAmount));
}

void AppendRecord(std::string& out, const sfInst& r) {
    out.append(r.achInstName, 20);
    AppendU16(out, r.wInstBagNdx);
}

void AppendRecord(std::string& out, const sfSample& r) {
    out.append(r.achSampleName, 20);
    AppendU32(out, r.dwStart);
    AppendU32(out, r.dwEnd);
    AppendU32(out, r.dwStartloop);
    AppendU32(out, r.dwEndloop);
    AppendU32(out, r.dwSampleRate);
    // Key and correction take one byte each, at offsets 40 and 41, which puts the link at 42 where
    // sfSample::Decode looks for it.
    out.push_back(static_cast<char>(r.byOriginalKey));
    out.push_back(static_cast<char>(r.chCorrection));
    AppendU16(out, r.wSampleLink);
    AppendU16(out, r.sfSampleType);
}

} // namespace tv
