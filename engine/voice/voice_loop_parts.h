// Parts the voice loop's general passes and its steady loop share: piece and voice control
// values, the step in fixed point, loop positions, the quadratic and band-limited frame reads,
// the filter recursion and the vibrato factor tables. Internal to the voice loop.
#pragma once
#include "engine/render/play_notes.h"
#include "engine/voice/envelopes.h"
#include "engine/voice/interpolation.h"
#include "engine/voice/lane_batch.h"
#include "engine/voice/lane_batch_cuts.h"
#include "engine/voice/voice_filter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace tv::engine {

// Factors Of(depth, LfoSine[i]) of an LFO for the depths the worker's voices use, so a voice
// reads its factor instead of computing it. Built on a depth's first use; a slot is given to
// another depth only when it was not used in the current piece.
template <float (*Of)(int depth, float sine)> struct LfoFactorTable {
    static constexpr int kSlots = 32;
    struct Slot {
        int Depth = 0;
        uint64_t LastPiece = 0;
        bool Used = false;
        float Factor[kLfoSineSize];
    };
    Slot Slots[kSlots];

    // The factors of a depth, or null when every slot is taken in this piece.
    const float* For(int depth, uint64_t Piece) {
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
        for (int i = 0; i < kLfoSineSize; ++i)
            free->Factor[i] = Of(depth, sine[i]);
        return free->Factor;
    }
};

// The vibrato's pitch factor 2^(clamp(depth x sine) / 1200) (depth in cents).
inline float VibratoPitchFactor(int depth, float sine) {
    const float cents = std::clamp(float(depth) * sine, -12000.0f, 12000.0f);
    return cents != 0 ? std::exp2(cents / 1200.0f) : 1.0f;
}

// The LFO factor tables of a worker's voices: vibrato pitch and tremolo gain (LfoVolume).
struct LfoFactors {
    uint64_t Piece = 1;
    LfoFactorTable<VibratoPitchFactor> PitchTable;
    LfoFactorTable<LfoVolume> GainTable;
    const float* Pitch(int depth) { return PitchTable.For(depth, Piece); }
    const float* Gain(int depth) { return GainTable.For(depth, Piece); }
};

namespace voice_loop {

// A step factor in fixed point (15 fraction bits), rounded to nearest like lrint, without a
// library call.
inline uint32_t StepFixed(float s) {
#if defined(__x86_64__)
    return uint32_t(_mm_cvtsd_si64(_mm_set_sd(double(s) * 32768)));
#else
    return uint32_t(std::lrint(double(s) * 32768));
#endif
}

// x rounded to nearest like lrintf, without a library call.
inline int RoundToInt(float x) {
#if defined(__x86_64__)
    return _mm_cvtss_si32(_mm_set_ss(x));
#else
    return int(std::lrint(x));
#endif
}

enum class Interp { Quadratic, BandLimited, Direct, Linear };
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
    LfoFactors* Lfo = nullptr;
    bool Linear = false; // linear interpolation in the general passes only
};

// A voice of the piece, in the order its output is added to its channel.
struct PieceVoice {
    WNoteWaveRec** Slot; // its entry in the note's voice list (null once it ended)
    uint32_t Note;       // index of its note's piece values
    int8_t Kind;         // pair kind of the scalar loop (PairKind), -1 none
    bool InLane;         // rendered by the lane kernel
    int16_t Row;         // its row in the lane chunk, -1 none yet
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
    const float* VibGain = nullptr; // tremolo gains of the LFOs' volume depths (null: computed)
    const float* ModGain = nullptr;
};

inline VoiceControl ControlFor(const WNoteWaveRec& v, const NotePiece& n) {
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

// Linear interpolation between samples i and i1 at fraction phi (15 bits); near either sample
// that sample itself.
template <class Read>
[[gnu::always_inline]] inline float Linear(Read x, int64_t i, int64_t i1, int32_t phi) {
    if (phi > 50 && phi < 32718) [[likely]]
        return float((int32_t(x(i)) * (32768 - phi) + int32_t(x(i1)) * phi + 16384) >> 15);
    return float(phi <= 50 ? x(i) : x(i1));
}

// Linear values of one frame for a layout (mono: the left value only).
template <Layout L>
[[gnu::always_inline]] inline void LinearFrame(const int16_t* dl, const int16_t* dr, int64_t i,
                                               int64_t i1, int32_t phi, float& xl, float& xr) {
    if constexpr (L == Layout::Frames) {
        xl = Linear([dl](int64_t x) { return dl[2 * x]; }, i, i1, phi);
        xr = Linear([dl](int64_t x) { return dl[2 * x + 1]; }, i, i1, phi);
    } else if constexpr (L == Layout::Linked) {
        xl = Linear([dl](int64_t x) { return dl[x]; }, i, i1, phi);
        xr = Linear([dr](int64_t x) { return dr[x]; }, i, i1, phi);
    } else {
        xl = Linear([dl](int64_t x) { return dl[x]; }, i, i1, phi);
    }
}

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

// Whether the modulation envelope keeps its level over the whole piece: past its hold with its
// decay done, or released to the end of its release.
bool ModEnvRests(const TModEnvelope& m, const NotePiece& n);
// Whether a voice takes the steady loop in this piece.
bool TakesSteadyLoop(const WNoteWaveRec& v, const VoiceControl& c, const NotePiece& n);

// The steady loop (voice_loop_steady.cpp): renders the piece of a voice whose only per-sample
// control besides its envelope is the vibrato LFO. Returns the samples played (len: the voice
// goes on), or -1 when the voice needs the general passes.
int RenderSteady(WNoteWaveRec& v, const VoiceControl& c, const NotePiece& n, int len);
// Whether a voice can be rendered beside another of its kind; the kind, or -1.
int PairKind(const WNoteWaveRec& v, const NotePiece& n);
// Renders the waiting voices, two of a kind at a time (the voices of kind k in list order).
void RenderPairedVoices(const std::vector<PieceVoice>& voices, const std::vector<NotePiece>& notes,
                        int len);

// Lane voices rendered together: sorted by kind, then cut into batches (lane_batch_cuts.h).
constexpr int kLaneChunk = 128;
// Lane voices of a chunk that other workers may render: small, so that a busy channel's voices
// spread over the workers, yet a few full batches.
constexpr int kSharedChunkVoices = 16;

// What a voice reads in a lane besides its record (voice_lanes.cpp).
struct LaneInputs {
    const float* VibPitch = nullptr; // factor tables of the worker's LFO factors
    const float* ModPitch = nullptr;
    const float* VibGain = nullptr;
    const float* ModGain = nullptr;
    float PitchFactor = 1;      // the pitch factor before the LFO's next step
    bool ConvertAlways = false; // the steady loop converts the step every sample
    bool Cents = false;         // the step follows the power of the summed pitch cents
    int32_t FilterRow = 0;      // offset of the voice's filter rows in the tables
    uint8_t Kind = 0;           // what the kernel does for it (< kLaneKinds)
};
// Whether the lane kernel renders what the scalar loop renders for this voice in this piece (a
// mono, quadratic voice without glide), and what it reads there.
bool LaneFits(const WNoteWaveRec& v, const VoiceControl& c, const NotePiece& n, LfoFactors& lfo,
              LaneInputs& in);
// Copies a voice into lane l of a batch whose Len is set; its samples go to out.
void FillLane(LaneBatch& b, int l, const WNoteWaveRec& v, const VoiceControl& c, const NotePiece& n,
              const LaneInputs& in, const LfoFactors& lfo, float* out);
// Copies lane l's state back into the voice.
void StoreLane(const LaneBatch& b, int l, WNoteWaveRec& v);

} // namespace voice_loop
} // namespace tv::engine
