// BuildPresets: turns the raw "pdta" records of one read into sample, instrument and preset
// objects. Every index taken from the file is checked against the array it names.
#include "banks/sf2_reader.h"
#include "banks/sf2_zones.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <exception>

namespace tv {

namespace {

// A half-open range [first, first + count) of records.
struct Range {
    size_t first = 0;
    size_t count = 0;
};

// The generator records of bag b; the bags of a zone always have a next bag.
Range InstGenRange(const TSf2RawData& raw, size_t b) {
    const long gens = static_cast<long>(raw.RawIgen.size());
    const long first = raw.RawIbag[b].wInstGenNdx;
    const long next = raw.RawIbag[b + 1].wInstGenNdx;
    long k = next - first;
    // Indexes that run backwards, or a span of 65535 records or more, give the zone no generators.
    if (k < 0 || k >= 65535) k = 0;
    // When next lies beyond the last record the count is taken from the array's size instead, and
    // not below 0, so the range is either empty or inside RawIgen.
    if (next > gens - 1) k = std::max(0L, gens - first - 2);
    return {static_cast<size_t>(first), static_cast<size_t>(k)};
}

// Cuts a range to the records that exist: with 10 records, first 8 and next 15 leave 2. An empty
// result starts at 0, so that adding first to a data pointer stays within the array. Preset
// generators use it too.
Range ModRange(long first, long next, size_t size) {
    long count = next - first;
    if (count <= 0 || first >= static_cast<long>(size)) return {};
    count = std::min(count, static_cast<long>(size) - first);
    return {static_cast<size_t>(first), static_cast<size_t>(count)};
}

// Valid files give every zone bags, generators and modulators of its own. A damaged file whose
// index ranges overlap could make every zone read all records again; these limits keep the
// work and memory of one build in proportion to the file.
struct RecordBudget {
    // What is left for the remaining zones of one build; it starts at the array sizes and only
    // goes down.
    size_t zones, gens, mods;

    // Grants what is left at most: with 5 left, a wish for 8 gets 5 and the next one gets 0.
    static size_t Take(size_t& left, size_t want) {
        const size_t n = std::min(left, want);
        left -= n;
        return n;
    }
    // Applies the same limit without spending it, so the test for a global zone sees just the
    // records that TakeGens then hands to that zone.
    Range PeekGens(Range r) const { return {r.first, std::min(r.count, gens)}; }
    Range TakeGens(Range r) { return {r.first, Take(gens, r.count)}; }
    Range TakeMods(Range r) { return {r.first, Take(mods, r.count)}; }
};

// Number of zones starting at bag firstBag for which the bag after each exists.
size_t ZoneCount(long wanted, size_t firstBag, size_t bags) {
    // The test for no bags must come before bags - 1, which would wrap. With 5 bags and firstBag 3
    // one zone is possible, because zone 3 ends where bag 4 begins.
    if (wanted <= 0 || bags == 0 || firstBag >= bags - 1) return 0;
    return std::min(static_cast<size_t>(wanted), bags - 1 - firstBag);
}

// Expects an empty AllSamples: record i becomes sample i, and links and generators in the file
// refer to samples by that number.
void GetSampleData(TSf2Riff& bank, TSf2RawData& raw) {
    if (raw.RawShdr.empty()) return;
    // The last header only ends the list and is not a sample. The cap keeps every index within 16
    // bits.
    const size_t count = std::min<size_t>(raw.RawShdr.size() - 1, 65535);
    const bool relativeLoops = bank.FileType == ftype::Dls || bank.FileType == ftype::Gig;
    bool romWarned = false;
    bank.AllSamples.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const sfSample& r = raw.RawShdr[i];
        auto s = std::make_unique<RSampleData>();
        s->Indx = static_cast<uint16_t>(i);
        s->SampleType = r.sfSampleType;
        // A reversed range gives length 0 instead of wrapping to a huge one.
        s->NumSamples = r.dwEnd >= r.dwStart ? r.dwEnd - r.dwStart : 0;
        s->SName = NameFromField(r.achSampleName);
        if (r.sfSampleType >= smpl::RomFirst) {
            if (bank.RomAlarm && !romWarned) {
                MessageDlg(Format("The SoundFont \"%s\" contains ROM samples and will not "
                                  "perform as expected.",
                                  bank.FileName.c_str()),
                           DlgType::Warning, mbOK);
                romWarned = true;
            }
            // The prefix is added once only, so a name that already carries it does not grow.
            if (s->SName.find("!ROM: ") == std::string::npos) s->SName = "!ROM: " + s->SName;
            // A ROM sample keeps its slot so that later indexes still match, but it gets no
            // position, loop or rate.
            bank.AllSamples.push_back(std::move(s));
            continue;
        }
        s->FileOfs = r.dwStart;
        if (relativeLoops) {
            // For these two types the loop points already count from the start of the sample.
            s->Startloop = r.dwStartloop;
            s->Endloop = r.dwEndloop;
        } else {
            // A loop point outside the sample drops the loop.
            if (r.dwStartloop >= r.dwStart && r.dwStartloop <= r.dwEnd && r.dwEndloop > r.dwStart &&
                r.dwEndloop <= r.dwEnd) {
                // A sample from 1000 to 5000 with a loop from 1500 to 4000 gets 500 and 3000.
                s->Startloop = r.dwStartloop - r.dwStart;
                s->Endloop = r.dwEndloop - r.dwStart;
                if (s->Endloop < s->Startloop) s->Startloop = s->Endloop = 0;
            }
        }
        s->SampleRate = r.dwSampleRate;
        s->OriginalKey = r.byOriginalKey;
        s->Correction = r.chCorrection;
        bank.AllSamples.push_back(std::move(s));
    }
    // Links need a second pass, since a sample may name a partner that comes later in the list.
    for (size_t i = 0; i < count; ++i) {
        RSampleData& s = *bank.AllSamples[i];
        if (s.SampleType != smpl::Right && s.SampleType != smpl::Left) continue;
        const uint16_t link = raw.RawShdr[i].wSampleLink;
        // A partner index outside the list turns the channel into a mono sample instead of leaving
        // a stereo one without a link.
        if (link >= count)
            s.SampleType = smpl::Mono;
        else
            s.SampleLink = bank.AllSamples[link].get();
    }
    raw.RawShdr.clear();
}

// Fills one split from its generator records; returns how many records were dropped.
int FillSplitGens(TSf2Riff& bank, const TSf2RawData& raw, Range gens, RInstGenList& split,
                  const std::string& instName, size_t splitIndex) {
    int dropped = 0;
    for (size_t g = gens.first; g < gens.first + gens.count; ++g) {
        const int num = raw.RawIgen[g].sfGenOper;
        int16_t amount = raw.RawIgen[g].genAmount;
        if (num >= kNumGenerators) {
            ++dropped;
            continue;
        }
        // A loop offset of 0 moves nothing, so its slot stays unset.
        if ((num == gen::startloopAddrsOffset || num == gen::endloopAddrsOffset ||
             num == gen::startloopAddrsCoarseOffset || num == gen::endloopAddrsCoarseOffset) &&
            amount == 0) {
            ++dropped;
            continue;
        }
        if (num == gen::velRange) {
            // The upper end is limited to 127 before the test, so 0 to 200 also counts as the full
            // range, which restricts nothing and is dropped.
            uint8_t lo = RangeLo(amount), hi = std::min<uint8_t>(RangeHi(amount), 127);
            if (lo == 0 && hi == 127) {
                ++dropped;
                continue;
            }
            amount = MakeRange(lo, hi);
        }
        if (num == gen::sampleID) {
            // The amount is signed in the record but the index is not: -1 means 65535. If no valid
            // index follows, Sample stays null and GetInstruments marks the split to be skipped.
            const uint16_t index = static_cast<uint16_t>(amount);
            if (index >= bank.AllSamples.size()) {
                ods("Missing sample: %s split %d", instName.c_str(), static_cast<int>(splitIndex));
                ++dropped;
                continue;
            }
            split.Sample = bank.AllSamples[index].get();
        }
        if (IsTimeOrFrequencyGen(num)) amount = RoundTimeOrFrequency(num, amount);
        // The later of two records with the same number wins. Counting the overwritten one as
        // dropped makes numGens the number of set slots: 6 records with one repeat and one zero
        // loop offset give 4.
        if (split.Gens[num].Set) ++dropped;
        split.Gens[num] = {amount, 1};
    }
    return dropped;
}

bool BagHasGen(const std::vector<sfGenList>& gens, Range range, int num) {
    for (size_t g = range.first; g < range.first + range.count; ++g)
        if (gens[g].sfGenOper == num) return true;
    return false;
}

void GetInstruments(TSf2Riff& bank, const TSf2RawData& raw) {
    // The last record only marks the end. BuildPresets returns early for an empty list, so the
    // subtraction cannot wrap.
    const size_t count = raw.RawInst.size() - 1;
    const size_t bags = raw.RawIbag.size();
    RecordBudget budget{bags ? bags - 1 : 0, raw.RawIgen.size(), raw.RawImod.size()};
    bank.AllInsts.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        try {
            auto inst = std::make_unique<RInstData>();
            inst->Sf2 = &bank;
            inst->IIndx = static_cast<uint16_t>(i);
            inst->IName = NameFromField(raw.RawInst[i].achInstName);
            const size_t firstBag = raw.RawInst[i].wInstBagNdx;
            const long wanted =
                static_cast<long>(raw.RawInst[i + 1].wInstBagNdx) - static_cast<long>(firstBag);
            const size_t zones =
                RecordBudget::Take(budget.zones, ZoneCount(wanted, firstBag, bags));
            // A first zone without a sample generator is the global one. Otherwise an empty split
            // is put in front, so split 0 is the global split even in an instrument without zones.
            const bool firstGlobal =
                zones > 0 && !BagHasGen(raw.RawIgen, budget.PeekGens(InstGenRange(raw, firstBag)),
                                        gen::sampleID);
            inst->SplitIGENs.reserve(zones + 1);
            if (!firstGlobal) inst->SplitIGENs.emplace_back();
            for (size_t z = 0; z < zones; ++z) {
                const size_t b = firstBag + z;
                const size_t splitIndex = inst->SplitIGENs.size();
                RInstGenList& split = inst->SplitIGENs.emplace_back();
                const Range gens = budget.TakeGens(InstGenRange(raw, b));
                const int dropped = FillSplitGens(bank, raw, gens, split, inst->IName, splitIndex);
                split.numGens = static_cast<uint16_t>(static_cast<int>(gens.count) - dropped);
                // The split is marked rather than removed, so the numbering of the others is kept;
                // the global split needs no sample.
                if (splitIndex > 0 && !split.Sample) {
                    ods("iSampleData=nil");
                    split.Skip = 1;
                }
                const Range mods =
                    budget.TakeMods(ModRange(raw.RawIbag[b].wInstModNdx,
                                             raw.RawIbag[b + 1].wInstModNdx, raw.RawImod.size()));
                split.Mods = BuildZoneMods(raw.RawImod.data() + mods.first, mods.count);
                split.numMods = static_cast<uint16_t>(split.Mods.size());
            }
            bank.AllInsts.push_back(std::move(inst));
        } catch (const std::exception& e) {
            ods("Instrument %d: %s", static_cast<int>(i), e.what());
            // A failure drops the unfinished instrument and ends the loop, keeping those before
            // it. Going on would shift later instruments away from the indexes the presets use.
            break;
        }
    }
}

void GetPresets(TSf2Riff& bank, const TSf2RawData& raw) {
    if (bank.PHDR.empty()) return;
    const size_t count = bank.PHDR.size() - 1;
    const size_t bags = raw.RawPbag.size();
    RecordBudget budget{bags ? bags - 1 : 0, raw.RawPgen.size(), raw.RawPmod.size()};
    for (size_t p = 0; p < count; ++p) {
        sfPresetHeader& h = bank.PHDR[p];
        // Large bank numbers are brought down before they are narrowed to 8 bits: 1024 becomes 8.
        if (h.wBank >= 256) h.wBank >>= 7;
        auto preset = std::make_unique<RPresetData>();
        preset->Sf2 = &bank;
        preset->Preset = static_cast<uint8_t>(h.wPreset & 0xFF);
        preset->Bank = static_cast<uint8_t>(h.wBank);
        preset->PresetName = NameFromField(h.achPresetName);
        const long wanted =
            static_cast<long>(bank.PHDR[p + 1].wPresetBagNdx) - static_cast<long>(h.wPresetBagNdx);
        // Only a preset whose own indexes give it no layers is left out. One whose first bag lies
        // outside the array is kept with just an empty global layer.
        if (wanted <= 0) {
            ods("Preset %s has no layers!", preset->PresetName.c_str());
            continue;
        }
        const size_t firstBag = h.wPresetBagNdx;
        const size_t zones = RecordBudget::Take(budget.zones, ZoneCount(wanted, firstBag, bags));
        auto genRange = [&](size_t b) {
            return ModRange(raw.RawPbag[b].wGenNdx, raw.RawPbag[b + 1].wGenNdx, raw.RawPgen.size());
        };
        const bool firstGlobal =
            zones > 0 &&
            !BagHasGen(raw.RawPgen, budget.PeekGens(genRange(firstBag)), gen::instrument);
        preset->Layers.reserve(zones + 1);
        if (!firstGlobal) preset->Layers.emplace_back();
        for (size_t z = 0; z < zones; ++z) {
            const size_t b = firstBag + z;
            // The list is empty here only for a first zone that is global; otherwise an empty
            // global layer was put in before the loop.
            const bool global = preset->Layers.empty();
            RPresetLayersData& layer = preset->Layers.emplace_back();
            const Range gens = budget.TakeGens(genRange(b));
            for (size_t g = gens.first; g < gens.first + gens.count; ++g) {
                const int num = raw.RawPgen[g].sfGenOper;
                if (num < kNumGenerators) layer.Gens[num] = {raw.RawPgen[g].genAmount, 1};
            }
            const Range mods = budget.TakeMods(
                ModRange(raw.RawPbag[b].wModNdx, raw.RawPbag[b + 1].wModNdx, raw.RawPmod.size()));
            layer.Mods = BuildZoneMods(raw.RawPmod.data() + mods.first, mods.count);
            layer.numMods = static_cast<uint16_t>(layer.Mods.size());
            CopyLayerRanges(layer);
            TGenSlot& instGen = layer.Gens[gen::instrument];
            const uint16_t instIndex = static_cast<uint16_t>(instGen.Amount);
            if (!global && instGen.Set && instIndex < bank.AllInsts.size())
                layer.Inst = bank.AllInsts[instIndex].get();
            else
                instGen.Set = 0;
            layer.numGens = CountSetGens(layer.Gens);
        }
        RemoveDuplicatelayers(*preset);
        bank.AllPresets.push_back(std::move(preset));
    }
}

} // namespace

// The order matters: splits point to samples and layers point to instruments, so each list must be
// built before the next step looks up its indexes. Without instrument records nothing is built and
// the raw data stay as they are.
void BuildPresets(TSf2Riff& bank, TSf2RawData& raw) {
    if (raw.RawInst.empty()) return;
    GetSampleData(bank, raw);
    GetInstruments(bank, raw);
    CheckStereoPairs(bank);
    GetPresets(bank, raw);
    raw.Clear();
    bank.PHDR.clear();
}

} // namespace tv
