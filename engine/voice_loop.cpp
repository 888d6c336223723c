// The per-sample voice loop of a worker for one piece of a block: envelopes and LFOs, the step
// with portamento and pitch modulation, loop handling, interpolation, filter, gain and mixing into
// the worker's channel buffers. Everything that stays constant over a piece is taken once per
// voice; the sample loop is specialised per interpolation, data layout and filter use.
#include "engine/envelopes.h"
#include "engine/interpolation.h"
#include "engine/play_notes.h"
#include "engine/voice_filter.h"

#include "banks/sf2_riff.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace tv::engine {

namespace {

// A step factor in fixed point (15 fraction bits), rounded to nearest like lrint, without a
// library call.
inline uint32_t StepFixed(float s) {
#if defined(__x86_64__)
    return uint32_t(_mm_cvtsd_si64(_mm_set_sd(double(s) * 32768)));
#else
    return uint32_t(std::lrint(double(s) * 32768));
#endif
}

enum class Interp { Quadratic, BandLimited, Direct };
enum class Layout { Mono, Frames, Linked };

// Note values shared by the voices of one note during one piece.
struct NotePiece {
    ExtraEventRec* Note = nullptr;
    uint32_t J0 = 0;            // the note's clock at the piece start
    bool Released = false;      // KEY_UP or KEY_CUT: the release runs
    bool KeyUp = false;         // KEY_UP: the released level is summed
    bool Pressure = false;      // the key-pressure ramp of the note's key applies
    TKeyPressure PressureEntry; // working copy source
    bool NonSf2 = false;        // mod-wheel vibrato for voices without vibrato depth
    const float* ModWheel = nullptr;
    float* OutL = nullptr;
    float* OutR = nullptr;
    float Floor = 0;
    VibratoFactors* Vibrato = nullptr;
};

// A voice waiting for a partner of its kind.
struct PairableVoice {
    WNoteWaveRec* Voice;
    uint32_t Note; // index of its note's piece values
    uint8_t Kind;
};

// Per-voice control values of a piece.
struct VoiceControl {
    bool Looping;
    bool ModEnv; // modulation envelope has pitch or cut-off depth
    bool ModEnvPitch;
    bool VibPitch;
    bool ModLfo; // modulation LFO has pitch, cut-off or volume depth
    bool ModLfoPitch;
    bool CutoffMod; // cut-off follows the modulation envelope or LFO
    bool ModWheelVib;
    bool PitchMod;
    bool BandLimited;
    ModEnvPiece ModPiece;
    float LastCents = 0;
    float LastFactor = 1;
    int FilterStep = 32768; // band-limited: FilterDn table step (32768 for FilterUp)
    int FilterScale = kImpScale;
    bool Up = true; // band-limited: FilterUp
    float Pressure = 1;
    int32_t PressureCount = 0;
    float PressureStep = 0;
};

VoiceControl ControlFor(const WNoteWaveRec& v, const NotePiece& n) {
    VoiceControl c{};
    c.Looping = (v.WLoopType & 1) && !(v.WLoopType == 3 && n.Released);
    c.ModEnvPitch = v.WModEnvToPitch != 0;
    c.ModEnv = c.ModEnvPitch || v.WModEnvToFilterFc != 0;
    c.VibPitch = v.WVibLFOToPitch != 0;
    c.ModLfoPitch = v.WModLFOToPitch != 0;
    c.ModLfo = c.ModLfoPitch || v.WModLFOToFilterFc != 0 || v.WModLFOToVolume != 0;
    c.CutoffMod = v.WModEnvToFilterFc != 0 || v.WModLFOToFilterFc != 0;
    c.ModWheelVib = n.NonSf2 && !c.VibPitch;
    c.PitchMod = c.ModEnvPitch || c.VibPitch || c.ModLfoPitch;
    c.BandLimited = n.Note->WPerfectPitch >= 1;
    c.ModPiece = {};
    if (n.Pressure) {
        c.Pressure = n.PressureEntry.Current;
        c.PressureCount = n.PressureEntry.Count;
        c.PressureStep = n.PressureEntry.Step;
    }
    return c;
}

// Band-limited step choice for a step factor s.
inline void ChooseBandLimited(VoiceControl& c, float s) {
    if (s < 1) {
        c.Up = true;
        c.FilterStep = 32768;
        c.FilterScale = kImpScale;
    } else {
        c.Up = false;
        c.FilterStep = int(std::lrint(32768 / s));
        c.FilterScale = int(std::lrint(kImpScale / s));
    }
}

// Band-limited values of one frame at pos with the filter chosen in bl (mono: both the same).
template <Layout L>
inline void BandLimitedFrame(const WNoteWaveRec& v, int64_t pos, bool looping,
                             const VoiceControl& bl, float& xl, float& xr) {
    auto one = [&](InterpolationSide side) {
        return float(bl.Up ? FilterUp(v, pos, looping, side)
                           : FilterDn(v, pos, looping, bl.FilterStep, bl.FilterScale, side));
    };
    if constexpr (L == Layout::Frames) {
        xl = one({false, false});
        xr = one({true, false});
    } else if constexpr (L == Layout::Linked) {
        xl = one({false, false});
        xr = one({false, true});
    } else {
        xl = xr = one({false, false});
    }
}

// Envelopes, LFOs, step and cut-off for one sample; the gain (without the envelope for single-WAV
// voices) comes back in g. false: the voice ends.
inline bool ControlSample(WNoteWaveRec& v, VoiceControl& c, const NotePiece& n, uint32_t j, int k,
                          float& g) {
    if (n.Released) {
        if (!VolEnvReleased(v, n.Floor)) return false;
    } else if (!VolEnvKeyDown(v, j, n.Floor)) {
        return false;
    }
    bool cutoff = false;
    if (c.ModEnv) {
        if (n.Released)
            ModEnvReleased(v, c.ModPiece);
        else
            ModEnvKeyDown(v, j, c.ModPiece);
        cutoff = c.CutoffMod;
    }
    VibLfoStep(v, j);
    if (c.ModLfo && ModLfoStep(v, j)) cutoff = c.CutoffMod;

    float s = v.WShiftFactorPW;
    if (v.WPortamentoCount0 > 0) [[unlikely]] {
        --v.WPortamentoCount0;
        s = float(s * (1 - double(v.WPortamentoCount0) * v.WPortamentoShift));
    }
    if (c.ModWheelVib) {
        const float m = n.ModWheel[k];
        if (m > 0) s *= 1 + m * v.WVibLFO;
    }
    if (c.PitchMod) {
        float cents = 0;
        if (c.ModEnvPitch) cents += v.WModEnvToPitch * v.WModEnv.Envelope;
        if (c.VibPitch) cents += v.WVibLFOToPitch * v.WVibLFO;
        if (c.ModLfoPitch) cents += v.WModLFOToPitch * v.WModLFO;
        cents = std::clamp(cents, -12000.0f, 12000.0f);
        if (cents != 0) {
            // The power only changes with the modulation.
            if (cents != c.LastCents) {
                c.LastCents = cents;
                c.LastFactor = std::exp2(cents / 1200.0f);
            }
            s *= c.LastFactor;
        }
    }
    if (s != v.WShiftFactorOld) [[unlikely]] {
        v.WcShiftFactor = StepFixed(s);
        v.WShiftFactorOld = s;
    }
    if (cutoff) UpdateFilterCutoff(v, c.ModEnv ? v.WModEnv.Envelope : 0);

    g = v.WVolEnv.Envelope * v.WVolumeModLFOValue * v.WVolumeVibLFOValue;
    if (c.PressureCount > 0) {
        c.Pressure += c.PressureStep;
        --c.PressureCount;
    }
    g *= c.Pressure;
    return true;
}

// Sample index pair (i, i') of the current position; moves a looping voice back by whole loop
// lengths. false: a non-looping voice reached its end.
struct LoopBounds {
    int64_t Start, End, Length, Size;
};

[[gnu::always_inline]] inline bool Position(int64_t& pos, bool looping, const LoopBounds& b,
                                            int64_t& i, int64_t& i1) {
    i = pos >> 15;
    if (looping) {
        if (i > b.End) [[unlikely]] {
            const int64_t fraction = pos & 32767;
            if (i - b.End > b.Length)
                pos = (std::max<int64_t>(b.Start - 1, 0) << 15) | fraction;
            else
                pos -= b.Length << 15;
            i = pos >> 15;
        }
        i1 = i == b.End ? b.Start : i + 1;
        return true;
    }
    if (i + 1 >= b.Size) return false;
    i1 = i + 1;
    return true;
}

// Three-point interpolation around i at fraction phi (15 bits); x(k) reads sample k.
template <class Read>
[[gnu::always_inline]] inline float Quadratic(Read x, int64_t i, int64_t i1, int32_t phi) {
    if (phi > 50 && phi < 32718) [[likely]] {
        const int32_t q = (phi * phi) >> 15;
        const int32_t a = (q - phi) / 2;
        const int32_t b = (q + phi) / 2;
        const int64_t sum =
            int64_t(x(i > 0 ? i - 1 : 0)) * a + int64_t(x(i1)) * b - int64_t(x(i)) * (q - 32768);
        return float((sum + 16384) >> 15);
    }
    return float(phi <= 50 ? x(i) : x(i1));
}

// Quadratic values of one frame for a layout (mono: the left value only).
template <Layout L>
[[gnu::always_inline]] inline void QuadraticFrame(const int16_t* dl, const int16_t* dr, int64_t i,
                                                  int64_t i1, int32_t phi, float& xl, float& xr) {
    if constexpr (L == Layout::Frames) {
        xl = Quadratic([dl](int64_t x) { return dl[2 * x]; }, i, i1, phi);
        xr = Quadratic([dl](int64_t x) { return dl[2 * x + 1]; }, i, i1, phi);
    } else if constexpr (L == Layout::Linked) {
        xl = Quadratic([dl](int64_t x) { return dl[x]; }, i, i1, phi);
        xr = Quadratic([dr](int64_t x) { return dr[x]; }, i, i1, phi);
    } else {
        xl = Quadratic([dl](int64_t x) { return dl[x]; }, i, i1, phi);
    }
}

} // namespace

// Per-sample control values of one voice over a piece: the first pass (envelopes, LFOs, step,
// cut-off) fills them, the second (position, interpolation, filter, mixing) reads them.
struct VoiceControlTrack {
    float Gain[kBufferSize];
    uint32_t Step[kBufferSize];
    float StepFactor[kBufferSize]; // band-limited voices
    float FilterC[kBufferSize];    // voices whose cut-off is modulated
    float FilterR[kBufferSize];
    bool FilterOn[kBufferSize];
    // The piece's notes, their list slots and the voices rendered in pairs.
    std::vector<NotePiece> Notes;
    std::vector<TrackDataRec**> Slots;
    std::vector<PairableVoice> Pairable;
};

// Pitch factors 2^(clamp(depth x LfoSine[i]) / 1200) of the vibrato LFO for the depths the
// worker's voices use, so a sustained voice reads its factor instead of computing it. Built on a
// depth's first use; a slot is given to another depth only when it was not used in this piece.
struct VibratoFactors {
    static constexpr int kSlots = 32;
    struct Slot {
        int Depth = 0;
        uint64_t LastPiece = 0;
        bool Used = false;
        float Factor[kLfoSineSize];
    };
    Slot Slots[kSlots];
    uint64_t Piece = 1;

    // The factors of a depth, or null when every slot is taken in this piece.
    const float* For(int depth) {
        Slot* free = nullptr; // an unused slot, else the one unused for longest before this piece
        for (Slot& slot : Slots) {
            if (slot.Used && slot.Depth == depth) {
                slot.LastPiece = Piece;
                return slot.Factor;
            }
            if (!slot.Used) {
                if (!free || free->Used) free = &slot;
            } else if (slot.LastPiece < Piece &&
                       (!free || (free->Used && slot.LastPiece < free->LastPiece))) {
                free = &slot;
            }
        }
        if (!free) return nullptr;
        free->Used = true;
        free->Depth = depth;
        free->LastPiece = Piece;
        const float* sine = Tables().LfoSine.data();
        for (int i = 0; i < kLfoSineSize; ++i) {
            const float cents = std::clamp(float(depth) * sine[i], -12000.0f, 12000.0f);
            free->Factor[i] = cents != 0 ? std::exp2(cents / 1200.0f) : 1.0f;
        }
        return free->Factor;
    }
};

namespace {

// The control pass; returns the samples before the envelope ended the voice (len: it did not).
int ControlPass(WNoteWaveRec& v, VoiceControl& c, const NotePiece& n, int len,
                VoiceControlTrack& t) {
    float* __restrict gain = t.Gain;
    uint32_t* __restrict step = t.Step;
    uint32_t j = n.J0;
    const bool extra = c.BandLimited || c.CutoffMod;
    for (int k = 0; k < len; ++k, ++j) {
        float g;
        if (!ControlSample(v, c, n, j, k, g)) return k;
        gain[k] = g;
        step[k] = v.WcShiftFactor;
        if (extra) [[unlikely]] {
            t.StepFactor[k] = v.WShiftFactorOld;
            t.FilterC[k] = v.WlpFilter.c;
            t.FilterR[k] = v.WlpFilter.r;
            t.FilterOn[k] = v.WlpFilter.defined;
        }
    }
    return len;
}

enum class FilterMode { Off, Fixed, Modulated };

// The filter recursion of one side with the note's dry share (0 without mixing).
struct SideFilter {
    float y, h;
    [[gnu::always_inline]] inline float Run(float x, float c, float r, float gain, float dryShare) {
        const float dry = dryShare * x;
        const float v = c * (x - dry - y) + h;
        y += v;
        h = r * v;
        return gain * y + dry;
    }
};

// The audio pass over `count` samples; returns the samples played before a non-looping voice
// reached its end.
template <Interp I, Layout L, FilterMode F, bool Gain>
int AudioPass(WNoteWaveRec& v, const VoiceControl& c, const NotePiece& n, int count,
              const VoiceControlTrack& t, float& level) {
    const int16_t* const dl = v.Wave.L;
    const int16_t* const dr = v.Wave.R;
    const float volL = v.WVolumeL, volR = v.WVolumeR;
    float* __restrict outL = n.OutL;
    float* __restrict outR = n.OutR;
    const float* __restrict gain = t.Gain;
    const uint32_t* __restrict step = t.Step;
    const LoopBounds bounds{v.WSLoop, v.WELoop, int64_t(v.WELoop) - v.WSLoop + 1, v.WSize};
    const bool looping = c.Looping;
    const bool keyUp = n.KeyUp;
    LP_FILTER& f = v.WlpFilter;
    SideFilter left{f.history_1, f.history_0}, right{f.history_11, f.history_01};
    const float fgain = f.gain;
    const float dryShare = n.Note->WUseWlpFilterMix ? 1 - n.Note->WlpFilterMix : 0.0f;
    float fc = f.c, fr = f.r;
    bool fon = f.defined;
    VoiceControl bl = c;
    float lastStep = -1;
    int64_t pos = v.Wf;
    float sum = 0;
    int k = 0;
    for (; k < count; ++k) {
        int64_t i, i1;
        if (!Position(pos, looping, bounds, i, i1)) break;
        float xl, xr;
        if constexpr (I == Interp::Direct) {
            if constexpr (L == Layout::Frames) {
                xl = dl[2 * i];
                xr = dl[2 * i + 1];
            } else {
                xl = xr = dl[i];
            }
        } else if constexpr (I == Interp::BandLimited) {
            if (t.StepFactor[k] != lastStep) {
                lastStep = t.StepFactor[k];
                ChooseBandLimited(bl, lastStep);
            }
            BandLimitedFrame<L>(v, pos, looping, bl, xl, xr);
        } else {
            QuadraticFrame<L>(dl, dr, i, i1, int32_t(pos & 32767), xl, xr);
            if constexpr (L == Layout::Mono) xr = xl;
        }
        if constexpr (Gain) {
            xl *= gain[k];
            xr *= gain[k];
        }
        if constexpr (F == FilterMode::Modulated) {
            fc = t.FilterC[k];
            fr = t.FilterR[k];
            fon = t.FilterOn[k];
        }
        if constexpr (F != FilterMode::Off) {
            if (F == FilterMode::Fixed || fon) {
                xl = left.Run(xl, fc, fr, fgain, dryShare);
                if constexpr (L == Layout::Mono)
                    xr = xl;
                else
                    xr = right.Run(xr, fc, fr, fgain, dryShare);
            }
        }
        const float ol = xl * volL, orr = xr * volR;
        outL[k] += ol;
        outR[k] += orr;
        if (keyUp) sum += std::max(ol, 0.0f) + std::max(orr, 0.0f);
        pos += step[k];
    }
    v.Wf = pos;
    f.history_1 = left.y;
    f.history_0 = left.h;
    f.history_11 = right.y;
    f.history_01 = right.h;
    level += sum;
    return k;
}

using AudioRenderer = int (*)(WNoteWaveRec&, const VoiceControl&, const NotePiece&, int,
                              const VoiceControlTrack&, float&);

template <Interp I, Layout L> AudioRenderer PickFilter(FilterMode filter, bool gain) {
    if constexpr (I == Interp::Direct) {
        return &AudioPass<I, L, FilterMode::Off, false>;
    } else {
        if (!gain) return &AudioPass<I, L, FilterMode::Off, false>;
        switch (filter) {
        case FilterMode::Off:
            return &AudioPass<I, L, FilterMode::Off, true>;
        case FilterMode::Fixed:
            return &AudioPass<I, L, FilterMode::Fixed, true>;
        default:
            return &AudioPass<I, L, FilterMode::Modulated, true>;
        }
    }
}

template <Interp I> AudioRenderer PickLayout(const WNoteWaveRec& v, FilterMode filter, bool gain) {
    if (v.WStereoData) return PickFilter<I, Layout::Frames>(filter, gain);
    if (v.WStereoLink) return PickFilter<I, Layout::Linked>(filter, gain);
    return PickFilter<I, Layout::Mono>(filter, gain);
}

AudioRenderer PickRenderer(const WNoteWaveRec& v, const ExtraEventRec& note,
                           const VoiceControl& c) {
    const bool wav = note.WSf2FileType == ftype::Wav;
    // A modulated cut-off may also switch the filter on during the piece.
    const FilterMode filter = c.CutoffMod           ? FilterMode::Modulated
                              : v.WlpFilter.defined ? FilterMode::Fixed
                                                    : FilterMode::Off;
    if (note.WPerfectPitch >= 1) return PickLayout<Interp::BandLimited>(v, filter, !wav);
    if (wav) return PickLayout<Interp::Direct>(v, FilterMode::Off, false);
    return PickLayout<Interp::Quadratic>(v, filter, true);
}

// How the volume envelope moves over a piece in the loop for voices whose only other per-sample
// control is the vibrato LFO: it keeps its level (past the attack, sustain reached or none), walks
// its decay, or walks its release.
enum class EnvMode { Constant, Decay, Release };

// Whether a voice takes that loop (no modulation envelope or LFO, glide, mod-wheel vibrato,
// pressure ramp or tremolo; quadratic interpolation), and its envelope mode. The same computation
// as the general passes, with the voice's state in locals.
bool SteadyVoice(const WNoteWaveRec& v, const VoiceControl& c, const NotePiece& n, EnvMode& env) {
    const TEnvelope& e = v.WVolEnv;
    if (c.ModEnv || c.ModLfo || c.ModWheelVib || v.WPortamentoCount0 != 0 || c.PressureCount > 0 ||
        v.WVibLFOToVol != 0 || n.J0 < v.WdelayVibLFO || n.Note->WSf2FileType == ftype::Wav)
        return false;
    if (n.Released) {
        env = EnvMode::Release;
        return true;
    }
    if (n.J0 <= e.Attack || n.J0 < e.Delay) return false;
    env = e.Sustain >= 1 ? EnvMode::Constant : EnvMode::Decay;
    return true;
}

bool SteadyVoice(const WNoteWaveRec& v, const VoiceControl& c, const NotePiece& n) {
    EnvMode env;
    return SteadyVoice(v, c, n, env) && env == EnvMode::Constant && !c.BandLimited;
}

// One step along EnvDecayTable with the envelope in locals (as WalkDecayTable).
[[gnu::always_inline]] inline bool WalkTable(const float* table, float& env, int& ix,
                                             int32_t& count, int32_t step) {
    if (step < 0) {
        if (ix > kEnvLastIndex) return false;
        env = table[ix];
        ix -= step;
        return true;
    }
    if (--count > 0) return true;
    if (++ix > kEnvLastIndex) return false;
    env = table[ix];
    count = step;
    return true;
}

// The state of one steady voice in locals, advanced sample by sample.
template <Layout L, bool Filter, bool VibPitch, bool Looping, EnvMode Env = EnvMode::Constant,
          bool Band = false>
struct SteadyState {
    SteadyState(WNoteWaveRec& voice, const NotePiece& n)
        : v(voice), dl(voice.Wave.L), dr(voice.Wave.R), outL(n.OutL), outR(n.OutR),
          volL(voice.WVolumeL),
          volR(voice.WVolumeR), bounds{voice.WSLoop, voice.WELoop,
                                       int64_t(voice.WELoop) - voice.WSLoop + 1, voice.WSize},
          g(voice.WVolEnv.Envelope * voice.WVolumeModLFOValue * voice.WVolumeVibLFOValue *
            (n.Pressure ? n.PressureEntry.Current : 1.0f)),
          sine(Tables().LfoSine.data()), factor(voice.WVibLFOfactor), depth(voice.WVibLFOToPitch),
          pw(voice.WShiftFactorPW), tick(voice.WVibLFOTick), lfo(voice.WVibLFO),
          old(voice.WShiftFactorOld), step(voice.WcShiftFactor),
          factors(VibPitch ? n.Vibrato->For(voice.WVibLFOToPitch) : nullptr),
          left{voice.WlpFilter.history_1, voice.WlpFilter.history_0},
          right{voice.WlpFilter.history_11, voice.WlpFilter.history_01},
          fgain(voice.WlpFilter.gain), fc(voice.WlpFilter.c), fr(voice.WlpFilter.r),
          dryShare(n.Note->WUseWlpFilterMix ? 1 - n.Note->WlpFilterMix : 0.0f), pos(voice.Wf),
          table(Tables().EnvDecayTable.data()), env(voice.WVolEnv.Envelope),
          sustain(voice.WVolEnv.Sustain), hold(voice.WVolEnv.Hold), release(voice.WVolEnv.Release),
          count(voice.WVolEnv.CountStep),
          walkStep(Env == EnvMode::Release ? voice.WVolEnv.ReleaseStep : voice.WVolEnv.DecayStep),
          ix(voice.WVolEnvIx), j(n.J0), floor(n.Floor), modVol(voice.WVolumeModLFOValue),
          vibVol(voice.WVolumeVibLFOValue), pressure(n.Pressure ? n.PressureEntry.Current : 1.0f),
          keyUp(n.KeyUp) {}

    // One sample of the volume envelope; false: the voice ends.
    [[gnu::always_inline]] inline bool Envelope() {
        if constexpr (Env == EnvMode::Decay) {
            const uint32_t now = j++;
            if (!(sustain >= 1) && now > hold) {
                if (env < floor || env <= sustain) {
                    if (env < floor) return false;
                    sustain = 1; // reached: later pieces do not decay again
                } else if (!WalkTable(table, env, ix, count, walkStep)) {
                    return false;
                }
            }
        } else if constexpr (Env == EnvMode::Release) {
            if (release == 0 || --release == 0 || env < floor) return false;
            if (walkStep < 0 && env <= floor) return false;
            if (!WalkTable(table, env, ix, count, walkStep)) return false;
            if (env < floor) return false;
        }
        return true;
    }

    // One sample into the output at k; false: a non-looping voice reached its end.
    [[gnu::always_inline]] inline bool Sample(int k) {
        if (!Envelope()) return false;
        float gain = g;
        if constexpr (Env != EnvMode::Constant) gain = env * modVol * vibVol * pressure;
        uint32_t li = tick >> 16;
        if (tick < (uint32_t(kLfoSineSize) << 16)) {
            tick += factor;
        } else {
            tick = 0;
            li = 0;
        }
        lfo = sine[li];
        float s = pw;
        if constexpr (VibPitch) {
            if (factors) {
                // The factor table holds exactly the power below; converting every sample
                // gives the same step as converting on change.
                s *= factors[li];
                step = StepFixed(s);
                old = s;
            } else {
                const float cents = std::clamp(depth * lfo, -12000.0f, 12000.0f);
                if (cents != 0) {
                    if (cents != lastCents) {
                        lastCents = cents;
                        lastFactor = std::exp2(cents / 1200.0f);
                    }
                    s *= lastFactor;
                }
                if (s != old) {
                    step = StepFixed(s);
                    old = s;
                }
            }
        } else if (s != old) [[unlikely]] {
            step = StepFixed(s);
            old = s;
        }
        int64_t i, i1;
        if (!Position(pos, Looping, bounds, i, i1)) return false;
        float xl, xr;
        if constexpr (Band) {
            if (s != bandStep) {
                bandStep = s;
                ChooseBandLimited(band, s);
            }
            BandLimitedFrame<L>(v, pos, Looping, band, xl, xr);
        } else {
            QuadraticFrame<L>(dl, dr, i, i1, int32_t(pos & 32767), xl, xr);
        }
        xl *= gain;
        if constexpr (L != Layout::Mono) xr *= gain;
        if constexpr (Filter) {
            xl = left.Run(xl, fc, fr, fgain, dryShare);
            if constexpr (L != Layout::Mono) xr = right.Run(xr, fc, fr, fgain, dryShare);
        }
        if constexpr (L == Layout::Mono) xr = xl;
        const float ol = xl * volL, orr = xr * volR;
        outL[k] += ol;
        outR[k] += orr;
        if constexpr (Env == EnvMode::Release)
            if (keyUp) level += std::max(ol, 0.0f) + std::max(orr, 0.0f);
        pos += step;
        return true;
    }

    void Store() {
        v.Wf = pos;
        v.WVibLFOTick = tick;
        v.WVibLFO = lfo;
        v.WShiftFactorOld = old;
        v.WcShiftFactor = step;
        LP_FILTER& f = v.WlpFilter;
        f.history_1 = left.y;
        f.history_0 = left.h;
        f.history_11 = right.y;
        f.history_01 = right.h;
        if constexpr (Env != EnvMode::Constant) {
            TEnvelope& e = v.WVolEnv;
            e.Envelope = env;
            e.Sustain = sustain;
            e.Release = release;
            e.CountStep = count;
            v.WVolEnvIx = uint16_t(ix);
            v.WLevel += level;
        }
    }

    WNoteWaveRec& v;
    const int16_t* const dl;
    const int16_t* const dr;
    float* const outL;
    float* const outR;
    const float volL, volR;
    const LoopBounds bounds;
    const float g;
    const float* const sine;
    const uint32_t factor;
    const float depth;
    const float pw;
    uint32_t tick;
    float lfo;
    float old;
    uint32_t step;
    float lastCents = 0, lastFactor = 1;
    const float* const factors;
    SideFilter left, right;
    const float fgain, fc, fr;
    const float dryShare;
    int64_t pos;
    const float* const table;
    float env, sustain;
    const uint32_t hold;
    uint32_t release;
    int32_t count;
    const int32_t walkStep;
    int ix;
    uint32_t j;
    const float floor, modVol, vibVol, pressure;
    const bool keyUp;
    float level = 0;
    VoiceControl band{}; // band-limited filter choice
    float bandStep = -1;
};

template <Layout L, bool Filter, bool VibPitch, bool Looping, EnvMode Env = EnvMode::Constant,
          bool Band = false>
int SteadyPass(WNoteWaveRec& v, const NotePiece& n, int len) {
    SteadyState<L, Filter, VibPitch, Looping, Env, Band> s(v, n);
    int k = 0;
    while (k < len && s.Sample(k))
        ++k;
    s.Store();
    return k;
}

// Two looping steady voices of the same kind side by side: their filter recursions, each a
// chain of dependent operations, overlap.
template <Layout L, bool Filter, bool VibPitch>
void SteadyPair(WNoteWaveRec& a, const NotePiece& na, WNoteWaveRec& b, const NotePiece& nb,
                int len) {
    SteadyState<L, Filter, VibPitch, true> sa(a, na), sb(b, nb);
    for (int k = 0; k < len; ++k) {
        sa.Sample(k);
        sb.Sample(k);
    }
    sa.Store();
    sb.Store();
}

using SteadyRenderer = int (*)(WNoteWaveRec&, const NotePiece&, int);

template <Layout L, bool Filter, bool VibPitch, bool Looping, bool Band>
SteadyRenderer PickSteadyEnv(EnvMode env) {
    switch (env) {
    case EnvMode::Constant:
        return &SteadyPass<L, Filter, VibPitch, Looping, EnvMode::Constant, Band>;
    case EnvMode::Decay:
        return &SteadyPass<L, Filter, VibPitch, Looping, EnvMode::Decay, Band>;
    default:
        return &SteadyPass<L, Filter, VibPitch, Looping, EnvMode::Release, Band>;
    }
}

template <Layout L, bool Filter, bool Band>
SteadyRenderer PickSteady(bool vibPitch, bool looping, EnvMode env) {
    if (vibPitch)
        return looping ? PickSteadyEnv<L, Filter, true, true, Band>(env)
                       : PickSteadyEnv<L, Filter, true, false, Band>(env);
    return looping ? PickSteadyEnv<L, Filter, false, true, Band>(env)
                   : PickSteadyEnv<L, Filter, false, false, Band>(env);
}

template <Layout L>
SteadyRenderer PickSteady(bool filter, bool band, bool vibPitch, bool looping, EnvMode env) {
    if (band)
        return filter ? PickSteady<L, true, true>(vibPitch, looping, env)
                      : PickSteady<L, false, true>(vibPitch, looping, env);
    return filter ? PickSteady<L, true, false>(vibPitch, looping, env)
                  : PickSteady<L, false, false>(vibPitch, looping, env);
}

SteadyRenderer PickSteadyRenderer(const WNoteWaveRec& v, const VoiceControl& c, EnvMode env) {
    const bool filter = v.WlpFilter.defined;
    const bool band = c.BandLimited;
    if (v.WStereoData) return PickSteady<Layout::Frames>(filter, band, c.VibPitch, c.Looping, env);
    if (v.WStereoLink) return PickSteady<Layout::Linked>(filter, band, c.VibPitch, c.Looping, env);
    return PickSteady<Layout::Mono>(filter, band, c.VibPitch, c.Looping, env);
}

// One voice for the piece; false when it ended.
bool RenderVoice(WNoteWaveRec& v, const NotePiece& n, int len, VoiceControlTrack& t) {
    VoiceControl c = ControlFor(v, n);
    EnvMode env;
    if (SteadyVoice(v, c, n, env)) return PickSteadyRenderer(v, c, env)(v, n, len) == len;
    const int controlled = ControlPass(v, c, n, len, t);
    float level = 0;
    const int played = PickRenderer(v, *n.Note, c)(v, c, n, controlled, t, level);
    v.WLevel += level;
    return played == len;
}

// The note values of a piece.
NotePiece PieceOf(RenderContext& ctx, TPlayNotes& w, TrackDataRec* E, VibratoFactors& vibrato) {
    ExtraEventRec& note = *E->E;
    const int ch = E->Chnl;
    const int start = ctx.FillStart, len = ctx.FillEnd - ctx.FillStart;
    NotePiece n;
    n.Note = &note;
    n.J0 = note.WCount;
    n.Released = note.WKeyState == KEY_UP || note.WKeyState == KEY_CUT;
    n.KeyUp = note.WKeyState == KEY_UP;
    if (n.KeyUp) {
        if (note.WLevelCtr < kLevelWindow) {
            note.WLevelCtr += len;
        } else {
            note.WLevelCtr = 0;
            for (WNoteWaveRec* v : note.WTRz)
                if (v) v->WLevel = 0;
        }
    }
    const TKeyPressure& pressure = ctx.Channels.CAftertouch[size_t(ch)][E->Note & 127];
    n.Pressure = pressure.Current != 1 || pressure.Count != 0;
    n.PressureEntry = pressure;
    n.NonSf2 = note.WSf2FileType != ftype::Sf2;
    n.ModWheel = &ctx.ModWheelBuf[size_t(ch)][size_t(start)];
    n.OutL = w.chnlBufL_t(ch) + start;
    n.OutR = w.chnlBufR_t(ch) + start;
    n.Floor = ctx.EnvelopeFloor;
    n.Vibrato = &vibrato;
    return n;
}

// Kind of a looping steady mono voice that can be rendered beside another of its kind:
// bit 0 filter, bit 1 vibrato pitch; -1 when it is rendered alone.
int PairKind(const WNoteWaveRec& v, const NotePiece& n) {
    const VoiceControl c = ControlFor(v, n);
    if (!SteadyVoice(v, c, n) || !c.Looping || v.WStereoData || v.WStereoLink) return -1;
    return (v.WlpFilter.defined ? 1 : 0) | (c.VibPitch ? 2 : 0);
}

template <bool Filter, bool VibPitch>
void RenderPairs(std::vector<PairableVoice>& voices, const std::vector<NotePiece>& notes, int kind,
                 int len) {
    WNoteWaveRec* waiting = nullptr;
    const NotePiece* waitingNote = nullptr;
    for (const PairableVoice& p : voices) {
        if (p.Kind != kind) continue;
        const NotePiece& n = notes[p.Note];
        if (!waiting) {
            waiting = p.Voice;
            waitingNote = &n;
            continue;
        }
        SteadyPair<Layout::Mono, Filter, VibPitch>(*waiting, *waitingNote, *p.Voice, n, len);
        waiting = nullptr;
    }
    if (waiting) SteadyPass<Layout::Mono, Filter, VibPitch, true>(*waiting, *waitingNote, len);
}

// After its voices: a short note's release, the clock, and the note's end when no voice is left.
// false when the note has ended and was freed.
bool FinishNote(RenderContext& ctx, TrackDataRec* E, int len) {
    ExtraEventRec& note = *E->E;
    const uint32_t j = note.WCount + uint32_t(len);
    if (note.WKeyState == KEY_SHORT && note.WLength != 0 && j >= note.WLength) {
        TurnNoteKeyOff(ctx, E, false);
        note.WLength = 0;
    }
    note.WCount = j;
    std::erase(note.WTRz, nullptr);
    if (!note.WTRz.empty()) return true;
    delete E->E;
    E->E = nullptr;
    return false;
}

} // namespace

// Notes a worker's list has room for before the render's first piece.
constexpr size_t kNoteReserve = 1024;

TPlayNotes::TPlayNotes(int id)
    : tid(id), buffers_(size_t(kNumChannels) * 2 * kBufferSize, 0.0f),
      control_(std::make_unique<VoiceControlTrack>()),
      vibrato_(std::make_unique<VibratoFactors>()) {
    zAllNotes.reserve(kNoteReserve);
    control_->Notes.reserve(kNoteReserve);
    control_->Slots.reserve(kNoteReserve);
    control_->Pairable.reserve(4 * kNoteReserve);
}

TPlayNotes::~TPlayNotes() = default;

void TPlayNotes::RenderPiece(RenderContext& ctx) {
    if (ctx.FillEnd <= ctx.FillStart) return;
    ++vibrato_->Piece;
    const int len = ctx.FillEnd - ctx.FillStart;
    VoiceControlTrack& t = *control_;
    t.Notes.clear();
    t.Slots.clear();
    t.Pairable.clear();
    try {
        // Voices that need their own loop are rendered at once, the others in pairs below.
        for (TrackDataRec*& E : zAllNotes) {
            if (!E) continue;
            if (!E->E || E->Chnl < 0 || E->Chnl >= kNumChannels) {
                // A note without render data (or channel) has nothing to play.
                if (!E->E) {
                    E = nullptr;
                    zAllNotesPack = true;
                }
                continue;
            }
            t.Notes.push_back(PieceOf(ctx, *this, E, *vibrato_));
            t.Slots.push_back(&E);
            const NotePiece& n = t.Notes.back();
            for (WNoteWaveRec*& v : E->E->WTRz) {
                if (!v) continue;
                const int kind = PairKind(*v, n);
                if (kind >= 0) {
                    t.Pairable.push_back({v, uint32_t(t.Notes.size() - 1), uint8_t(kind)});
                } else if (!RenderVoice(*v, n, len, t)) {
                    delete v;
                    v = nullptr;
                }
            }
        }
        RenderPairs<false, false>(t.Pairable, t.Notes, 0, len);
        RenderPairs<true, false>(t.Pairable, t.Notes, 1, len);
        RenderPairs<false, true>(t.Pairable, t.Notes, 2, len);
        RenderPairs<true, true>(t.Pairable, t.Notes, 3, len);
        for (TrackDataRec** slot : t.Slots)
            if (!FinishNote(ctx, *slot, len)) {
                *slot = nullptr;
                zAllNotesPack = true;
            }
    } catch (...) {
        // The rest of this worker's piece is dropped; the render goes on.
    }
}

} // namespace tv::engine
