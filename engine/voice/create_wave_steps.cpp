/*
 * Fills one voice record from a zone. SetUpVoice runs the steps in a fixed order, because later
 * ones read what earlier ones left in the voice: stereo layout before size and loop, root key and
 * fine tuning before pitch, velocity before envelopes and attenuation. Most generators go through
 * CombinedGen, which adds the preset's amount to the split's, while address offsets come from the
 * split alone through Raw. The velocity is shared with the caller, so a change made here lasts
 * beyond this voice.
 */
#include "engine/voice/create_wave.h"
#include "engine/voice/gen_limits.h"
#include "engine/voice/lookup_tables.h"
#include "engine/voice/modulators.h"
#include "engine/voice/voice_filter.h"
#include "engine/voice/voice_setup.h"
#include "engine/voice_settings.h"

#include <algorithm>
#include <cmath>

namespace tv::engine {

namespace {

// Raw split value (0 when unset) for the generators read from the split alone.
int Raw(const VoiceZone& z, int g) {
    return z.I[size_t(g)].Set ? z.I[size_t(g)].Amount : 0;
}

// Frames of wave data a voice may read: the sample's length, limited to the loaded data of
// both channels.
uint32_t DataFrames(const WNoteWaveRec& v, const VoiceZone& z) {
    uint32_t frames = z.Sample->NumSamples;
    // Interleaved stereo has two values per frame, so 2000 values make 1000 frames.
    // SetStereoFrames must have run before this.
    const size_t perFrame = v.WStereoData ? 2 : 1;
    frames = uint32_t(std::min<size_t>(frames, z.Sample->Wave()->size() / perFrame));
    if (z.Linked) frames = uint32_t(std::min<size_t>(frames, z.Linked->Wave()->size()));
    return frames;
}

void SetWave(WNoteWaveRec& v, const VoiceZone& z) {
    // The voice points straight into the sample's data, which must stay loaded as long as the
    // voice reads it.
    v.Wave.L = z.Sample->Wave()->data();
    if (!z.Linked) return;
    v.WStereoLink = true;
    // If the split names the right-hand sample, the linked one is the left, so the two trade
    // places.
    if (z.Sample->SampleType == smpl::Right) {
        v.Wave.R = v.Wave.L;
        v.Wave.L = z.Linked->Wave()->data();
    } else {
        v.Wave.R = z.Linked->Wave()->data();
    }
}

void SetPan(WNoteWaveRec& v, const VoiceZone& z) {
    v.WLpan = v.WRpan = 0.5f;
    const int pan = CombinedGen(z, gen::pan);
    if (pan == 0) return;
    // A pan of 250 gives 0.25 left and 0.75 right; -500 gives 1 and 0.
    v.WLpan = std::clamp(0.5f - pan / 1000.0f, 0.f, 1.f);
    v.WRpan = 1 - v.WLpan;
}

void SetStereoFrames(WNoteWaveRec& v, const VoiceZone& z) {
    const uint8_t type = z.Bank->FileType;
    if (type == ftype::Wav) {
        v.WStereoData = !z.Bank->WavFmts.empty() && z.Bank->WavFmts.front().nChannels == 2;
        v.WTriggerNoteOff = z.Preset && z.Preset->Preset == 1;
    }
    if (type != ftype::Sf2) {
        v.WStereoData = z.Sample->SampleType == smpl::StereoInterleaved;
        // Interleaved data goes back to the centre, overriding SetPan, so this has to run after
        // it.
        if (v.WStereoData) v.WLpan = v.WRpan = 0.5f;
    }
}

// Loop points with the offsets; the sample's own loop when the offsets leave less than two
// samples; no loop when that is too short as well. limit: frames of data.
void SetLoop(WNoteWaveRec& v, const VoiceZone& z, uint32_t limit) {
    if (z.I[gen::sampleModes].Set) v.WLoopType = uint8_t(z.I[gen::sampleModes].Amount);
    if (v.WLoopType == 0) return;
    const int64_t lim = limit;
    // Coarse offsets count 32768 frames each: loop start 1000 with fine -200 and coarse 1 gives
    // 33568. The sum is 64-bit so that large offsets cannot overflow.
    int64_t start = int64_t(z.Sample->Startloop) + Raw(z, gen::startloopAddrsOffset) +
                    32768LL * Raw(z, gen::startloopAddrsCoarseOffset);
    int64_t end = int64_t(z.Sample->Endloop) + Raw(z, gen::endloopAddrsOffset) +
                  32768LL * Raw(z, gen::endloopAddrsCoarseOffset);
    start = std::max<int64_t>(start, 0);
    if (end < 2) end = 0;
    end = std::min(end, lim);
    if (end < start + 2) {
        start = z.Sample->Startloop;
        end = std::min<int64_t>(z.Sample->Endloop, lim);
        if (end < start + 2) {
            v.WLoopType = 0;
            return;
        }
    }
    v.WSLoop = int32_t(start);
    // end is exclusive here and WELoop is the last frame: a loop of 100..500 in 400 frames of data
    // is cut to end 400 and stored as 100 and 399.
    v.WELoop = int32_t(end - 1);
    if (v.WELoop < 3) v.WLoopType = 0;
}

float AttenuationGain(const VoiceZone& z) {
    const int value = CombinedGen(z, gen::initialAttenuation);
    float gain = 1;
    // A value of 200 gives 10^-0.4, about 0.4. The floor of -250 limits the boost to about 3.16.
    if (value != 0) gain = float(std::pow(10.0, -0.4 * std::max(value, -250) / 200.0));
    if (z.P) gain *= float(std::max(z.LayerCount, 1));
    return gain;
}

void SetPitch(WNoteWaveRec& v, const VoiceZone& z, float scale) {
    const VoiceModelSettings& settings = VoiceSettings();
    v.WKeyShift = int16_t(CombinedGen(z, gen::coarseTune));
    const double semitones = v.WKeyShift + double(z.Key - v.WOriginKey) * scale;
    // Keys above 127 (note plus transpose) have no tuning entry.
    if (z.Key <= 127 && settings.TuningScale[size_t(z.Key)] != 0)
        v.WiCorrection += settings.TuningScale[size_t(z.Key)];
    v.WCorrection = v.WiCorrection == 0 ? 1 : float(std::exp2(v.WiCorrection / 1200.0));
    double q = 1;
    if (semitones != 0 || v.WiCorrection != 0)
        q = std::exp2(-(100 * semitones + v.WiCorrection) / 1200.0);
    const double fs = settings.SamplesPerSec;
    v.WfSampleRate = float(fs / z.Sample->SampleRate);
    if (settings.A4 != 440) q *= 440.0 / settings.A4;
    const double step = z.Sample->SampleRate / (fs * q);
    v.WShiftFactor0 = float(step);
    v.WShiftFactorOld = 1000000;
    // The step with 15 fraction bits: 1.0 is 32768, and an octave up at equal sample rates is
    // 65536. Wf uses the same scale.
    v.WcShiftFactor = uint32_t(std::lrint(step * 32768));
}

} // namespace

// An unset split generator counts with its default, and the preset's amount is added to that
// before limiting. set reports whether the split or the preset gave a value, not whether a default
// was used.
int CombinedGen(const VoiceZone& z, int g, bool* set) {
    const TGenSlot& i = z.I[size_t(g)];
    int value = i.Set ? i.Amount : GenLimits[size_t(g)].Default;
    bool any = i.Set;
    if (z.P && (*z.P)[size_t(g)].Set) {
        value += (*z.P)[size_t(g)].Amount;
        any = true;
    }
    if (set) *set = any;
    return AmountWithinLimits(g, value);
}

void SetUpVoice(WNoteWaveRec& v, VoiceZone& z) {
    const uint8_t fileType = z.Bank->FileType;
    int& velocity = *z.Velocity;
    SetWave(v, z);
    // Must come before the envelopes and attenuation, which use the velocity. For SFZ the same
    // slot scales the velocity curve further down instead.
    if (z.I[gen::velocity].Set && fileType != ftype::Sfz)
        velocity = std::clamp<int>(z.I[gen::velocity].Amount, 0, 127);
    SetPan(v, z);
    SetStereoFrames(v, z);
    const uint32_t frames = DataFrames(v, z);
    const int64_t end = int64_t(z.Sample->NumSamples) + Raw(z, gen::endAddrsOffset) +
                        32768LL * Raw(z, gen::endAddrsCoarseOffset);
    // Keeps the end within the loaded data, whatever the offsets say.
    v.WSize = uint32_t(std::clamp<int64_t>(end, 0, frames));
    int startOffset = Raw(z, gen::startAddrsOffset) + 32768 * Raw(z, gen::startAddrsCoarseOffset);

    float scale = 1;
    v.WscaleTuning = 1;
    if (z.I[gen::scaleTuning].Set) {
        scale = uint16_t(z.I[gen::scaleTuning].Amount) / 100.0f;
        // 50 halves the step per key and stores 2. With 0 each key has the same pitch, and the
        // stored value stays 1 to avoid dividing by zero.
        if (scale > 0) v.WscaleTuning = 1 / scale;
    }
    if (z.I[gen::overridingRootKey].Set)
        v.WOriginKey = int16_t(std::min<int>(z.I[gen::overridingRootKey].Amount, 127));
    else
        v.WOriginKey = z.Sample->OriginalKey;
    v.WOriginKey = std::max<int16_t>(v.WOriginKey, 0);
    v.WiCorrection = float(z.Sample->Correction + CombinedGen(z, gen::fineTune));
    SetLoop(v, z, frames);
    v.WAttenuation0 = AttenuationGain(z);
    SetUpEnvelopes(v, z, velocity);
    StartVoiceFilter(v, CombinedGen(z, gen::initialFilterQ), CombinedGen(z, gen::initialFilterFc));
    int filterFc = CombinedGen(z, gen::initialFilterFc);
    SetPitch(v, z, scale);

    v.WVolumeModLFOValue = v.WVolumeVibLFOValue = 1;
    const LookupTables& tables = Tables();
    if (fileType == ftype::Sfz) {
        // An amount of 1200 moves the cutoff by 1200 at velocity 127 and by 604 at 64.
        if (z.I[gen::reserved2].Set && z.I[gen::reserved2].Amount != 0)
            filterFc += velocity * z.I[gen::reserved2].Amount / 127;
        if (z.I[gen::velocity].Set && z.I[gen::velocity].Amount / 100 != 0) {
            const float x = 1 - tables.VelCurve[size_t(velocity)] * z.I[gen::velocity].Amount / 100;
            v.WAttenuation0 *= std::clamp(x, 0.f, 1.f);
        }
    }
    v.WFilterFc = uint16_t(std::clamp(filterFc, kFilterFcMin, kFilterFcMax));

    TPCCModulatorArray mods;
    NoteModulation note;
    if (GetVelocityModulators(*z.Split, mods, z.GlobalSplit) > 0)
        UseNoteModulators(v, mods, velocity, GetVelToAtten(z.VelDyn, velocity), z.Note, note);
    // A modulator that handles velocity replaces the standard curve; otherwise the curve is
    // applied on top of its factor.
    float factor = note.VelocityHandled
                       ? note.VelocityFactor
                       : note.VelocityFactor * (1 - tables.VelCurve[size_t(velocity)]);
    v.WAttenuation0 *= std::clamp(factor, 0.f, 1.f);
    v.WAttenuation = v.WAttenuation0;

    startOffset += note.StartOffset;
    // A start less than about 100 frames before the end falls back to the beginning: with size
    // 5000, 4899 is kept and 4900 becomes 0.
    if (int64_t(startOffset) >= int64_t(v.WSize) - 100) startOffset = 0;
    if (startOffset > 0) v.Wf = int64_t(startOffset) * 32768;

    v.WVolEnvIx = v.WModEnvIx = 0;
    v.WShiftFactorPW = v.WShiftFactor0;
    // Started again because the cutoff has been shifted and limited since the first start.
    StartVoiceFilter(v, v.WlpFilterQ, v.WFilterFc);

    mods.clear();
    GetControllerModulators(*z.Split, mods, z.GlobalSplit);
    // Copied into the voice, since the preset's list is cleared and refilled for the next layer.
    v.CCModulatorArr.assign(mods.begin(), mods.end());
    if (z.PresetMods)
        v.CCModulatorArr.insert(v.CCModulatorArr.end(), z.PresetMods->begin(), z.PresetMods->end());
    // Comes after SetLoop so that it can cancel the loop chosen there.
    if (CombinedGen(z, gen::unused4) == 1) {
        v.WplaySampleToEnd = true;
        v.WLoopType = 0;
    }
}

} // namespace tv::engine
