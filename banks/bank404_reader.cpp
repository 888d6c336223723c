/*
 * Turns a tagged little-endian sampler file into the presets, instruments and samples of a bank,
 * in two phases. Reading comes first: ReadFile clears the bank, ReadBlocks picks the single or
 * multi layout from the opening tag and fills the patch, key map and sample header members, and
 * the file is closed. Building then works from those members alone, samples before instruments,
 * because splits point into AllSamples by sample id. Sample data are not loaded; the records keep
 * their offset and size in the file. Fatal read errors travel up as negative codes and stop the
 * work before anything is built.
 */
#include "banks/bank404_reader.h"

#include "banks/le_bytes.h"
#include "banks/zone_build.h"
#include "platform/file_util.h"
#include "platform/log.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace tv {

namespace {

using le::F32;
using le::F64;
using le::FixedText;
using le::U16;
using le::U32;

constexpr size_t kNameSize = 256, kZoneSize = 20, kSampleHeaderSize = 360;

// Channel a patch is bound to; NaN and out-of-range parameters give no valid channel.
int PatchChannel(float p0) {
    // A parameter of 0.6 gives channel 9 and 1.0 gives 15; NaN fails both comparisons and ends as
    // 99.
    const double c = std::round(p0 * 15.0);
    return c >= 0 && c <= 15 ? static_cast<int>(c) : 99;
}

// round(1200 * log2(v^2 * t + 0.001)) timecents.
double SquareTime(float v, double t) {
    // The added 0.001 keeps the logarithm finite: v = 0 gives about -11959 timecents, and v = 1
    // with t = 4.999 stands for 5 seconds.
    return TimeCents(static_cast<double>(v) * v * t + 0.001);
}
// Level 0..1 as attenuation in centibels.
double LevelCb(double level) {
    // Works out as about -332.2 * log10(level): level 1 gives 0, 0.5 gives 100 and 0.25 gives 200.
    return -200.0 * std::log10(std::pow(level, 1.0 / std::log10(4.0)));
}

} // namespace

// Returns the length only for a complete read; a closed file gives -2 and a short read -3, so
// callers need only test for a negative result.
int T404File::myread(void* buffer, size_t length) {
    if (!fd.IsOpen()) return -2;
    return fd.Read(buffer, length) == length ? static_cast<int>(length) : -3;
}

// Accepts either tag, and b may be null when only one fits. The 8 bytes are consumed even on a
// mismatch, and a file that ends here counts as one.
bool T404File::ReadTag(const char* a, const char* b) {
    char tag[8];
    if (myread(tag, 8) < 0) return false;
    return std::memcmp(tag, a, 8) == 0 || (b && std::memcmp(tag, b, 8) == 0);
}

int T404File::readMultiPatches() {
    uint8_t mp[36];
    if (myread(mp, sizeof mp) < 0) return -3;
    const uint32_t multi = U32(mp), synth = U32(mp + 4), timbres = U32(mp + 12);
    // The counts are limited before a buffer size is computed from them: with 16 of each, the
    // block to skip is 4096 + 16 * 580 = 13376 bytes.
    if (multi > kMaxPatches || timbres > kMaxPatches || synth == 0 || synth > kMaxPatches)
        return -2;
    std::vector<uint8_t> skip(kNameSize * multi + multi * (64 + 32 * timbres + 4));
    if (!skip.empty() && myread(skip.data(), skip.size()) < 0) return -3;
    uint8_t name[kNameSize];
    // The names come as one block before the parameter records, so entry i of both lists describes
    // the same patch.
    for (uint32_t i = 0; i < synth; ++i) {
        if (myread(name, sizeof name) < 0) return -3;
        PtrSynthPatchName.push_back(FixedText(name, sizeof name));
    }
    uint8_t rec[kNumParams * 4];
    for (uint32_t i = 0; i < synth; ++i) {
        if (myread(rec, sizeof rec) < 0) return -3;
        auto& params = MultiSynthPatches.emplace_back();
        for (int k = 0; k < kNumParams; ++k)
            params[k] = F32(rec + 4 * k);
    }
    if (!ReadTag("Ms10100B", nullptr)) error = -4;
    return 0;
}

int T404File::readSynthesis() {
    uint8_t word[4];
    uint8_t name[kNameSize];
    if (myread(word, 4) < 0 || myread(name, sizeof name) < 0) return -3;
    // The file states its own parameter count. The cap keeps the read within rec, and a shorter
    // list leaves the remaining parameters at 0.
    const uint32_t n = std::min<uint32_t>(U32(word), kNumParams);
    PtrSynthPatchName.push_back(FixedText(name, sizeof name));
    auto& params = MultiSynthPatches.emplace_back();
    params.fill(0);
    uint8_t rec[kNumParams * 4];
    if (n > 0 && myread(rec, 4 * n) < 0) return -3;
    for (uint32_t k = 0; k < n; ++k)
        params[k] = F32(rec + 4 * k);
    if (!ReadTag("Ms10100M", nullptr)) error = -4;
    return 0;
}

// Headers and data alternate, so each round reads a header, notes where its data start and seeks
// past them. Headers are stored under their own id, not by file order: a repeated id replaces the
// earlier header, an id outside the table is dropped, and an id that does not occur keeps present
// false.
int T404File::readSamples() {
    uint8_t h[kSampleHeaderSize];
    for (int i = 0; i < numSample; ++i) {
        if (myread(h, sizeof h) < 0) return -3;
        TSampleHeader s;
        s.present = true;
        s.name = FixedText(h, kNameSize).substr(0, 19);
        const uint32_t id = U32(h + 256);
        s.length = U32(h + 260);
        s.stereo = U32(h + 264) == 1;
        s.partner = U16(h + 268);
        s.rootKey = h[280];
        s.correction = static_cast<int8_t>(h[284]);
        s.keyTracking = U16(h + 288);
        s.dataPos = fd.Position();
        s.lastFrame = U32(h + 296);
        s.loopMode = U16(h + 300);
        s.level = F64(h + 320);
        s.pan = F64(h + 328);
        s.sampleRate = U16(h + 336);
        s.loopStart = U32(h + 348);
        s.loopEnd = U32(h + 352);
        // The data must lie in the file.
        const int64_t dataBytes = (static_cast<int64_t>(s.length) + 2) * 2;
        // A length of 100 means 102 values or 204 bytes. The size is computed in 64 bits, so a
        // huge length cannot wrap round and pass this test.
        if (s.dataPos + dataBytes > fd.Size()) return -3;
        fd.Seek(s.dataPos + dataBytes);
        if (id < static_cast<uint32_t>(numSample)) sample[id] = std::move(s);
    }
    return 0;
}

// The opening tag selects the patch reader and, through filetype, the zone layout further down. A
// wrong tag after the patches ends the read with -4, while a wrong one after the samples is only
// noted in error.
int T404File::ReadBlocks() {
    char tag[8];
    if (myread(tag, 8) < 0) return -4;
    if (std::memcmp(tag, "Ms10100B", 8) == 0)
        filetype = 1;
    else if (std::memcmp(tag, "Ms10100M", 8) == 0)
        filetype = 0;
    else
        return -4;
    const int r = filetype == 1 ? readMultiPatches() : readSynthesis();
    if (r != 0) return r;
    if (!ReadTag("Ms10100R", "Ms10100A")) return -4;

    uint8_t counts[8];
    if (myread(counts, 8) < 0) return -3;
    const uint32_t numZones = U32(counts), numSamples = U32(counts + 4);
    if (numSamples > kMaxSamples) return -2;
    numSample = static_cast<int>(numSamples);
    sample.assign(numSample, TSampleHeader{});

    uint8_t z[kZoneSize];
    // Keys and velocities sit in 4-byte fields, of which only the lowest byte is kept.
    auto readZone = [&](TKeyMap& map) {
        if (myread(z, sizeof z) < 0) return false;
        map.zones.push_back({U32(z), z[4], z[8], z[12], z[16]});
        return true;
    };
    if (filetype == 1) {
        if (numZones > kMaxPatches) return -2;
        zoneList.resize(numZones);
        for (TKeyMap& map : zoneList) {
            if (myread(z, 8) < 0) return -3;
            map.channel = U32(z);
            const uint32_t count = U32(z + 4);
            if (count > kMaxZones) return -2;
            map.zones.reserve(count);
            map.zones.resize(count); // sizes first, zones after all pairs
        }
        for (TKeyMap& map : zoneList) {
            // The placeholder zones only carried the count from the pairs; they are cleared before
            // the real ones are appended.
            const size_t count = map.zones.size();
            map.zones.clear();
            for (size_t k = 0; k < count; ++k)
                if (!readZone(map)) return -3;
        }
    } else {
        if (numZones > kMaxZones) return -2;
        TKeyMap& map = zoneList.emplace_back();
        for (uint32_t k = 0; k < numZones; ++k)
            if (!readZone(map)) return -3;
    }
    if (const int s = readSamples(); s != 0) return s;
    if (!ReadTag("Ms10100R", "Ms10100A")) error = -4;
    return 0;
}

int T404File::ReadFile(const std::string& filename, TSf2Riff& bank) {
    Sf2404 = &bank;
    error = 0;
    bank.INAM = bank.ISNG = bank.IPRD = bank.ISFT = bank.ICOP = bank.IROM = bank.ICRD = bank.ICMT =
        bank.IENG = "";
    ClearBank(bank);
    if (!FileExists(filename)) return error = -4;
    if (!fd.Open(filename)) return error = -1;
    const int r = ReadBlocks();
    // Building needs no file access, and closing at this point covers a failed read as well.
    fd.Close();
    if (r != 0) {
        error = r;
        return r;
    }

    // Patches bound to a channel no key map serves become empty instruments; the count of
    // presets is the number of bound patches, taken from the first patches in file order.
    if (filetype == 1) {
        numprogs = 0;
        for (auto& params : MultiSynthPatches) {
            const int c = PatchChannel(params[0]);
            bool found = false;
            for (const TKeyMap& map : zoneList)
                found = found || static_cast<int>(map.channel) == c;
            // A parameter of 2 rounds to 30, which PatchChannel reports as 99, so BuildInstrument
            // stops after the global split.
            if (found)
                ++numprogs;
            else
                params[0] = 2;
        }
    } else {
        numprogs = 1;
    }

    BuildSamples();
    for (int i = 0; i < numprogs; ++i) {
        // The range starts inverted so that the first split sets both ends; a patch without splits
        // passes on 127 and 0.
        uint8_t keyLo = 127, keyHi = 0;
        BuildInstrument(i, keyLo, keyHi);
        AddInstrumentPreset(bank, PtrSynthPatchName[i], 0, static_cast<uint8_t>(i),
                            *bank.AllInsts.back(), keyLo, keyHi, true);
    }
    return 0;
}

// Makes a record for each sample id, even one without a header, so that a zone's sampleId is also
// its position in AllSamples. This relies on the bank having been cleared before.
void T404File::BuildSamples() {
    TSf2Riff& bank = *Sf2404;
    const int64_t fileEnd = std::numeric_limits<uint32_t>::max();
    for (int i = 0; i < numSample; ++i) {
        const TSampleHeader& h = sample[i];
        auto sd = std::make_unique<RSampleData>();
        sd->Indx = static_cast<uint16_t>(i);
        sd->SampleType = smpl::Mono;
        // FileOfs holds 32 bits, so a sample whose data start beyond that range stays an empty
        // mono record.
        if (h.present && h.dataPos <= fileEnd) {
            // With a length of 100, a last frame of 99 gives 100 points, and a last frame of 5000
            // is held to 102.
            sd->SName = h.name;
            // No more points than the data the file holds for the sample.
            sd->NumSamples =
                static_cast<uint32_t>(std::min<uint64_t>(h.lastFrame, uint64_t{h.length} + 1) + 1);
            sd->FileOfs = static_cast<uint32_t>(h.dataPos);
            sd->Startloop = std::min(h.loopStart, sd->NumSamples);
            sd->Endloop = std::min(h.loopEnd, sd->NumSamples);
            sd->SampleRate = h.sampleRate;
            sd->OriginalKey = h.rootKey;
            sd->Correction = h.correction;
            if (h.stereo) sd->SampleType = h.pan <= 0.5 ? smpl::Left : smpl::Right;
        }
        bank.AllSamples.push_back(std::move(sd));
    }
    // Linking takes a second pass because a partner may have a higher id, and its record must
    // exist first.
    for (int i = 0; i < numSample; ++i) {
        RSampleData& sd = *bank.AllSamples[i];
        if (sd.SampleType != smpl::Mono && sample[i].partner < numSample)
            sd.SampleLink = bank.AllSamples[sample[i].partner].get();
    }
}

// Appends one split for a zone and widens keyLo and keyHi to take in its keys. The sample id is
// used as an index here, so callers must have checked it against numSample.
void T404File::CreateSplit(RInstData& inst, const TZone& zone, const TSampleHeader& h,
                           uint8_t& keyLo, uint8_t& keyHi) {
    RInstGenList split;
    SetZoneGen(split, gen::keyRange, MakeRange(zone.keyLo, zone.keyHi));
    SetZoneGen(split, gen::velRange, MakeRange(zone.velLo, zone.velHi));
    // Pan 0..1 becomes -500..500: 0.5 gives 0 and 0.75 gives 250.
    SetZoneGen(split, gen::pan, GenValue(gen::pan, h.pan * 1000.0 - 500.0));
    SetZoneGen(split, gen::initialAttenuation, GenValue(gen::initialAttenuation, LevelCb(h.level)));
    SetZoneGen(split, gen::fineTune, GenValue(gen::fineTune, h.correction));
    SetZoneGen(split, gen::overridingRootKey, GenValue(gen::overridingRootKey, h.rootKey));
    SetZoneGen(split, gen::sampleModes, GenValue(gen::sampleModes, h.loopMode));
    // A key tracking of 1 gives 100 cents per key, the usual semitone step.
    SetZoneGen(split, gen::scaleTuning, GenValue(gen::scaleTuning, h.keyTracking * 100.0));
    // Ids stay below kMaxSamples, 16383, so the signed cast keeps their value.
    SetZoneGen(split, gen::sampleID, static_cast<int16_t>(zone.sampleId));
    split.Sample = Sf2404->AllSamples[zone.sampleId].get();
    keyLo = std::min(keyLo, zone.keyLo);
    keyHi = std::max(keyHi, zone.keyHi);
    inst.SplitIGENs.push_back(std::move(split));
}

// Writes the settings shared by the patch's zones into the global split. For the two-sided
// parameters 0.5 is neutral, and an exact 0.5 sets no generator, so the default applies.
void T404File::CreateGlobal(RInstGenList& g, const std::array<float, kNumParams>& p) {
    auto set = [&g](int gen, double v) { SetZoneGen(g, gen, GenValue(gen, v)); };
    // 0.75 gives 6000 cents; 0 and 1 give -12000 and 12000, ten octaves either way.
    auto range = [](float v) { return (v - 0.5) * 24000.0; };
    // The fourth power gives the slow rates more of the range: 0 gives 0.01, 0.5 about 1.26 and 1
    // gives 20.
    if (p[27] <= 0) {
        const double v = p[28];
        set(gen::freqModLFO, AbsoluteCents(v * v * v * v * 19.99 + 0.01));
    }
    // The selector is compared in tenths, so 0.1 and 0.5 pass; for other values cutoff and
    // resonance stay unset.
    const long filter = std::lround(p[6] * 10.0f);
    if (filter == 1 || filter == 5) {
        set(gen::initialFilterFc,
            AbsoluteCents(16.3515978312874 * std::pow(2.0, 124.0 * p[7] / 12.0)));
        // The cube runs from 0 to 1, which gives about -30 up to 200 * log10(200), about 460
        // centibels.
        const double q = static_cast<double>(p[8]) * p[8] * p[8];
        set(gen::initialFilterQ, 200.0 * std::log10(q * 199.292893219 + 0.707106781));
    }
    if (p[9] != 0.5f) set(gen::modLfoToFilterFc, range(p[9]));
    if (p[10] != 0.5f) set(gen::modEnvToFilterFc, range(p[10]));
    if (p[5] != 0.5f) set(gen::modLfoToPitch, range(p[5]));
    if (p[4] != 0.5f) set(gen::modEnvToPitch, range(p[4]));
    if (p[1] != 0.5f) set(gen::coarseTune, (p[1] - 0.5) * 24.0);
    if (p[2] != 0.5f) set(gen::fineTune, (p[2] - 0.5) * 200.0);
    set(gen::attackVolEnv, SquareTime(p[14], 4.999));
    set(gen::decayVolEnv, SquareTime(p[15], 7.999));
    if (p[16] != 0) set(gen::sustainVolEnv, LevelCb(p[16]));
    set(gen::releaseVolEnv, SquareTime(p[17], 7.999));
    set(gen::attackModEnv, SquareTime(p[20], 4.999));
    set(gen::decayModEnv, SquareTime(p[21], 7.999));
    set(gen::sustainModEnv, p[22] * 1000.0);
    set(gen::releaseModEnv, SquareTime(p[23], 7.999));
}

// Adds the instrument and its global split first, then one or two splits per usable zone. An early
// return therefore still leaves an instrument from which ReadFile can make a preset.
void T404File::BuildInstrument(int patch, uint8_t& keyLo, uint8_t& keyHi) {
    RInstData& inst =
        AddInstrument(*Sf2404, static_cast<uint16_t>(patch), PtrSynthPatchName[patch]);
    const auto& params = MultiSynthPatches[patch];
    CreateGlobal(inst.SplitIGENs[0], params);
    // A single patch plays its own key map whatever channel its parameter names.
    const TKeyMap* map = nullptr;
    if (filetype == 0) {
        map = &zoneList[0];
    } else {
        const int c = PatchChannel(params[0]);
        if (c > 15) {
            ods("404 error");
            return;
        }
        // When several key maps name the same channel, the first one is taken.
        for (const TKeyMap& m : zoneList)
            if (static_cast<int>(m.channel) == c) {
                map = &m;
                break;
            }
    }
    if (map == nullptr) return;
    auto used = [map](uint32_t id) {
        for (const TZone& z : map->zones)
            if (z.sampleId == id) return true;
        return false;
    };
    for (const TZone& zone : map->zones) {
        if (zone.sampleId >= static_cast<uint32_t>(numSample)) continue;
        const TSampleHeader& h = sample[zone.sampleId];
        CreateSplit(inst, zone, h, keyLo, keyHi);
        // A stereo half whose partner has no zone in this map brings it along as a second split
        // with the same key and velocity ranges. The link goes through back(), so it must be set
        // before the partner is appended. When the map already has a zone for the partner, adding
        // another would play it twice.
        if (h.stereo && h.partner < numSample && !used(h.partner)) {
            inst.SplitIGENs.back().LinkedSample = Sf2404->AllSamples[h.partner].get();
            TZone partner = zone;
            partner.sampleId = h.partner;
            CreateSplit(inst, partner, sample[h.partner], keyLo, keyHi);
        }
    }
}

// Takes a new reader for each bank, because ReadFile appends to the patch lists without emptying
// them.
int Read404Bank(TSf2Riff& bank, const std::string& fileName, TSf2RawData&) {
    T404File reader;
    return reader.ReadFile(fileName, bank);
}

} // namespace tv
