/*
 * Prints a loaded bank, one preset or one sample's values as lines of text on the caller's stream.
 * WriteBankText walks the preset, instrument and sample lists in stored order and names objects by
 * index and name instead of by address, so equal content gives equal text in separate runs.
 * WritePresetText goes zone by zone and asks the modulator queries for the lists that apply there.
 * The helpers that format generators, modulators, dimensions and sample references keep no state
 * between calls.
 */
#include "tests/banks/tools/bank_text.h"

#include "banks/gig_dimensions.h"
#include "banks/modulator_queries.h"
#include "banks/sample_data.h"
#include "platform/format.h"

namespace tv {

namespace {

// Each entry brings its own leading space, so callers put the result directly behind "gens" and an
// empty set adds nothing. Generators come out in ascending number, whatever order they were set
// in.
std::string Gens(const TGenSlots& gens) {
    std::string text;
    for (int g = 0; g < kNumGenerators; ++g) {
        // The Set flag decides, not the amount: a generator set to 0 is printed as "=0", which
        // keeps it apart from one that is absent.
        if (!gens[g].Set) continue;
        // The two range generators pack a low and a high bound into the 16-bit amount. A key range
        // of 36 to 60 therefore prints as "=36-60" instead of as one meaningless number.
        const int16_t a = gens[g].Amount;
        if (g == gen::keyRange || g == gen::velRange)
            text += Format(" %d=%u-%u", g, RangeLo(a), RangeHi(a));
        else
            text += Format(" %d=%d", g, a);
    }
    return text;
}

void Mods(std::ostream& out, const TCCModulatorArray& mods) {
    for (const TCCModulator& m : mods)
        out << Format("      mod src %u curve %u amtsrc %u curve %u -> %u amount %d\n", m.Source1,
                      m.Curve1, m.Source2, m.Curve2, m.GenOp, m.Amount);
}

// The used GigaSampler dimension slots of a split, one line each.
void Dims(std::ostream& out, const TGigaDimData (&dims)[8]) {
    // The slot number is printed as it stands, so gaps stay visible: with slots 0 and 2 in use the
    // lines read "dim 0" and "dim 2".
    for (int s = 0; s < 8; ++s) {
        const TGigaDimData& d = dims[s];
        if (d.dimtype == 0) continue;
        out << Format("      dim %d \"%s\" zones %u bitzones %u level %u range %u-%u\n", s,
                      GetDimensionString(d.dimtype).c_str(), d.zones, d.bitzones, d.level, d.lo,
                      d.hi);
    }
}

// The size goes out first, so an empty list still leaves a line such as "velocity 0" and the three
// lists of a split stay aligned between dumps.
void ModList(std::ostream& out, const char* title, const TPCCModulatorArray& list) {
    out << "      " << title << " " << list.size() << "\n";
    for (const TCCModulator* m : list)
        out << Format("        mod src %u curve %u amtsrc %u curve %u -> %u amount %d\n",
                      m->Source1, m->Curve1, m->Source2, m->Curve2, m->GenOp, m->Amount);
}

std::string SampleRef(const RSampleData* s) {
    return s ? Format("%u \"%s\"", s->Indx, s->SName.c_str()) : std::string("-");
}

} // namespace

// Entries of the three lists are dereferenced without a null test, so the lists must hold no empty
// slots when this is called.
void WriteBankText(std::ostream& out, const TSf2Riff& bank) {
    out << Format("version %u.%u\n", bank.ifil.wMajor, bank.ifil.wMinor);
    out << Format("rom version %u.%u\n", bank.iver.wMajor, bank.iver.wMinor);
    // The pairs point at the bank's own strings, so no text is copied. The texts go out unescaped,
    // and an empty one still gets its line with "".
    const std::pair<const char*, const std::string*> texts[] = {
        {"INAM", &bank.INAM}, {"ISNG", &bank.ISNG}, {"IROM", &bank.IROM},
        {"ICRD", &bank.ICRD}, {"IENG", &bank.IENG}, {"IPRD", &bank.IPRD},
        {"ICOP", &bank.ICOP}, {"ICMT", &bank.ICMT}, {"ISFT", &bank.ISFT}};
    for (const auto& [id, text] : texts)
        out << id << " \"" << *text << "\"\n";

    out << "presets " << bank.AllPresets.size() << "\n";
    for (size_t p = 0; p < bank.AllPresets.size(); ++p) {
        const RPresetData& preset = *bank.AllPresets[p];
        out << Format("preset %zu \"%s\" bank %u program %u layers %d\n", p,
                      preset.PresetName.c_str(), preset.Bank, preset.Preset, preset.numLayers());
        if (preset.hasGigaDims)
            out << Format("  dimensions has %u use %u keyboard %u-%u now %u\n", preset.hasGigaDims,
                          preset.useGigaDims, preset.DimKeyboard_lo, preset.DimKeyboard_hi,
                          preset.DimKeyboard_now.load());
        // Counting starts at 0, so the global layer is part of this dump, unlike in
        // WritePresetText.
        for (int l = 0; l < preset.numLayers(); ++l) {
            const RPresetLayersData& layer = preset.Layers[l];
            // The c_str() pointers refer to temporary strings that live until the end of this
            // whole statement. Storing one in a variable first would leave it dangling.
            out << Format(
                "  layer %d inst %s count %u keys %u-%u vel %u-%u gens %u:%s mods %u\n", l,
                layer.Inst
                    ? Format("%u \"%s\"", layer.Inst->IIndx, layer.Inst->IName.c_str()).c_str()
                    : "-",
                layer.LayerCount, layer.KeyLo, layer.KeyHi, layer.VelLo, layer.VelHi, layer.numGens,
                Gens(layer.Gens).c_str(), layer.numMods);
            Mods(out, layer.Mods);
        }
    }

    out << "instruments " << bank.AllInsts.size() << "\n";
    for (const auto& inst : bank.AllInsts) {
        out << Format("instrument %u \"%s\" splits %d\n", inst->IIndx, inst->IName.c_str(),
                      inst->numSplits());
        for (int s = 0; s < inst->numSplits(); ++s) {
            const RInstGenList& split = inst->SplitIGENs[s];
            out << Format("  split %d sample %s linked %s skip %u gens %u:%s mods %u\n", s,
                          SampleRef(split.Sample).c_str(), SampleRef(split.LinkedSample).c_str(),
                          split.Skip.load(), split.numGens, Gens(split.Gens).c_str(),
                          split.numMods);
            Mods(out, split.Mods);
            Dims(out, split.GigaDims);
        }
    }

    // Sample lines carry header fields alone. A changed wave value does not show here;
    // WriteWaveText prints those.
    out << "samples " << bank.AllSamples.size() << "\n";
    for (const auto& s : bank.AllSamples)
        out << Format("sample %u \"%s\" start %u length %u loop %u-%u rate %u key %u corr %d "
                      "type %u link %s\n",
                      s->Indx, s->SName.c_str(), s->FileOfs, s->NumSamples, s->Startloop,
                      s->Endloop, s->SampleRate, s->OriginalKey, s->Correction, s->SampleType,
                      s->SampleLink ? Format("%u", s->SampleLink->Indx).c_str() : "-");
}

} // namespace tv

namespace tv {

// Layer 0 and split 0 are treated as the global zones: they get no line of their own but are
// handed to the modulator queries. A preset with a single layer thus prints just its heading.
void WritePresetText(std::ostream& out, const RPresetData& preset) {
    out << Format("preset %u:%u \"%s\" layers %d\n", preset.Bank, preset.Preset,
                  preset.PresetName.c_str(), preset.numLayers());
    // One list object serves every query below, so each result is printed before the next query
    // receives the list.
    TPCCModulatorArray list;
    const RPresetLayersData* globalLayer = preset.Layers.empty() ? nullptr : &preset.Layers[0];
    for (int l = 1; l < preset.numLayers(); ++l) {
        const RPresetLayersData& layer = preset.Layers[l];
        out << Format("  layer %d keys %u-%u vel %u-%u gens%s\n", l, layer.KeyLo, layer.KeyHi,
                      layer.VelLo, layer.VelHi, Gens(layer.Gens).c_str());
        if (!layer.Inst) continue;
        const RInstData& inst = *layer.Inst;
        out << Format("    instrument %u \"%s\" splits %d\n", inst.IIndx, inst.IName.c_str(),
                      inst.numSplits());
        const RInstGenList* globalSplit = inst.SplitIGENs.empty() ? nullptr : &inst.SplitIGENs[0];
        for (int s = 1; s < inst.numSplits(); ++s) {
            const RInstGenList& split = inst.SplitIGENs[s];
            out << Format("    split %d sample %s skip %u gens%s\n", s,
                          SampleRef(split.Sample).c_str(), split.Skip.load(),
                          Gens(split.Gens).c_str());
            // The preset list depends on the layer and the global layer, not on the split. It is
            // repeated so that each split's block is complete in itself.
            GetPresetModulators(layer, list, globalLayer);
            ModList(out, "preset", list);
            GetVelocityModulators(split, list, globalSplit);
            ModList(out, "velocity", list);
            GetControllerModulators(split, list, globalSplit);
            ModList(out, "controller", list);
        }
    }
}

// Both failure checks come before the first write, so a false result leaves the stream untouched.
// The bank is not const because the values may have to be loaded before Wave() has something to
// return.
bool WriteWaveText(std::ostream& out, TSf2Riff& bank, RSampleData& sample) {
    if (!bank.GetRSampleDataWav(&sample) || !sample.Wave()) return false;
    const TWaveArr& wave = *sample.Wave();
    out << Format("sample %u \"%s\" values %zu\n", sample.Indx, sample.SName.c_str(), wave.size());
    // A line ends after indexes 15, 31 and so on, and after the last value: 20 values give a line
    // of 16 and a line of 4. With no values the heading stands alone.
    for (size_t i = 0; i < wave.size(); ++i)
        out << wave[i] << ((i % 16 == 15 || i + 1 == wave.size()) ? "\n" : " ");
    return true;
}

} // namespace tv
