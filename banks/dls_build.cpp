// The second half of the DLS reader: wave headers, instrument zones with the generators the
// connection blocks map onto, and the preset records, all as raw SoundFont 2 records.
#include "banks/dls_reader.h"

#include "banks/generators.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tv {

namespace {

// Connection sources and destinations of DLS.
enum : uint16_t {
    srcNone = 0,
    srcLfo = 1,
    srcKeyOnVelocity = 2,
    srcKeyNumber = 3,
    srcEg2 = 5,
    srcVibratoLfo = 9,
    dstAttenuation = 1,
    dstPitch = 3,
    dstPan = 4,
    dstEg1Decay = 519,
    dstEg1Hold = 524,
    dstEg1Sustain = 522,
    dstEg2Decay = 779,
    dstEg2Hold = 784,
    dstEg2Sustain = 782,
};

// How a connection's amount is changed before it is stored as a generator amount; AddBlock does
// the arithmetic.
enum class Conv { AsIs, Eg1Decay, Eg1Release, Sustain, KeyScale };

// One accepted connection: source and dest must both match. With controlMustBeZero set, a block
// that also names a control source is dropped.
struct BlockRule {
    uint16_t source, dest;
    bool controlMustBeZero;
    int generator;
    Conv conv;
};

// Each source and destination pair occurs once, so the first match is the only one and the order
// of rows does not matter. A block whose pair is not listed adds no generator.
constexpr BlockRule kRules[] = {
    {srcNone, dstAttenuation, false, gen::initialAttenuation, Conv::AsIs},
    {srcNone, dstPan, false, gen::pan, Conv::AsIs},
    {srcNone, 260, false, gen::freqModLFO, Conv::AsIs},
    {srcNone, 261, false, gen::delayModLFO, Conv::AsIs},
    {srcNone, 276, false, gen::freqVibLFO, Conv::AsIs},
    {srcNone, 277, false, gen::delayVibLFO, Conv::AsIs},
    {srcNone, 518, false, gen::attackVolEnv, Conv::AsIs},
    {srcNone, dstEg1Decay, false, gen::decayVolEnv, Conv::Eg1Decay},
    {srcNone, 521, false, gen::releaseVolEnv, Conv::Eg1Release},
    {srcNone, dstEg1Sustain, false, gen::sustainVolEnv, Conv::Sustain},
    {srcNone, dstEg1Hold, false, gen::holdVolEnv, Conv::AsIs},
    {srcNone, 778, false, gen::attackModEnv, Conv::AsIs},
    {srcNone, dstEg2Decay, false, gen::decayModEnv, Conv::AsIs},
    {srcNone, 781, false, gen::releaseModEnv, Conv::AsIs},
    {srcNone, dstEg2Sustain, false, gen::sustainModEnv, Conv::Sustain},
    {srcNone, dstEg2Hold, false, gen::holdModEnv, Conv::AsIs},
    {srcNone, 1280, false, gen::initialFilterFc, Conv::AsIs},
    {srcNone, 1281, false, gen::initialFilterQ, Conv::AsIs},
    {srcLfo, dstAttenuation, true, gen::modLfoToVolume, Conv::AsIs},
    {srcLfo, dstPitch, true, gen::modLfoToPitch, Conv::AsIs},
    {srcKeyOnVelocity, 518, false, gen::unused2, Conv::AsIs},
    {srcKeyOnVelocity, 778, false, gen::unused3, Conv::AsIs},
    {srcKeyNumber, dstPitch, false, gen::scaleTuning, Conv::AsIs},
    {srcKeyNumber, dstEg1Decay, false, gen::keynumToVolEnvDecay, Conv::KeyScale},
    {srcKeyNumber, dstEg1Hold, false, gen::keynumToVolEnvHold, Conv::KeyScale},
    {srcKeyNumber, dstEg2Decay, false, gen::keynumToModEnvDecay, Conv::KeyScale},
    {srcKeyNumber, dstEg2Hold, false, gen::keynumToModEnvHold, Conv::KeyScale},
    {srcEg2, dstPitch, false, gen::modEnvToPitch, Conv::AsIs},
    {srcVibratoLfo, dstAttenuation, true, gen::unused1, Conv::AsIs},
    {srcVibratoLfo, dstPitch, true, gen::vibLfoToPitch, Conv::AsIs},
};

// The amount is stored in 16 signed bits, so a value has to be brought into that range before the
// call.
void PutGen(std::vector<sfInstGenList>& gens, int oper, int amount) {
    gens.push_back({static_cast<uint16_t>(oper), static_cast<int16_t>(amount)});
}

// A loop point's difference to the wave header as fine and coarse offsets.
void PutLoopOffset(std::vector<sfInstGenList>& gens, int fineGen, int coarseGen, int64_t d) {
    // Division and remainder both round toward zero, so the two parts share a sign: -40000 gives
    // coarse -1 and fine -7232. A coarse part beyond 16 bits is written as 0, while the fine part
    // stays.
    const int64_t coarse = d / 32768;
    PutGen(gens, fineGen, static_cast<int>(d % 32768));
    if (coarse != 0) PutGen(gens, coarseGen, coarse >= -32768 && coarse <= 32767 ? coarse : 0);
}

} // namespace

// Turns a sustain level in tenths of a percent into centibels of attenuation. False means the
// level gives no generator, and centibels is then left untouched.
bool DlsSustainToCentibels(int amount, bool volumeEnvelope, int16_t& centibels) {
    if (amount <= 0) {
        centibels = 1440;
        return true;
    }
    if (volumeEnvelope && amount > 5250) return false;
    // The base is the 200th root of 10, one centibel as an amplitude ratio. So 1000 gives 0, 500
    // gives 60 and 100 gives 200; levels above 1000 come out negative and are clamped to 0.
    const double cb = -std::round(std::log(amount / 1000.0) / std::log(1.011579454));
    centibels = static_cast<int16_t>(std::clamp(cb, 0.0, 1440.0));
    return true;
}

void AddBlock(const TBlocks& blocks, std::vector<sfInstGenList>& gens) {
    for (const connblock_t& c : blocks) {
        // The scale is 16.16 fixed point and only its whole part is kept: 78643200 becomes 1200.
        const int amount = c.scale / 65536;
        if (amount < -32768 || amount > 32767) continue;
        for (const BlockRule& rule : kRules) {
            if (rule.source != c.source || rule.dest != c.dest) continue;
            // This leaves the rule loop, so the block is dropped without a generator.
            if (rule.controlMustBeZero && c.ctrl != 0) break;
            int value = amount;
            switch (rule.conv) {
            case Conv::AsIs:
                break;
            case Conv::Eg1Decay:
                // Capped first, then halved: 7000 becomes 3193 and -1200 becomes -600.
                value = std::min(value, 6386) / 2;
                break;
            case Conv::Eg1Release:
                value = std::min(value, 6386);
                break;
            case Conv::KeyScale:
                // The connection gives the change over the full range of 128 keys, the generator
                // the change per key with the opposite sign: 6400 becomes -50. Amounts smaller
                // than 128 in size become 0.
                value = -value / 128;
                break;
            case Conv::Sustain: {
                int16_t cb = 0;
                // A refused level only leaves the switch here; the test after the switch then
                // keeps the unconverted value from being written.
                if (!DlsSustainToCentibels(value, c.dest == dstEg1Sustain, cb)) break;
                PutGen(gens, rule.generator, cb);
                break;
            }
            }
            // The Sustain case has already written its converted value, so writing here too would
            // add a second, raw one.
            if (rule.conv != Conv::Sustain) PutGen(gens, rule.generator, value);
            break;
        }
    }
}

// Bytes per stored value, or 0 for a wave that cannot be played: not PCM, more than two channels,
// 8-bit stereo, another bit depth, or an offset that does not fit the 32-bit dwStart.
int TDLSFile::PlayableBytes(const SAMPLE_t& s) {
    if (!s.IsPcm() || s.chan < 1 || s.chan > 2 || s.offset > UINT32_MAX) return 0;
    if (s.bits == 16) return 2;
    if (s.bits == 8 && s.chan == 1) return 1;
    return 0;
}

// Record i describes wave i, so a region's sampleIx indexes the headers directly. The extra last
// record is the terminal one, and fields not set below stay zero.
int TDLSFile::CreateSHDR(TSf2RawData& raw) {
    raw.RawShdr.assign(samples.size() + 1, sfSample{});
    for (size_t i = 0; i < samples.size(); ++i) {
        SAMPLE_t& s = samples[i];
        sfSample& h = raw.RawShdr[i];
        Str30Copy(h.achSampleName, s.Name);
        h.dwSampleRate = s.rate;
        h.dwStart = static_cast<uint32_t>(s.offset);
        // 16-bit values; an 8-bit wave counts one value per byte; others offer no data.
        const int bytes = PlayableBytes(s);
        // The length counts values of both channels together: 88200 bytes of 16-bit data at offset
        // 1000 end at 45100. An unplayable wave gets an end equal to its start.
        h.dwEnd = h.dwStart + (bytes ? s.bytes / bytes : 0);
        h.byOriginalKey = 60;
        if (s.hasSmpl) {
            // A loop is taken only when the loop count is not zero. ReadWaveSmpl zeroes that count
            // when the chunk was too short to hold a loop.
            if (LeU32(s.smpl.data() + 28) > 0) {
                h.dwStartloop = LeU32(s.smpl.data() + 44);
                h.dwEndloop = LeU32(s.smpl.data() + 48);
            }
            h.byOriginalKey = static_cast<uint8_t>(LeU32(s.smpl.data() + 12));
            // ReadWaveSmpl has limited this field to 127, so the narrowing cannot turn it
            // negative.
            h.chCorrection = static_cast<int8_t>(LeU32(s.smpl.data() + 16));
        } else if (s.hasWsmp) {
            if (LeU32(s.wsmp.data() + 16) > 0) {
                h.dwStartloop = LeU32(s.wsmp.data() + 28);
                // A "wsmp" loop stores start and length where "smpl" stores start and end, so
                // start 100 with length 400 ends at 500.
                h.dwEndloop = h.dwStartloop + LeU32(s.wsmp.data() + 32);
            }
            h.byOriginalKey = static_cast<uint8_t>(LeU16(s.wsmp.data() + 4));
            // The low byte carries the signed value because ReadWaveWsmp clamped it to -127..127:
            // 0xFFFB becomes -5.
            h.chCorrection = static_cast<int8_t>(LeU16(s.wsmp.data() + 6));
        }
        h.sfSampleType = s.chan == 2 ? smpl::StereoInterleaved : smpl::Mono;
    }
    Str30Copy(raw.RawShdr.back().achSampleName, "EOS");
    return 0;
}

// Needs the headers from CreateSHDR, because root keys and loop points are written only as
// differences to them. Returns -2 when the records outgrow their 16-bit indexes.
int TDLSFile::CreateIgensImods(TSf2RawData& raw) {
    const size_t waves = samples.size();
    std::vector<sfInstGenList>& gens = raw.RawIgen;
    instBag.assign(instruments.size(), 0);
    for (size_t i = 0; i < instruments.size(); ++i) {
        intrument_t& inst = instruments[i];
        instBag[i] = static_cast<int32_t>(raw.RawIbag.size());
        // A bag stores the index of its first generator, so it must be opened before the
        // generators of its zone are added.
        auto openBag = [&] { raw.RawIbag.push_back({static_cast<uint16_t>(gens.size()), 0}); };
        // A melodic instrument starts with a global zone holding its shared connections. A drum
        // instrument has none; each of its regions brings its own blocks.
        if (!inst.IsDrum()) {
            openBag();
            AddBlock(inst.blocks, gens);
        }
        for (int32_t k = 0; k < inst.numRegions; ++k) {
            const REGION_t& r = region[inst.firstSplits + k];
            if (r.sampleIx >= waves) continue; // a wave the pool does not have: no split
            const sfSample& h = raw.RawShdr[r.sampleIx];
            openBag();
            if (inst.IsDrum()) AddBlock(r.blocks, gens);
            PutGen(gens, gen::sampleID, static_cast<int>(r.sampleIx));
            // A range covering all keys is the default and needs no generator; the same goes for
            // velocities below.
            if (!(r.keyLo == 0 && r.keyHi >= 127))
                PutGen(gens, gen::keyRange, MakeRange(r.keyLo, r.keyHi));
            if (!(r.velLo == 0 && r.velHi >= 127))
                PutGen(gens, gen::velRange, MakeRange(r.velLo, r.velHi));
            if (r.root >= 0 && r.root != h.byOriginalKey)
                PutGen(gens, gen::overridingRootKey, r.root);
            if (r.dBgain != 0) PutGen(gens, gen::initialAttenuation, r.dBgain);
            PutGen(gens, gen::sampleModes, r.hasloop ? 1 : 0);
            // Widened to 64 bits so that the difference can be negative: a region loop starting at
            // 100 against a header loop at 300 gives -200.
            if (r.hasloop) {
                PutLoopOffset(gens, gen::startloopAddrsOffset, gen::startloopAddrsCoarseOffset,
                              static_cast<int64_t>(r.loopStart) - h.dwStartloop);
                PutLoopOffset(gens, gen::endloopAddrsOffset, gen::endloopAddrsCoarseOffset,
                              static_cast<int64_t>(r.loopEnd) - h.dwEndloop);
            }
        }
        // Bag and generator indexes are 16-bit in the records.
        if (raw.RawIbag.size() >= 65535 || gens.size() >= 65535) return -2;
    }
    // Terminal bag and generator records, as in a SoundFont 2 file.
    raw.RawIbag.push_back({static_cast<uint16_t>(gens.size()), 0});
    gens.push_back({});
    raw.RawInst.assign(instruments.size() + 1, sfInst{});
    for (size_t i = 0; i < instruments.size(); ++i) {
        Str30Copy(raw.RawInst[i].achInstName, instruments[i].name);
        raw.RawInst[i].wInstBagNdx = static_cast<uint16_t>(instBag[i]);
    }
    // An instrument's bags end where the next one's begin, so the terminal record points at the
    // terminal bag to close the last instrument.
    raw.RawInst.back().wInstBagNdx = static_cast<uint16_t>(raw.RawIbag.size() - 1);
    return 0;
}

// Each instrument becomes one preset with one bag and one generator, so index j is the same in all
// the tables. The terminal header and bag close the last preset.
void TDLSFile::CreatePresets(TSf2RawData& raw) {
    const size_t count = instruments.size();
    std::vector<sfPresetHeader>& phdr = Sf2->PHDR;
    phdr.assign(count + 1, sfPresetHeader{});
    raw.RawPbag.assign(count + 1, sfPresetBag{});
    raw.RawPgen.assign(count, sfGenList{});
    for (size_t j = 0; j < count; ++j) {
        const intrument_t& inst = instruments[j];
        Str30Copy(phdr[j].achPresetName, inst.name);
        phdr[j].wPreset = inst.progrm;
        phdr[j].wPresetBagNdx = static_cast<uint16_t>(j);
        raw.RawPbag[j].wGenNdx = static_cast<uint16_t>(j);
        raw.RawPgen[j] = {gen::instrument, static_cast<int16_t>(j)};
        // A bank number beyond 128 (an MSB) becomes the next free number for its program.
        uint32_t bank = inst.bankLo;
        if (bank > 128) {
            // Walks back to the nearest earlier preset of the same program. If that one is in bank
            // 2, this one goes to bank 3.
            for (size_t k = j; k-- > 0;)
                if (instruments[k].progrm == inst.progrm) {
                    bank = phdr[k].wBank + 1u;
                    break;
                }
            // Reached with no earlier preset of the program, or when the earlier one sits in bank
            // 128 and the sum is 129; both give bank 1.
            if (bank > 128) bank = 1;
        }
        // Drum instruments go to bank 128 whatever number was worked out above.
        if (inst.IsDrum()) bank = 128;
        phdr[j].wBank = static_cast<uint16_t>(bank);
    }
    phdr[count].wPresetBagNdx = static_cast<uint16_t>(count);
    raw.RawPbag[count].wGenNdx = static_cast<uint16_t>(count);
}

} // namespace tv
