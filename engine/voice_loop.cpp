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

namespace tv::engine {

namespace {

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
        s += v.WPortamentoShift;
        v.WShiftFactorPW = s;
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
        v.WcShiftFactor = uint32_t(std::lrint(double(s) * 32768));
        v.WShiftFactorOld = s;
        if (c.BandLimited) ChooseBandLimited(c, s);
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
inline bool Position(WNoteWaveRec& v, bool looping, int64_t& i, int64_t& i1) {
    i = v.Wf >> 15;
    if (looping) {
        if (i > v.WELoop) [[unlikely]] {
            const int64_t length = int64_t(v.WELoop) - v.WSLoop + 1;
            const int64_t fraction = v.Wf & 32767;
            if (i - v.WELoop > length)
                v.Wf = (std::max<int64_t>(v.WSLoop - 1, 0) << 15) | fraction;
            else
                v.Wf -= length << 15;
            i = v.Wf >> 15;
        }
        i1 = i == v.WELoop ? v.WSLoop : i + 1;
        return true;
    }
    if (i + 1 >= int64_t(v.WSize)) return false;
    i1 = i + 1;
    return true;
}

// Three-point interpolation around i at fraction phi (15 bits); x(k) reads sample k.
template <class Read> inline float Quadratic(Read x, int64_t i, int64_t i1, int32_t phi) {
    if (phi <= 50) return float(x(i));
    if (phi >= 32718) return float(x(i1));
    const int32_t q = (phi * phi) >> 15;
    const int64_t a = (q - phi) / 2;
    const int64_t b = (q + phi) / 2;
    const int64_t sum = x(i > 0 ? i - 1 : 0) * a + x(i1) * b - x(i) * int64_t(q - 32768);
    return float((sum + 16384) >> 15);
}

template <Interp I, Layout L, bool Filter, bool Gain>
bool RenderVoice(WNoteWaveRec& v, const NotePiece& n, int len, uint32_t& j) {
    VoiceControl c = ControlFor(v, n);
    if (c.BandLimited) ChooseBandLimited(c, v.WShiftFactorOld);
    const int16_t* const dl = v.Wave.L;
    const int16_t* const dr = v.Wave.R;
    const float volL = v.WVolumeL, volR = v.WVolumeR;
    float* const outL = n.OutL;
    float* const outR = n.OutR;
    LP_FILTER& f = v.WlpFilter;
    const ExtraEventRec& note = *n.Note;
    float level = 0;
    j = n.J0;
    for (int k = 0; k < len; ++k, ++j) {
        float g;
        if (!ControlSample(v, c, n, j, k, g)) {
            v.WLevel += level;
            return false;
        }
        int64_t i, i1;
        if (!Position(v, c.Looping, i, i1)) {
            v.WLevel += level;
            return false;
        }
        float left, right;
        if constexpr (I == Interp::Direct) {
            if constexpr (L == Layout::Frames) {
                left = dl[2 * i];
                right = dl[2 * i + 1];
            } else {
                left = right = dl[i];
            }
        } else if constexpr (I == Interp::BandLimited) {
            auto one = [&](InterpolationSide side) {
                return float(c.Up
                                 ? FilterUp(v, v.Wf, c.Looping, side)
                                 : FilterDn(v, v.Wf, c.Looping, c.FilterStep, c.FilterScale, side));
            };
            if constexpr (L == Layout::Frames) {
                left = one({false, false});
                right = one({true, false});
            } else if constexpr (L == Layout::Linked) {
                left = one({false, false});
                right = one({false, true});
            } else {
                left = right = one({false, false});
            }
        } else {
            const int32_t phi = int32_t(v.Wf & 32767);
            if constexpr (L == Layout::Frames) {
                left = Quadratic([dl](int64_t x) { return int64_t(dl[2 * x]); }, i, i1, phi);
                right = Quadratic([dl](int64_t x) { return int64_t(dl[2 * x + 1]); }, i, i1, phi);
            } else if constexpr (L == Layout::Linked) {
                left = Quadratic([dl](int64_t x) { return int64_t(dl[x]); }, i, i1, phi);
                right = Quadratic([dr](int64_t x) { return int64_t(dr[x]); }, i, i1, phi);
            } else {
                left = right = Quadratic([dl](int64_t x) { return int64_t(dl[x]); }, i, i1, phi);
            }
        }
        if constexpr (Gain) {
            left *= g;
            right *= g;
        }
        if constexpr (Filter) {
            if (f.defined) {
                left = FilterSample(f, left, false, note);
                if constexpr (L == Layout::Mono)
                    right = left;
                else
                    right = FilterSample(f, right, true, note);
            }
        }
        const float ol = left * volL, orr = right * volR;
        outL[k] += ol;
        outR[k] += orr;
        if (n.KeyUp) level += std::max(ol, 0.0f) + std::max(orr, 0.0f);
        v.Wf += v.WcShiftFactor;
    }
    v.WLevel += level;
    return true;
}

using VoiceRenderer = bool (*)(WNoteWaveRec&, const NotePiece&, int, uint32_t&);

template <Interp I, Layout L> VoiceRenderer PickFilter(bool filter, bool gain) {
    if constexpr (I == Interp::Direct) {
        return &RenderVoice<I, L, false, false>;
    } else {
        if (!gain) return &RenderVoice<I, L, false, false>;
        return filter ? &RenderVoice<I, L, true, true> : &RenderVoice<I, L, false, true>;
    }
}

template <Interp I> VoiceRenderer PickLayout(const WNoteWaveRec& v, bool filter, bool gain) {
    if (v.WStereoData) return PickFilter<I, Layout::Frames>(filter, gain);
    if (v.WStereoLink) return PickFilter<I, Layout::Linked>(filter, gain);
    return PickFilter<I, Layout::Mono>(filter, gain);
}

VoiceRenderer PickRenderer(const WNoteWaveRec& v, const ExtraEventRec& note) {
    const bool wav = note.WSf2FileType == ftype::Wav;
    const bool bandLimited = note.WPerfectPitch >= 1;
    // A cut-off under modulation may switch the filter on during the piece.
    const bool filter = v.WlpFilter.defined || v.WModEnvToFilterFc != 0 || v.WModLFOToFilterFc != 0;
    if (bandLimited) return PickLayout<Interp::BandLimited>(v, filter, !wav);
    if (wav) return PickLayout<Interp::Direct>(v, false, false);
    return PickLayout<Interp::Quadratic>(v, filter, true);
}

// One note's voices for the piece; false when the note has ended and was freed.
bool RenderNote(RenderContext& ctx, TPlayNotes& w, TrackDataRec* E) {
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

    uint32_t j = n.J0 + uint32_t(len);
    for (WNoteWaveRec*& v : note.WTRz) {
        if (!v) continue;
        uint32_t jv;
        if (!PickRenderer(*v, note)(*v, n, len, jv)) {
            delete v;
            v = nullptr;
        }
    }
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

void TPlayNotes::RenderPiece(RenderContext& ctx) {
    if (ctx.FillEnd <= ctx.FillStart) return;
    try {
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
            if (!RenderNote(ctx, *this, E)) {
                E = nullptr;
                zAllNotesPack = true;
            }
        }
    } catch (...) {
        // The rest of this worker's piece is dropped; the render goes on.
    }
}

} // namespace tv::engine
