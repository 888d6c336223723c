// The second half of the GigaSampler reader: samples from the wave table, then one preset
// and one instrument per instrument, one split per dimension region that plays.
#include "banks/gig_reader.h"

#include "platform/log.h"

#include <algorithm>
#include <cmath>

namespace tv {

namespace {

// Clamping comes before the cast, since converting a double outside the int16_t range is
// undefined. Halves round away from zero: -2.5 gives -3.
int16_t Round16(double v) {
    return static_cast<int16_t>(std::clamp(std::round(v), -32768.0, 32767.0));
}

// Marks the slot present as well as storing the amount, so setting even a 0 adds to numGens.
void SetGen(RInstGenList& split, int g, int amount) {
    split.Gens[g] = {static_cast<int16_t>(std::clamp(amount, -32768, 32767)), 1};
}

} // namespace

// Every wave gets a sample, playable or not, because regions address samples by wave index;
// skipping one would shift all later links.
void TGIGAFile::CreateAllSamples() {
    Sf2->AllSamples.reserve(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        SAMPLE_t& w = samples[i];
        auto s = std::make_unique<RSampleData>();
        s->Indx = static_cast<uint16_t>(i);
        s->SName = w.Name;
        s->FileOfs = static_cast<uint32_t>(w.offset);
        s->SampleRate = w.rate;
        s->SmplSize = static_cast<uint8_t>(w.bits / 8);
        s->SampleType = w.chan == 2 ? smpl::StereoInterleaved : smpl::Mono;
        // FileOfs has 32 bits, so data starting beyond that are not offered. Requiring 16 or 24
        // bits also keeps SmplSize from being 0 in the division: 48000 bytes of 24-bit stereo give
        // 48000 / 3 / 2 = 8000 frames.
        const bool playable = w.IsPcm() && (w.bits == 16 || w.bits == 24) &&
                              (w.chan == 1 || w.chan == 2) && w.offset <= UINT32_MAX;
        // Compressed and unsupported waves are kept without data rather than read as noise.
        if (w.compressed)
            ods("GigaSampler wave %zu \"%s\" is compressed: no data", i, w.Name.c_str());
        else if (playable)
            s->NumSamples = w.bytes / s->SmplSize / w.chan;
        // A wave's "smpl" chunk wins over its "wsmp" chunk when it has both. In either, loop
        // points are taken only if the loop count is not 0.
        if (w.hasSmpl) {
            if (LeU32(w.smpl.data() + 28) > 0) {
                s->Startloop = LeU32(w.smpl.data() + 44);
                s->Endloop = LeU32(w.smpl.data() + 48);
            }
            s->OriginalKey = static_cast<uint8_t>(LeU32(w.smpl.data() + 12));
            const uint32_t fraction = LeU32(w.smpl.data() + 16);
            s->Correction = static_cast<int8_t>(fraction > 100 ? 0 : fraction);
        } else if (w.hasWsmp) {
            if (LeU32(w.wsmp.data() + 16) > 0) {
                s->Startloop = LeU32(w.wsmp.data() + 28);
                // This chunk stores a start and a length: 1000 and 500 give an Endloop of 1500.
                s->Endloop = s->Startloop + LeU32(w.wsmp.data() + 32);
            }
            s->OriginalKey = static_cast<uint8_t>(LeU16(w.wsmp.data() + 4));
            s->Correction = static_cast<int8_t>(LeU16(w.wsmp.data() + 6));
        } else {
            s->OriginalKey = 60;
        }
        Sf2->AllSamples.push_back(std::move(s));
    }
    // numSample keeps its old value, so no wave chunk may be read after this.
    samples.clear();
}

// Needs AllSamples complete and sampleIx already checked by the caller. The split holds a plain
// pointer; AllSamples goes on owning the sample.
void TGIGAFile::AddSplit(RInstData& inst, const TREGION& r, bool stereoSlot) {
    RSampleData* sample = Sf2->AllSamples[r.sampleIx].get();
    RInstGenList& split = inst.SplitIGENs.emplace_back();
    split.Sample = sample;
    std::copy(std::begin(r.Dims), std::end(r.Dims), split.GigaDims);
    // Full ranges are the default and stay unset. Keys 36 to 48 pack into 36 + 48 * 256 = 12324.
    if (r.keyLo > 0 || r.keyHi < 127) SetGen(split, gen::keyRange, MakeRange(r.keyLo, r.keyHi));
    if (r.velLo > 0 || r.velHi < 127) SetGen(split, gen::velRange, MakeRange(r.velLo, r.velHi));
    if (r.root != sample->OriginalKey) SetGen(split, gen::overridingRootKey, r.root);
    SetGen(split, gen::sampleID, static_cast<int>(r.sampleIx));
    SetGen(split, gen::sampleModes, r.hasloop ? 1 : 0);
    if (r.hasloop) {
        // Signed 64-bit differences keep a loop that starts before the sample's from wrapping. A
        // loopEnd of 200 against an Endloop of 199 gives 0, so no offset is written; nor is one
        // that does not fit 16 bits.
        const int64_t ds = static_cast<int64_t>(r.loopStart) - sample->Startloop;
        const int64_t de = static_cast<int64_t>(r.loopEnd) - sample->Endloop - 1;
        if (ds != 0 && ds >= -32768 && ds <= 32767)
            SetGen(split, gen::startloopAddrsOffset, static_cast<int>(ds));
        if (de != 0 && de >= -32768 && de <= 32767)
            SetGen(split, gen::endloopAddrsOffset, static_cast<int>(de));
    }
    if (r.fineTune3 != 0) SetGen(split, gen::fineTune, r.fineTune3);
    if (r.dBgain != 0) SetGen(split, gen::initialAttenuation, r.dBgain);
    const int16_t pan = stereoSlot ? 0 : r.Pan;
    if (pan != 0) SetGen(split, gen::pan, pan);
    if (r.scaleTuning < 100) SetGen(split, gen::scaleTuning, r.scaleTuning);
    // Times of a millisecond or less are left to the default: -12000 is 2^-10 s, about 0.00098. An
    // attack of 0 is skipped too, whereas a decay of 0 is written and means one second.
    if (r.EG1Attack != 0 && std::pow(2.0, r.EG1Attack / 1200.0) > 0.001)
        SetGen(split, gen::attackVolEnv, r.EG1Attack);
    if (std::pow(2.0, r.EG1Decay / 1200.0) > 0.001) SetGen(split, gen::decayVolEnv, r.EG1Decay);
    // Thousandths of full level become centibels of attenuation: 500 gives -200 * log10(0.5),
    // about 60. Zero has no logarithm and takes 1440, the generator's maximum.
    if (r.EG1Sustain < 1000)
        SetGen(split, gen::sustainVolEnv,
               r.EG1Sustain <= 0 ? 1440 : -Round16(200 * std::log10(r.EG1Sustain / 1000.0)));
    SetGen(split, gen::releaseVolEnv, r.EG1Release);
    // Hertz become absolute cents, the reverse of GenToStr_2: 440 gives 6900.
    if (r.FilterFc > 0) {
        SetGen(split, gen::initialFilterFc, Round16(1200 * std::log2(r.FilterFc / 8.176)));
        // The divisor is the logarithm of 10^(1/200), so the quotient equals 200 * log10 of the
        // value: 10 gives 200.
        if (r.FilterFq > 0)
            SetGen(split, gen::initialFilterQ,
                   Round16(std::log(std::min<int>(r.FilterFq, 960)) / std::log(1.011579454)));
    }
    SetGen(split, gen::freqModLFO, r.ModLFO);
    SetGen(split, gen::modLfoToVolume, r.ModLFOtoVol);
    SetGen(split, gen::freqVibLFO, r.VibLFO);
    SetGen(split, gen::vibLfoToPitch, r.VibLFOtoPitch);
    SetGen(split, gen::modEnvToPitch, r.EG2toPitch);
    SetGen(split, gen::modLfoToFilterFc, r.ModLFOtoFc);
    if (r.EG2Attack != 0) SetGen(split, gen::attackModEnv, r.EG2Attack);
    SetGen(split, gen::decayModEnv, r.EG2Decay);
    if (r.EG2Sustain > 0 && r.EG2Sustain < 1000)
        SetGen(split, gen::sustainModEnv, -Round16(200 * std::log10(r.EG2Sustain / 1000.0)));
    if (r.EG2Release != 0) SetGen(split, gen::releaseModEnv, r.EG2Release);
    // Has to follow the last SetGen, or the count misses slots.
    split.numGens = CountSetGens(split.Gens);
}

void TGIGAFile::CreateInstruments() {
    // Instruments without dimension regions are left out; the others close up.
    std::erase_if(instruments, [](const intrument_t& i) { return i.regions.empty(); });
    // Counting starts after the gaps have closed, so IIndx and the preset's instrument generator
    // carry the same number.
    for (size_t n = 0; n < instruments.size(); ++n) {
        intrument_t& source = instruments[n];
        // Both dimension steps come before the splits are made, since AddSplit copies Dims as they
        // stand at that moment.
        for (const auto& [first, count] : source.groups) {
            if (version3)
                SetDimRanges3(source.regions.data() + first, count);
            else
                SetDimRanges2(source.regions.data() + first, count);
        }
        const uint8_t flags = SetInstrumentDims(source.regions, source.DimensionKeyRange_low);

        auto inst = std::make_unique<RInstData>();
        inst->Sf2 = Sf2;
        inst->IIndx = static_cast<uint16_t>(n);
        inst->IName = source.name;
        inst->SplitIGENs.emplace_back(); // global split
        for (const TREGION& r : source.regions) {
            // Regions without a wave, or with one the pool lacks, make no split.
            if (r.skip || r.noWave || r.sampleIx >= Sf2->AllSamples.size()) continue;
            const bool stereoSlot = std::any_of(std::begin(r.Dims), std::end(r.Dims), [](auto& d) {
                return d.dimtype == gigdim::StereoChannel;
            });
            AddSplit(*inst, r, stereoSlot);
        }

        auto preset = std::make_unique<RPresetData>();
        preset->Sf2 = Sf2;
        preset->PresetName = source.name;
        preset->Bank = static_cast<uint8_t>(source.bankLo & 0xFF);
        preset->Preset = static_cast<uint8_t>(source.progrm);
        // Layer 0 is the global one; layer 1 carries the instrument.
        preset->Layers.resize(2);
        RPresetLayersData& layer = preset->Layers[1];
        // This pointer stays good when inst is moved into AllInsts, because ownership moves and
        // the object does not.
        layer.Inst = inst.get();
        layer.Gens[gen::instrument] = {static_cast<int16_t>(n), 1};
        layer.numGens = 1;
        preset->hasGigaDims = flags;
        preset->useGigaDims = flags & (gigflag::Keyboard | gigflag::ModWheel | gigflag::Breath);
        if (flags & gigflag::Keyboard) {
            preset->DimKeyboard_lo = source.DimensionKeyRange_low;
            preset->DimKeyboard_hi = source.DimensionKeyRange_high;
            preset->DimKeyboard_now = source.DimensionKeyRange_low;
        }
        Sf2->AllInsts.push_back(std::move(inst));
        Sf2->AllPresets.push_back(std::move(preset));
        // From here on the offsets in source.groups point at nothing.
        source.regions.clear();
    }
}

} // namespace tv
