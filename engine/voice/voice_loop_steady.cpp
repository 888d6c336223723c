// The voice loop for voices whose only per-sample control besides the volume envelope is the
// vibrato LFO, with the voice's state in locals and the loop specialised per layout, filter,
// vibrato, loop, envelope mode and interpolation; sustained mono voices run in pairs.
#include "engine/voice/voice_loop_parts.h"

#include "banks/sf2_riff.h"

#include <limits>

namespace tv::engine::voice_loop {

namespace {

// How the volume envelope moves over a piece in the loop for voices whose only other per-sample
// control is the vibrato LFO: it keeps its level (past the attack, sustain reached or none), walks
// its decay, or walks its release.
enum class EnvMode { Constant, Decay, Release };

// Whether that loop can run a voice's modulation envelope: past its attack and hold for the whole
// piece, moving only the cut-off, or resting (its pitch offset is then fixed; without vibrato).
bool ModEnvSteady(const WNoteWaveRec& v, const VoiceControl& c, const NotePiece& n) {
    const TModEnvelope& m = v.WModEnv;
    if (c.ModEnvPitch) return !c.VibPitch && !c.BandLimited && ModEnvRests(m, n);
    return !c.BandLimited && (n.Released || (n.J0 > m.Hold && n.J0 > m.Attack && n.J0 >= m.Delay));
}

// The step factor of a voice whose modulation envelope rests (as the general passes compute it).
float RestingPitch(const WNoteWaveRec& v) {
    float s = v.WShiftFactorPW;
    if (v.WModEnvToPitch != 0) {
        const float cents =
            std::clamp(0 + v.WModEnvToPitch * v.WModEnv.Envelope, -12000.0f, 12000.0f);
        if (cents != 0) s *= std::exp2(cents / 1200.0f);
    }
    return s;
}

// Whether a voice takes that loop (no modulation LFO, glide, mod-wheel vibrato, pressure ramp or
// tremolo, a modulation envelope only on the cut-off and past its attack), and its envelope mode.
// The same computation as the general passes, with the voice's state in locals.
bool SteadyVoice(const WNoteWaveRec& v, const VoiceControl& c, const NotePiece& n, EnvMode& env) {
    const TEnvelope& e = v.WVolEnv;
    if ((c.ModEnv && !ModEnvSteady(v, c, n)) || c.ModLfo || c.ModWheelVib ||
        v.WPortamentoCount0 != 0 || c.PressureCount > 0 || v.WVibLFOToVol != 0 ||
        n.J0 < v.WdelayVibLFO || n.Note->WSf2FileType == ftype::Wav)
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
    return SteadyVoice(v, c, n, env) && env == EnvMode::Constant && !c.BandLimited && !c.ModEnv;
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

// The state of one steady voice in locals, advanced sample by sample. ModCut: the modulation
// envelope steps and moves the cut-off, which may switch the filter on.
template <Layout L, bool Filter, bool VibPitch, bool Looping, EnvMode Env = EnvMode::Constant,
          bool Band = false, bool ModCut = false>
struct SteadyState {
    SteadyState(WNoteWaveRec& voice, const NotePiece& n)
        : v(voice), dl(voice.Wave.L), dr(voice.Wave.R), outL(n.OutL), outR(n.OutR),
          volL(voice.WVolumeL),
          volR(voice.WVolumeR), bounds{voice.WSLoop, voice.WELoop,
                                       int64_t(voice.WELoop) - voice.WSLoop + 1, voice.WSize},
          g(voice.WVolEnv.Envelope * voice.WVolumeModLFOValue * voice.WVolumeVibLFOValue *
            (n.Pressure ? n.PressureEntry.Current : 1.0f)),
          sine(Tables().LfoSine.data()), factor(voice.WVibLFOfactor), depth(voice.WVibLFOToPitch),
          pw(RestingPitch(voice)), tick(voice.WVibLFOTick), lfo(voice.WVibLFO),
          old(voice.WShiftFactorOld), step(voice.WcShiftFactor),
          factors(VibPitch ? n.Lfo->Pitch(voice.WVibLFOToPitch) : nullptr),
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
          keyUp(n.KeyUp), fon(voice.WlpFilter.defined), mod(voice.WModEnv.Envelope),
          modSustain(voice.WModEnv.Sustain), modDecay(voice.WModEnv.DecayDec),
          modRelease(voice.WModEnv.ReleaseDec), modDepth(voice.WModEnvToFilterFc),
          fcBase(voice.WFilterFc), fcNew(voice.WFilterFcNew), rowC(voice.WFilter_c),
          rowR(voice.WFilter_r) {}

    // One sample of the modulation envelope past its hold and the cut-off it gives (as
    // ModEnvKeyDown / ModEnvReleased and UpdateFilterCutoff).
    [[gnu::always_inline]] inline void ModCutoff() {
        if (modMoves) {
            if constexpr (Env == EnvMode::Release) {
                if (mod < 0) {
                    mod = 0;
                    modMoves = false;
                } else if (mod > modRelease) {
                    mod -= modRelease;
                } else {
                    modMoves = false;
                }
            } else if (!(modSustain >= 1)) {
                if (mod > modSustain && mod > modDecay)
                    mod -= modDecay;
                else
                    modMoves = false;
            }
        }
        if (mod == cutMod) return; // the same level gives the same cut-off
        cutMod = mod;
        const int cut = std::clamp(RoundToInt(modDepth * mod) + fcBase, kFilterFcMin, kFilterFcMax);
        if (cut == fcNew) return;
        fcNew = cut;
        if (cut < kFilterFcMax) fon = true;
        fc = rowC[cut - kFilterFcMin];
        fr = rowR[cut - kFilterFcMin];
    }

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
        if constexpr (ModCut) ModCutoff();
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
        if (Filter || (ModCut && fon)) {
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
        if constexpr (ModCut) {
            v.WModEnv.Envelope = mod;
            v.WFilterFcNew = uint16_t(fcNew);
            f.defined = fon;
            f.c = fc;
            f.r = fr;
        }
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
    const float fgain;
    float fc, fr;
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
    bool fon;
    float mod;
    const float modSustain, modDecay, modRelease, modDepth;
    const int fcBase;
    int fcNew;
    const float* const rowC;
    const float* const rowR;
    bool modMoves = true; // the modulation envelope's decay or release has not stopped this piece
    float cutMod = std::numeric_limits<float>::quiet_NaN(); // level of the last cut-off
};

template <Layout L, bool Filter, bool VibPitch, bool Looping, EnvMode Env = EnvMode::Constant,
          bool Band = false, bool ModCut = false>
int SteadyPass(WNoteWaveRec& v, const NotePiece& n, int len) {
    SteadyState<L, Filter, VibPitch, Looping, Env, Band, ModCut> s(v, n);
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

template <Layout L, bool Filter, bool VibPitch, bool Looping, bool Band, bool ModCut = false>
SteadyRenderer PickSteadyEnv(EnvMode env) {
    switch (env) {
    case EnvMode::Constant:
        return &SteadyPass<L, Filter, VibPitch, Looping, EnvMode::Constant, Band, ModCut>;
    case EnvMode::Decay:
        return &SteadyPass<L, Filter, VibPitch, Looping, EnvMode::Decay, Band, ModCut>;
    default:
        return &SteadyPass<L, Filter, VibPitch, Looping, EnvMode::Release, Band, ModCut>;
    }
}

// Voices whose modulation envelope moves the cut-off: the filter switch is read per sample.
template <Layout L> SteadyRenderer PickModCut(bool vibPitch, bool looping, EnvMode env) {
    if (vibPitch)
        return looping ? PickSteadyEnv<L, false, true, true, false, true>(env)
                       : PickSteadyEnv<L, false, true, false, false, true>(env);
    return looping ? PickSteadyEnv<L, false, false, true, false, true>(env)
                   : PickSteadyEnv<L, false, false, false, false, true>(env);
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
    if (c.ModEnv && c.CutoffMod) {
        if (v.WStereoData) return PickModCut<Layout::Frames>(c.VibPitch, c.Looping, env);
        if (v.WStereoLink) return PickModCut<Layout::Linked>(c.VibPitch, c.Looping, env);
        return PickModCut<Layout::Mono>(c.VibPitch, c.Looping, env);
    }
    const bool filter = v.WlpFilter.defined;
    const bool band = c.BandLimited;
    if (v.WStereoData) return PickSteady<Layout::Frames>(filter, band, c.VibPitch, c.Looping, env);
    if (v.WStereoLink) return PickSteady<Layout::Linked>(filter, band, c.VibPitch, c.Looping, env);
    return PickSteady<Layout::Mono>(filter, band, c.VibPitch, c.Looping, env);
}

} // namespace

bool ModEnvRests(const TModEnvelope& m, const NotePiece& n) {
    if (n.Released) return m.Envelope >= 0 && m.Envelope <= m.ReleaseDec;
    return n.J0 > m.Hold && n.J0 > m.Attack && n.J0 >= m.Delay &&
           (m.Sustain >= 1 || !(m.Envelope > m.Sustain && m.Envelope > m.DecayDec));
}

bool TakesSteadyLoop(const WNoteWaveRec& v, const VoiceControl& c, const NotePiece& n) {
    EnvMode env;
    return SteadyVoice(v, c, n, env);
}

// Kind of a looping steady mono voice that can be rendered beside another of its kind:
// bit 0 filter, bit 1 vibrato pitch; -1 when it is rendered alone.
int PairKind(const WNoteWaveRec& v, const NotePiece& n) {
    const VoiceControl c = ControlFor(v, n);
    if (!SteadyVoice(v, c, n) || !c.Looping || v.WStereoData || v.WStereoLink) return -1;
    return (v.WlpFilter.defined ? 1 : 0) | (c.VibPitch ? 2 : 0);
}

namespace {

template <bool Filter, bool VibPitch>
void RenderPairs(const std::vector<PieceVoice>& voices, const std::vector<NotePiece>& notes,
                 int kind, int len) {
    WNoteWaveRec* waiting = nullptr;
    const NotePiece* waitingNote = nullptr;
    for (const PieceVoice& p : voices) {
        if (p.Kind != kind) continue;
        const NotePiece& n = notes[p.Note];
        if (!waiting) {
            waiting = *p.Slot;
            waitingNote = &n;
            continue;
        }
        SteadyPair<Layout::Mono, Filter, VibPitch>(*waiting, *waitingNote, **p.Slot, n, len);
        waiting = nullptr;
    }
    if (waiting) SteadyPass<Layout::Mono, Filter, VibPitch, true>(*waiting, *waitingNote, len);
}

} // namespace

int RenderSteady(WNoteWaveRec& v, const VoiceControl& c, const NotePiece& n, int len) {
    EnvMode env;
    if (!SteadyVoice(v, c, n, env)) return -1;
    return PickSteadyRenderer(v, c, env)(v, n, len);
}

void RenderPairedVoices(const std::vector<PieceVoice>& voices, const std::vector<NotePiece>& notes,
                        int len) {
    RenderPairs<false, false>(voices, notes, 0, len);
    RenderPairs<true, false>(voices, notes, 1, len);
    RenderPairs<false, true>(voices, notes, 2, len);
    RenderPairs<true, true>(voices, notes, 3, len);
}

} // namespace tv::engine::voice_loop
