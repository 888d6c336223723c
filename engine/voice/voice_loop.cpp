// The per-sample voice loop of a worker for one piece of a block: envelopes and LFOs, the step
// with portamento and pitch modulation, loop handling, interpolation, filter, gain and mixing into
// the worker's channel buffers. Everything that stays constant over a piece is taken once per
// voice; the sample loop is specialised per interpolation, data layout and filter use.
#include "engine/voice/voice_loop_parts.h"

#include "banks/sf2_riff.h"

#include <thread>

namespace tv::engine {

using namespace voice_loop;

namespace {

// One LFO sample (as LfoSample) with the tremolo gain read from its depth's table when there is
// one. true when the output changed.
inline bool LfoSampleWith(uint32_t j, uint32_t delay, uint32_t& tick, uint32_t factor, float& out,
                          int volumeDepth, const float* gains, float& volume) {
    if (j < delay) return false;
    const uint32_t i = StepLfoIndex(tick, factor);
    const float old = out;
    out = Tables().LfoSine[i];
    if (out == old) return false;
    if (volumeDepth != 0) volume = gains ? gains[i] : LfoVolume(volumeDepth, out);
    return true;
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
    LfoSampleWith(j, v.WdelayVibLFO, v.WVibLFOTick, v.WVibLFOfactor, v.WVibLFO, v.WVibLFOToVol,
                  c.VibGain, v.WVolumeVibLFOValue);
    if (c.ModLfo && LfoSampleWith(j, v.WdelayModLFO, v.WModLFOTick, v.WModLFOfactor, v.WModLFO,
                                  v.WModLFOToVolume, c.ModGain, v.WVolumeModLFOValue))
        cutoff = c.CutoffMod;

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
    // The piece's notes, their list slots, the voices in the order their output is added and
    // the voices that wait for a partner of their kind.
    std::vector<NotePiece> Notes;
    std::vector<TrackDataRec**> Slots;
    std::vector<PieceVoice> Voices;
    std::vector<PieceVoice> Pairable;
    // Voices in lanes: what each reads besides its record; a chunk of them in kind order, the
    // batch, each chunk voice's samples and what its lane left.
    std::vector<LaneInputs> Inputs;
    std::vector<uint32_t> ChunkOrder;
    LaneBatch Batch;
    std::vector<float> LaneOut; // a row of kBufferSize per voice of a chunk (of all, when shared)
    struct LaneResult {
        float VolL, VolR;
        int Played;
    };
    std::vector<LaneResult> Results;
    // The voices in lanes in the order they are added (indexes of Voices).
    std::vector<uint32_t> LaneVoices;
    LaneFill Fill; // the batches rendered with this scratch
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
        } else if constexpr (I == Interp::Linear) {
            LinearFrame<L>(dl, dr, i, i1, int32_t(pos & 32767), xl, xr);
            if constexpr (L == Layout::Mono) xr = xl;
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

AudioRenderer PickRenderer(const WNoteWaveRec& v, const NotePiece& n, const VoiceControl& c) {
    const ExtraEventRec& note = *n.Note;
    const bool wav = note.WSf2FileType == ftype::Wav;
    // A modulated cut-off may also switch the filter on during the piece.
    const FilterMode filter = c.CutoffMod           ? FilterMode::Modulated
                              : v.WlpFilter.defined ? FilterMode::Fixed
                                                    : FilterMode::Off;
    // The live loop reads single-WAV voices directly and every other voice linearly.
    if (n.Linear)
        return wav ? PickLayout<Interp::Direct>(v, FilterMode::Off, false)
                   : PickLayout<Interp::Linear>(v, filter, true);
    if (note.WPerfectPitch >= 1) return PickLayout<Interp::BandLimited>(v, filter, !wav);
    if (wav) return PickLayout<Interp::Direct>(v, FilterMode::Off, false);
    return PickLayout<Interp::Quadratic>(v, filter, true);
}

// One voice for the piece; false when it ended.
bool RenderVoice(WNoteWaveRec& v, const NotePiece& n, int len, VoiceControlTrack& t) {
    VoiceControl c = ControlFor(v, n);
    c.BandLimited = c.BandLimited && !n.Linear;
    if (!n.Linear) {
        const int steady = RenderSteady(v, c, n, len);
        if (steady >= 0) return steady == len;
    }
    if (v.WVibLFOToVol != 0) c.VibGain = n.Lfo->Gain(v.WVibLFOToVol);
    if (c.ModLfo && v.WModLFOToVolume != 0) c.ModGain = n.Lfo->Gain(v.WModLFOToVolume);
    const int controlled = ControlPass(v, c, n, len, t);
    float level = 0;
    const int played = PickRenderer(v, n, c)(v, c, n, controlled, t, level);
    v.WLevel += level;
    return played == len;
}

// The note values of a piece.
NotePiece PieceOf(RenderContext& ctx, float* buffers, TrackDataRec* E, LfoFactors& lfo) {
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
    n.OutL = buffers + size_t(ch) * 2 * kBufferSize + start;
    n.OutR = n.OutL + kBufferSize;
    n.Floor = ctx.EnvelopeFloor;
    n.Lfo = &lfo;
    n.Linear = ctx.LinearInterpolation;
    return n;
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
    note.WTRz.erase_value(nullptr);
    if (!note.WTRz.empty()) return true;
    delete E->E;
    E->E = nullptr;
    return false;
}

// Renders chunk c (lane voices c x chunk on, at most chunk of them) of t's piece: sorted by
// kind, so that a batch holds voices that need the same parts of the kernel, in batches of the
// kernel's width, each voice's samples to t's row (its place among the lane voices - rowBase).
// `scratch` gives the batch and the sort (t itself, or an idle worker's track).
void RenderLaneChunk(const LaneKernels& kernels, VoiceControlTrack& t, VoiceControlTrack& scratch,
                     const LfoFactors& lfo, int len, int c, int chunk, int rowBase) {
    std::vector<PieceVoice>& voices = t.Voices;
    const size_t first = size_t(c) * size_t(chunk);
    const size_t end = std::min(t.LaneVoices.size(), first + size_t(chunk));
    const int rows = int(end - first);
    // Counting sort of the chunk's voices by kind.
    std::array<uint16_t, kLaneKinds + 1> start{};
    for (size_t i = first; i < end; ++i)
        ++start[size_t(t.Inputs[t.LaneVoices[i]].Kind) + 1];
    for (int k = 0; k < kLaneKinds; ++k)
        start[size_t(k) + 1] = uint16_t(start[size_t(k) + 1] + start[size_t(k)]);
    std::vector<uint32_t>& order = scratch.ChunkOrder;
    order.resize(size_t(rows));
    for (size_t i = first; i < end; ++i) {
        const uint32_t f = t.LaneVoices[i];
        order[start[t.Inputs[f].Kind]++] = f;
    }
    std::array<uint8_t, kLaneChunk> kinds, sizes;
    for (int r = 0; r < rows; ++r)
        kinds[size_t(r)] = t.Inputs[order[size_t(r)]].Kind;
    const int batches = CutBatches(kinds.data(), rows, kernels.Width, len, sizes.data());
    scratch.Fill.Batches += uint64_t(batches);
    scratch.Fill.Lanes += uint64_t(rows);

    LaneBatch& b = scratch.Batch;
    b.Len = len;
    for (int n = 0, at = 0; n < batches; at += b.Lanes, ++n) {
        b.Lanes = sizes[size_t(n)];
        for (int l = 0; l < b.Lanes; ++l) {
            const size_t f = order[size_t(at + l)];
            const PieceVoice& q = voices[f];
            const NotePiece& qn = t.Notes[q.Note];
            FillLane(b, l, **q.Slot, ControlFor(**q.Slot, qn), qn, t.Inputs[f], lfo,
                     &t.LaneOut[size_t(q.Row - rowBase) * kBufferSize]);
        }
        kernels.Render(b);
        for (int l = 0; l < b.Lanes; ++l) {
            const PieceVoice& q = voices[order[size_t(at + l)]];
            if (b.Played[l] == len) StoreLane(b, l, **q.Slot);
            t.Results[size_t(q.Row - rowBase)] = {b.VolL[l], b.VolR[l], b.Played[l]};
        }
    }
}

} // namespace

// Renders the piece's voices in order: the voices the lanes cannot take at their turn, the
// others chunk by chunk, each voice's samples mixed at its turn, so every channel receives its
// voices' output in the same order as from the scalar loop. Shared, the chunks are small and
// the other workers may render them (HelpWith) while this one mixes in order.
void TPlayNotes::RenderInLanes(const LaneKernels& kernels, int len, bool share) {
    VoiceControlTrack& t = *control_;
    LfoFactors& lfo = *lfo_;
    std::vector<PieceVoice>& voices = t.Voices;
    t.Inputs.resize(voices.size());
    t.LaneVoices.clear();
    for (size_t e = 0; e < voices.size(); ++e) {
        PieceVoice& p = voices[e];
        const NotePiece& n = t.Notes[p.Note];
        p.InLane = LaneFits(**p.Slot, ControlFor(**p.Slot, n), n, lfo, t.Inputs[e]);
        p.Row = -1;
        if (p.InLane && t.LaneVoices.size() < size_t(INT16_MAX)) {
            p.Row = int16_t(t.LaneVoices.size());
            t.LaneVoices.push_back(uint32_t(e));
        } else {
            p.InLane = false;
        }
    }
    const int lanes = int(t.LaneVoices.size());
    const int chunk = share ? std::max(2 * kernels.Width, kSharedChunkVoices) : kLaneChunk;
    const int chunks = (lanes + chunk - 1) / chunk;
    share = share && chunks > 1;
    if (!share) stage_.store(kStageClosed, std::memory_order_seq_cst);
    const size_t rows = share ? size_t(lanes) : size_t(std::min(lanes, kLaneChunk));
    if (t.LaneOut.size() < rows * kBufferSize) t.LaneOut.resize(rows * kBufferSize);
    if (t.Results.size() < rows) t.Results.resize(rows);
    // Withdrawn on every way out, a voice's throw included: no helper may outlive the piece.
    struct Withdraw {
        TPlayNotes* owner;
        ~Withdraw() {
            if (owner) owner->CloseChunks();
        }
    } withdraw{share ? this : nullptr};
    if (share) OpenChunks(kernels, len, chunk, chunks);
    int rendered = -1;
    for (size_t e = 0; e < voices.size(); ++e) {
        PieceVoice& p = voices[e];
        WNoteWaveRec*& v = *p.Slot;
        const NotePiece& n = t.Notes[p.Note];
        if (!p.InLane) {
            if (!RenderVoice(*v, n, len, t)) {
                delete v;
                v = nullptr;
            }
            continue;
        }
        const int c = p.Row / chunk;
        if (share) {
            AwaitChunk(c);
        } else if (c != rendered) {
            RenderLaneChunk(kernels, t, t, lfo, len, c, chunk, c * chunk);
            rendered = c;
        }
        const int row = share ? p.Row : p.Row - c * chunk;
        const VoiceControlTrack::LaneResult& r = t.Results[size_t(row)];
        kernels.Mix(&t.LaneOut[size_t(row) * kBufferSize], r.VolL, r.VolR, n.OutL, n.OutR,
                    r.Played);
        if (r.Played < len) {
            delete v;
            v = nullptr;
        }
    }
}

void TPlayNotes::OpenChunks(const LaneKernels& kernels, int len, int chunk, int chunks) {
    if (chunkCapacity_ < chunks) {
        chunkState_ = std::make_unique<std::atomic<uint8_t>[]>(size_t(chunks));
        chunkCapacity_ = chunks;
    }
    for (int c = 0; c < chunks; ++c)
        chunkState_[size_t(c)].store(kChunkFree, std::memory_order_relaxed);
    shared_ = {&kernels, len, chunk, chunks};
    stage_.store(kStageOpen, std::memory_order_seq_cst);
}

bool TPlayNotes::ClaimAndRender(int c, VoiceControlTrack& scratch) {
    uint8_t free = kChunkFree;
    if (!chunkState_[size_t(c)].compare_exchange_strong(free, kChunkClaimed,
                                                        std::memory_order_acquire))
        return false;
    RenderLaneChunk(*shared_.Kernels, *control_, scratch, *lfo_, shared_.Len, c, shared_.Chunk, 0);
    chunkState_[size_t(c)].store(kChunkDone, std::memory_order_release);
    return true;
}

void TPlayNotes::AwaitChunk(int c) {
    if (ClaimAndRender(c, *control_)) return;
    // Another worker renders it now: it ends without waiting for anything.
    while (chunkState_[size_t(c)].load(std::memory_order_acquire) != kChunkDone)
        std::this_thread::yield();
}

void TPlayNotes::CloseChunks() {
    stage_.store(kStageClosed, std::memory_order_seq_cst);
    while (helpers_.load(std::memory_order_acquire) != 0)
        std::this_thread::yield();
}

void TPlayNotes::HelpWith(TPlayNotes& owner) {
    owner.helpers_.fetch_add(1, std::memory_order_seq_cst);
    // While the owner (running on its own thread) prepares its voices, its chunks may come.
    int stage;
    while ((stage = owner.stage_.load(std::memory_order_seq_cst)) == kStagePreparing)
        std::this_thread::yield();
    // Chunks from the last, while the owner mixes from the first.
    if (stage == kStageOpen)
        for (int c = owner.shared_.Chunks - 1; c >= 0; --c)
            owner.ClaimAndRender(c, *control_);
    owner.helpers_.fetch_sub(1, std::memory_order_release);
}

// Notes and voices a worker's piece has room for before the render's first piece.
constexpr size_t kNoteReserve = 1024;

TPlayNotes::TPlayNotes(int id)
    : tid(id), control_(std::make_unique<VoiceControlTrack>()),
      lfo_(std::make_unique<LfoFactors>()) {
    control_->Notes.reserve(kNoteReserve);
    control_->Slots.reserve(kNoteReserve);
    Emptied.reserve(kNoteReserve);
    control_->Voices.reserve(4 * kNoteReserve);
    control_->Pairable.reserve(4 * kNoteReserve);
    control_->Inputs.reserve(4 * kNoteReserve);
    control_->ChunkOrder.reserve(kLaneChunk);
    control_->LaneOut.resize(size_t(kLaneChunk) * kBufferSize);
    control_->Results.resize(kLaneChunk);
    chunkCapacity_ = int(4 * kNoteReserve) / kSharedChunkVoices;
    chunkState_ = std::make_unique<std::atomic<uint8_t>[]>(size_t(chunkCapacity_));
    control_->LaneVoices.reserve(4 * kNoteReserve);
}

TPlayNotes::~TPlayNotes() = default;

LaneFill TPlayNotes::LaneBatches() const {
    return control_->Fill;
}

void TPlayNotes::RenderPiece(RenderContext& ctx, const PieceWork& work) {
    if (ctx.FillEnd <= ctx.FillStart) return;
    // Helpers wait for this piece's chunks until they open or the piece ends without them.
    stage_.store(work.ShareLanes ? kStagePreparing : kStageClosed, std::memory_order_seq_cst);
    struct Close {
        std::atomic<int>& stage;
        ~Close() { stage.store(kStageClosed, std::memory_order_seq_cst); }
    } close{stage_};
    ++lfo_->Piece;
    const int len = ctx.FillEnd - ctx.FillStart;
    const LaneKernels* lanes = ctx.LinearInterpolation ? nullptr : ctx.Lanes;
    float* const buffers = work.BuffersOf(tid);
    VoiceControlTrack& t = *control_;
    t.Notes.clear();
    t.Slots.clear();
    t.Voices.clear();
    t.Pairable.clear();
    Emptied.clear();
    try {
        // Voices of the scalar loop that need their own loop are rendered at once; the lanes
        // render every voice below, in the same order.
        for (size_t index = 0; index < work.Notes->size(); ++index) {
            TrackDataRec*& slot = (*work.Notes)[index];
            TrackDataRec* E = slot;
            if (!E) continue;
            if (E->Chnl < 0 || E->Chnl >= kNumChannels) {
                // A note without a channel has nothing to play; worker 0 empties its slot when
                // it has no render data either.
                if (!E->E && tid == 0) Emptied.push_back(&slot);
                continue;
            }
            if (!work.Takes(index, E->Chnl, tid)) continue;
            if (!E->E) {
                Emptied.push_back(&slot);
                continue;
            }
            t.Notes.push_back(PieceOf(ctx, buffers, E, *lfo_));
            t.Slots.push_back(&slot);
            const NotePiece& n = t.Notes.back();
            const uint32_t note = uint32_t(t.Notes.size() - 1);
            for (WNoteWaveRec*& v : E->E->WTRz) {
                if (!v) continue;
                const int kind = n.Linear ? -1 : PairKind(*v, n);
                if (kind >= 0) {
                    t.Pairable.push_back({&v, note, int8_t(kind), false, -1});
                } else if (lanes) {
                    t.Voices.push_back({&v, note, -1, false, -1});
                } else if (!RenderVoice(*v, n, len, t)) {
                    delete v;
                    v = nullptr;
                }
            }
        }
        if (lanes) {
            // The scalar loop renders the voices of a kind after all others, kind by kind.
            for (int kind = 0; kind < 4; ++kind)
                for (const PieceVoice& p : t.Pairable)
                    if (p.Kind == kind) t.Voices.push_back(p);
            RenderInLanes(*lanes, len, work.ShareLanes);
        } else {
            RenderPairedVoices(t.Pairable, t.Notes, len);
        }
        for (TrackDataRec** slot : t.Slots)
            if (!FinishNote(ctx, *slot, len)) Emptied.push_back(slot);
    } catch (...) {
        // The rest of this worker's piece is dropped; the render goes on.
    }
}

} // namespace tv::engine
