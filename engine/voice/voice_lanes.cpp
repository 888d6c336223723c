// Voices in SIMD lanes: which voices a lane kernel can render this piece, and the copy of their
// state into a lane batch and back. A lane computes what the scalar loop computes for the voice,
// so a voice takes a lane only where the kernel holds every value the scalar loop would use.
#include "engine/voice/voice_loop_parts.h"

#include "banks/sf2_riff.h"

#include <limits>

namespace tv::engine::voice_loop {

namespace {

// Positions, sizes and clocks the kernel keeps in 32-bit lanes.
constexpr int64_t kLaneIndexLimit = int64_t(1) << 30;
constexpr uint32_t kLaneTimeLimit = uint32_t(std::numeric_limits<int32_t>::max());
// Largest base step: with a pitch factor of at most 2^10 (12000 cents) the step x 32768 stays
// below 2^31.
constexpr float kLaneMaxStep = 60;

// A time compared with the note clock: above the clocks a lane reaches, it compares the same.
int32_t LaneTime(uint32_t t) {
    return int32_t(std::min(t, kLaneTimeLimit));
}

// Offset of a factor table from the first table of its set, in floats.
template <class Table> int32_t TableOffset(const Table& set, const float* table) {
    return table ? int32_t(table - set.Slots[0].Factor) : 0;
}

// Whether a filter row pair lies in the tables with the same offset; the offset comes back.
bool FilterRowOffset(const WNoteWaveRec& v, int32_t& offset) {
    const float* c0 = &FilterTables().FilterTable_c[0][0];
    const float* r0 = &FilterTables().FilterTable_r[0][0];
    const ptrdiff_t rows = ptrdiff_t(kFilterRows - 1) * kFilterColumns;
    if (!v.WFilter_c || !v.WFilter_r) return false;
    const uintptr_t c = uintptr_t(v.WFilter_c), r = uintptr_t(v.WFilter_r);
    if (c < uintptr_t(c0) || c > uintptr_t(c0 + rows) || r < uintptr_t(r0) ||
        r > uintptr_t(r0 + rows))
        return false;
    offset = int32_t(v.WFilter_c - c0);
    return offset == int32_t(v.WFilter_r - r0) && offset % kFilterColumns == 0;
}

} // namespace

bool LaneFits(const WNoteWaveRec& v, const VoiceControl& c, const NotePiece& n, LfoFactors& lfo,
              LaneInputs& in) {
    if (v.WStereoData || v.WStereoLink || !v.Wave.L || c.BandLimited) return false;
    if (n.Note->WSf2FileType == ftype::Wav || v.WPortamentoCount0 != 0 || c.ModWheelVib)
        return false;
    if (v.Wf < 0 || (v.Wf >> 15) >= kLaneIndexLimit || v.WSize >= kLaneIndexLimit || v.WSLoop < 0 ||
        int64_t(v.WELoop) >= kLaneIndexLimit || v.WELoop < v.WSLoop)
        return false;
    if (n.J0 >= kLaneTimeLimit - uint32_t(kBufferSize)) return false;
    if (v.WVibLFOTick >= kLaneIndexLimit || v.WModLFOTick >= kLaneIndexLimit ||
        v.WVibLFOfactor >= kLaneIndexLimit || v.WModLFOfactor >= kLaneIndexLimit)
        return false;
    if (v.WcShiftFactor > kLaneTimeLimit || v.WVolEnv.Release > kLaneTimeLimit) return false;
    if (!(v.WShiftFactorPW >= 0 && v.WShiftFactorPW < kLaneMaxStep)) return false;

    in = LaneInputs{};
    const int terms = int(c.ModEnvPitch) + int(c.VibPitch) + int(c.ModLfoPitch);
    // Several pitch terms, or a moving modulation envelope's, have no table: the kernel takes the
    // power of their sum where it changes.
    in.Cents = terms > 1 || (c.ModEnvPitch && !ModEnvRests(v.WModEnv, n));
    if (!in.Cents) {
        if (c.VibPitch) {
            in.VibPitch = lfo.Pitch(v.WVibLFOToPitch);
            if (!in.VibPitch) return false;
            in.PitchFactor = VibratoPitchFactor(v.WVibLFOToPitch, v.WVibLFO);
            // The steady loop converts the step on every sample.
            in.ConvertAlways = TakesSteadyLoop(v, c, n);
        } else if (c.ModLfoPitch) {
            in.ModPitch = lfo.Pitch(v.WModLFOToPitch);
            if (!in.ModPitch) return false;
            in.PitchFactor = VibratoPitchFactor(v.WModLFOToPitch, v.WModLFO);
        } else if (c.ModEnvPitch) {
            // A resting modulation envelope: its pitch factor holds for the piece.
            in.PitchFactor = VibratoPitchFactor(v.WModEnvToPitch, v.WModEnv.Envelope);
        }
    }
    if (v.WVibLFOToVol != 0) {
        in.VibGain = lfo.Gain(v.WVibLFOToVol);
        if (!in.VibGain) return false;
    }
    if (c.ModLfo && v.WModLFOToVolume != 0) {
        in.ModGain = lfo.Gain(v.WModLFOToVolume);
        if (!in.ModGain) return false;
    }
    if (c.CutoffMod && !FilterRowOffset(v, in.FilterRow)) return false;
    // Lanes of one kernel variant sort together (lane_kernel.h's classes, lane_batch_cuts.h).
    const int env =
        EnvClassOf(n.Released, n.J0, v.WVolEnv.Attack, v.WVolEnv.Delay, v.WVolEnv.Sustain);
    const int mod = ModClassOf(c.ModLfo, c.ModEnv || c.CutoffMod);
    const bool extras =
        in.Cents || in.VibPitch || in.ModPitch || in.VibGain || in.ModGain || c.PressureCount > 0;
    const bool filter = v.WlpFilter.defined || c.CutoffMod;
    in.Kind = uint8_t(LaneKind({env, mod, extras, filter}));
    return true;
}

void FillLane(LaneBatch& b, int l, const WNoteWaveRec& v, const VoiceControl& c, const NotePiece& n,
              const LaneInputs& in, const LfoFactors& lfo, float* out) {
    b.Floor = n.Floor; // the same for every note of the piece
    b.PitchBase = lfo.PitchTable.Slots[0].Factor;
    b.GainBase = lfo.GainTable.Slots[0].Factor;
    b.Out[l] = out;
    b.Data[l] = v.Wave.L;
    uint32_t flags = 0;
    if (c.Looping) flags |= kLaneLooping;
    if (n.Released) flags |= kLaneReleased;
    if (n.KeyUp) flags |= kLaneKeyUp;
    if (c.ModEnv) flags |= kLaneModEnv;
    if (c.CutoffMod) flags |= kLaneCutoffMod;
    if (c.ModLfo) flags |= kLaneModLfo;
    if (in.VibPitch) flags |= kLaneVibPitch;
    if (in.ModPitch) flags |= kLaneModPitch;
    if (in.ConvertAlways) flags |= kLaneConvertAlways;
    if (in.VibGain) flags |= kLaneVibGain;
    if (in.ModGain) flags |= kLaneModGain;
    if (c.PressureCount > 0) flags |= kLanePressure;
    if (in.Cents) flags |= kLanePitchCents;
    b.Flags[l] = flags;
    b.J0[l] = int32_t(n.J0);

    b.Idx[l] = int32_t(v.Wf >> 15);
    b.Frac[l] = int32_t(v.Wf & 32767);
    b.LoopStart[l] = v.WSLoop;
    b.LoopEnd[l] = v.WELoop;
    b.LoopLength[l] = v.WELoop - v.WSLoop + 1;
    b.Size[l] = int32_t(v.WSize);
    // The data hold the loop and the sample up to its end.
    b.SafeLast[l] = std::max(int32_t(v.WSize) - 1, v.WELoop);

    const TEnvelope& e = v.WVolEnv;
    b.Env[l] = e.Envelope;
    b.Sustain[l] = e.Sustain;
    b.AttackStepS[l] = e.AttackStepS;
    b.Delay[l] = LaneTime(e.Delay);
    b.Attack[l] = LaneTime(e.Attack);
    b.Hold[l] = LaneTime(e.Hold);
    b.Release[l] = int32_t(e.Release);
    b.CountStep[l] = e.CountStep;
    b.AttackStep[l] = e.AttackStep;
    b.DecayStep[l] = e.DecayStep;
    b.ReleaseStep[l] = e.ReleaseStep;
    b.Ix[l] = v.WVolEnvIx;

    const TModEnvelope& m = v.WModEnv;
    b.MEnv[l] = m.Envelope;
    b.MSustain[l] = m.Sustain;
    b.MAttackStepS[l] = m.AttackStepS;
    b.MDecayDec[l] = m.DecayDec;
    b.MReleaseDec[l] = m.ReleaseDec;
    b.MDelay[l] = LaneTime(m.Delay);
    b.MAttack[l] = LaneTime(m.Attack);
    b.MHold[l] = LaneTime(m.Hold);
    b.MAttackStep[l] = m.AttackStep;
    b.MCountStep[l] = m.CountStep;
    b.MIx[l] = v.WModEnvIx;
    b.MMoving[l] = 1;

    b.VTick[l] = int32_t(v.WVibLFOTick);
    b.VFactor[l] = int32_t(v.WVibLFOfactor);
    b.VDelay[l] = LaneTime(v.WdelayVibLFO);
    b.VLfo[l] = v.WVibLFO;
    b.VPitchTable[l] = TableOffset(lfo.PitchTable, in.VibPitch);
    b.VGainTable[l] = TableOffset(lfo.GainTable, in.VibGain);
    b.VibVol[l] = v.WVolumeVibLFOValue;
    b.MTick[l] = int32_t(v.WModLFOTick);
    b.MFactor[l] = int32_t(v.WModLFOfactor);
    b.MLfoDelay[l] = LaneTime(v.WdelayModLFO);
    b.MLfo[l] = v.WModLFO;
    b.MPitchTable[l] = TableOffset(lfo.PitchTable, in.ModPitch);
    b.MGainTable[l] = TableOffset(lfo.GainTable, in.ModGain);
    b.ModVol[l] = v.WVolumeModLFOValue;

    b.PW[l] = v.WShiftFactorPW;
    b.PitchFactor[l] = in.PitchFactor;
    // A term the voice does not have has depth 0, which the kernel leaves out.
    b.ModEnvToPitch[l] = in.Cents ? v.WModEnvToPitch : 0.0f;
    b.VibToPitch[l] = in.Cents ? v.WVibLFOToPitch : 0.0f;
    b.ModToPitch[l] = in.Cents ? v.WModLFOToPitch : 0.0f;
    b.Old[l] = v.WShiftFactorOld;
    b.Step[l] = int32_t(v.WcShiftFactor);
    b.Pressure[l] = c.Pressure;
    b.PressureStep[l] = c.PressureStep;
    b.PressureCount[l] = c.PressureCount;

    const LP_FILTER& f = v.WlpFilter;
    b.Fc[l] = f.c;
    b.Fr[l] = f.r;
    b.FGain[l] = f.gain;
    b.Y[l] = f.history_1;
    b.H[l] = f.history_0;
    b.DryShare[l] = n.Note->WUseWlpFilterMix ? 1 - n.Note->WlpFilterMix : 0.0f;
    b.ModLfoToFc[l] = float(v.WModLFOToFilterFc);
    b.ModEnvToFc[l] = float(v.WModEnvToFilterFc);
    b.Fon[l] = f.defined ? 1 : 0;
    b.FcNew[l] = v.WFilterFcNew;
    b.FcBase[l] = v.WFilterFc;
    b.FilterRow[l] = in.FilterRow;
    b.VolL[l] = v.WVolumeL;
    b.VolR[l] = v.WVolumeR;
    b.Played[l] = b.Len;
    b.Level[l] = 0;
}

void StoreLane(const LaneBatch& b, int l, WNoteWaveRec& v) {
    v.Wf = (int64_t(b.Idx[l]) << 15) | b.Frac[l];
    TEnvelope& e = v.WVolEnv;
    e.Envelope = b.Env[l];
    e.Sustain = b.Sustain[l];
    e.Release = uint32_t(b.Release[l]);
    e.CountStep = b.CountStep[l];
    v.WVolEnvIx = uint16_t(b.Ix[l]);
    v.WModEnv.Envelope = b.MEnv[l];
    v.WModEnv.CountStep = b.MCountStep[l];
    v.WModEnvIx = uint16_t(b.MIx[l]);
    v.WVibLFOTick = uint32_t(b.VTick[l]);
    v.WVibLFO = b.VLfo[l];
    v.WVolumeVibLFOValue = b.VibVol[l];
    v.WModLFOTick = uint32_t(b.MTick[l]);
    v.WModLFO = b.MLfo[l];
    v.WVolumeModLFOValue = b.ModVol[l];
    v.WShiftFactorOld = b.Old[l];
    v.WcShiftFactor = uint32_t(b.Step[l]);
    LP_FILTER& f = v.WlpFilter;
    f.c = b.Fc[l];
    f.r = b.Fr[l];
    f.history_1 = b.Y[l];
    f.history_0 = b.H[l];
    f.defined = b.Fon[l] != 0;
    v.WFilterFcNew = uint16_t(b.FcNew[l]);
    v.WLevel += b.Level[l];
}

} // namespace tv::engine::voice_loop
