// The note-rendering workers of a song render: the render's notes in one list, in the order they
// started, and one left/right block buffer per MIDI channel. For each piece of a block the render
// thread deals the channels into shares of about equal expected cost; each of the render thread and
// the workers claims its own share first and then any left, so a late worker delays no other. A
// channel's notes are rendered by one share in list order, so the output does not depend on the
// number of workers. Also the per-note operations the render thread runs between pieces (release,
// cut, dispose, voice gains).
#pragma once
#include "core/track_data.h"
#include "engine/channel_state.h"
#include "engine/channel_voices.h"
#include "engine/float_mode.h"
#include "engine/render/channel_controllers.h"
#include "engine/render/share_dealer.h"
#include "engine/voice/lane_batch.h"
#include "engine/voice/voice_records.h"
#include "platform/worker_crew.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tv {
struct RPresetData;
}

namespace tv::engine {

// Frames of one render block.
constexpr int kBufferSize = 2048;
// Envelope floor at a render's start.
constexpr float kDefaultEnvelopeFloor = 0.0005f;
// Samples over which a released note's level is summed before it starts again.
constexpr int kLevelWindow = 2001;

// What the workers call outside the voice model; each does nothing by default.
struct RenderHooks {
    std::function<void(int track)> NotesOffMidiOut;       // controller 123 to the track's MIDI port
    std::function<bool(int track)> VstInstrumentNotesOff; // true: the track plays a VST instrument
    std::function<void()> AllKeysUp;                      // lifts the on-screen keyboard's keys
    // Held notes of a track's VST instrument (-1: the track has none).
    std::function<int(int track)> VstNotesHeld;
};

// The engine values of one song render that the workers read and the render thread writes
// between pieces. The render core owns one and hands it to its PlayNotesWorkers.
struct RenderContext {
    ChannelState Channels; // the 64 MIDI channels
    int FillStart = 0;     // the current piece: frames FillStart..FillEnd-1 of the block
    int FillEnd = 0;
    float EnvelopeFloor = kDefaultEnvelopeFloor;
    std::atomic<int> VoiceCount{0}; // sounding voices; a linked stereo voice counts twice
    int SamplesPerSec = 44100;
    std::atomic<bool> PlayNotesTerminate{false};
    std::atomic<bool> RenderActive{true};
    // The smoothed mod wheel (CModWheel) per frame of the current block, per channel.
    std::array<std::array<float, kBufferSize>, kNumChannels> ModWheelBuf{};
    // The channel's current preset (for sample dimensions driven by controllers 1 and 2).
    std::array<RPresetData*, kNumChannels> ChannelPreset{};
    // Overlapping-notes option "Cut short time (fast release)" and its length in samples.
    bool CutShort = false;
    int CutShortSamples = 0;
    // Track editor boxes "Piano Hold (64)" and "Legato (68)" per track 0..255 (the song
    // render takes them at its start and before every block).
    std::array<bool, 256> NoHoldPedal{};
    std::array<bool, 256> NoLegato{};
    // Per track: set by the window thread to silence the track at once, cleared by
    // AllTrackNotesOff on the render thread.
    std::array<std::atomic<bool>, 256> TrackNotesOff{};
    // The voice lane kernels the workers use; null: the scalar voice loop.
    const LaneKernels* Lanes = ActiveLaneKernels();
    // Every voice reads its samples by linear interpolation (the live engine's cheaper loop)
    // instead of the quadratic, band-limited and lane paths.
    bool LinearInterpolation = false;
    // Peak of sounding notes over all tracks (CountTrackVoices).
    int MaxNotesPlayingTotal = 0;
    RenderHooks Hooks;
};

// How full the voice loop's lane batches ran: lanes rendered over batches of the kernel's width.
// Voices dealt into more shares fill fewer lanes per batch, which the workers pay for.
struct LaneFill {
    uint64_t Batches = 0;
    uint64_t Lanes = 0;
};

// Per-sample control values of one voice over a piece (the voice loop's scratch).
struct VoiceControlTrack;
// LFO pitch and gain factors per depth, shared by a worker's voices.
struct LfoFactors;

// How the notes are dealt to the workers: by channel (each channel's notes on one worker, all
// mixing into one set of buffers), or by stride (worker k of N takes the entries N-1-k, 2N-1-k,
// ... of the list and mixes into buffers of its own, which are added up after the piece).
enum class WorkerDealing { ByChannel, ByStride };

// The worker that renders entry `index` of the note list when N workers deal by stride.
inline int StrideWorker(size_t index, int workers) {
    return workers - 1 - int(index % size_t(workers));
}

// What the workers share for one piece: the note list, who renders which note and the
// channel buffers (64 x (left, right) x kBufferSize; per worker when dealt by stride).
struct PieceWork {
    std::vector<TrackDataRec*>* Notes = nullptr;
    std::array<int8_t, kNumChannels> ChannelWorker{};
    float* Buffers = nullptr;
    int StrideWorkers = 0;             // > 0: dealt by stride among this many workers
    std::vector<float*> WorkerBuffers; // by stride: worker k's buffers (0: Buffers)
    // Other workers may render a share's lane voices (TPlayNotes::HelpWith) while it mixes them.
    bool ShareLanes = false;

    bool Takes(size_t index, int chnl, int worker) const {
        return StrideWorkers > 0 ? StrideWorker(index, StrideWorkers) == worker
                                 : ChannelWorker[size_t(chnl)] == worker;
    }
    float* BuffersOf(int worker) const {
        return StrideWorkers > 0 ? WorkerBuffers[size_t(worker)] : Buffers;
    }
};

// One share of a piece: renders the notes of the channels dealt to it (tid is the share's
// number); its scratch for the voice loop.
class TPlayNotes {
public:
    explicit TPlayNotes(int id);
    ~TPlayNotes();
    int tid;
    // Note slots this worker found finished in its last piece. Other workers read every slot
    // while a piece renders, so the render thread empties them once all are done.
    std::vector<TrackDataRec**> Emptied;

    // Renders frames ctx.FillStart..FillEnd-1 of the notes on this worker's channels into the
    // channel buffers.
    void RenderPiece(RenderContext& ctx, const PieceWork& work);
    // Renders lane voices of owner's piece that owner has not reached yet (none when it is not
    // rendering shared lanes); called by a worker whose own share is done.
    void HelpWith(TPlayNotes& owner);
    // The lane batches this worker's scratch rendered so far.
    LaneFill LaneBatches() const;

private:
    // The voices of the piece in lanes and the scalar loop, mixed in order; shared: others may
    // render their lanes meanwhile.
    void RenderInLanes(const LaneKernels& kernels, int len, bool share);
    // The shared chunks of lane voices: offered to helpers, one rendered by whoever claims it
    // first, waited for in order, and withdrawn once every helper has left.
    void OpenChunks(const LaneKernels& kernels, int len, int chunk, int chunks);
    bool ClaimAndRender(int chunk, VoiceControlTrack& scratch);
    void AwaitChunk(int chunk);
    void CloseChunks();

    std::unique_ptr<VoiceControlTrack> control_;
    std::unique_ptr<LfoFactors> lfo_;
    struct SharedChunks {
        const LaneKernels* Kernels = nullptr;
        int Len = 0, Chunk = 0, Chunks = 0;
    } shared_;
    static constexpr uint8_t kChunkFree = 0, kChunkClaimed = 1, kChunkDone = 2;
    std::unique_ptr<std::atomic<uint8_t>[]> chunkState_;
    int chunkCapacity_ = 0;
    // Where the shared chunks of the piece stand, for helpers.
    static constexpr int kStageClosed = 0, kStagePreparing = 1, kStageOpen = 2;
    std::atomic<int> stage_{kStageClosed};
    std::atomic<int> helpers_{0};
};

// Releases one note's key (the worker's KEY_SHORT release and PlayNotesWorkers::TurnKeyOff).
void TurnNoteKeyOff(RenderContext& ctx, TrackDataRec* E, bool fromNoteOff);
// Fills ModWheelBuf of every channel for frames start..end-1 from CModWheel, stepping its glide.
void FillModWheelBuf(RenderContext& ctx, int start, int end);

// The set of workers of one render and the per-note operations of the render thread. Create it
// with the render's context; it implements what the channel controllers need from the notes.
class PlayNotesWorkers final : public ChannelVoices {
public:
    // count workers (at least 1): the caller's thread and count-1 threads of their own at
    // real-time priority where the system grants it.
    // The live engine deals by stride and applies its own controller rules.
    PlayNotesWorkers(RenderContext& ctx, int count,
                     WorkerDealing dealing = WorkerDealing::ByChannel,
                     ControllerRules rules = ControllerRules::Song);
    ~PlayNotesWorkers() override; // Terminate
    PlayNotesWorkers(const PlayNotesWorkers&) = delete;
    PlayNotesWorkers& operator=(const PlayNotesWorkers&) = delete;

    RenderContext& Context() { return ctx_; }
    // Controllers applied to this render's channel state (ApplyController, SetPan, ...).
    ChannelControllers& Controllers() { return controllers_; }

    // The sounding notes in the order they started; finished notes leave nil entries until the
    // list is packed (zAllNotesPack).
    std::vector<TrackDataRec*> zAllNotes;
    bool zAllNotesPack = false;
    // Drops the nil entries.
    void PackNotes();

    // Renders frames fillStart..fillEnd-1 of the block: applies queued pan changes, deals the
    // channels into shares and returns when every share is rendered.
    void RenderPiece(int fillStart, int fillEnd);
    // Adds the channel buffers of chnl, frames start..end-1, into left/right and clears them.
    void TakeChannelBuffers(int chnl, float* left, float* right, int start, int end);
    // The same for a whole block into zeroed buffers: copies them to left/right (the same as
    // adding to zero) and clears them.
    void MoveChannelBuffers(int chnl, float* left, float* right);
    // The channel's block as the workers left it: kBufferSize left frames, then the right ones.
    // Whoever takes it clears it for the next block.
    float* ChannelBlock(int chnl) { return buffers_.data() + size_t(chnl) * 2 * kBufferSize; }
    // Work on a channel before each piece of it is rendered, run by the thread that renders it
    // (dealt by channel only), so that the channels prepare in parallel. None by default.
    void SetChannelPieceStart(std::function<void(int chnl)> pieceStart);
    // Work on a channel's finished block (its buffers moved out and shaped), run for each
    // channel by the thread that rendered it, after the piece that ends the block, so that the
    // channels are finished in parallel. Set it before the first piece; none by default.
    void SetChannelBlockEnd(std::function<void(int chnl)> blockEnd);
    // Sets PlayNotesTerminate, wakes the workers once more and joins them. Idempotent.
    void Terminate();

    // Adopts a note whose voices CreateWave built.
    void AddNewNote(TrackDataRec* E);
    // Frees a note's voices and render record (E->E := null).
    void DisposeEvent(TrackDataRec* E);
    // Disposes every note of every worker.
    void DisposeAllNotes();

    // Note operations on the channels: release, cut, track notes off, gains.
    void ReleaseChannelNotes(int chnl, bool heldOnly) override;
    void TurnKeyOff(TrackDataRec* E, bool fromNoteOff);
    void CutNote(TrackDataRec* E, bool force);
    void AllTrackNotesOff(int track);
    // Voice gains of one voice, or of every voice of E when v is null.
    static void SetVoiceGains(TrackDataRec* E, WNoteWaveRec* v);
    void CountTrackVoices();
    // The lane batches of every share so far (workers idle).
    LaneFill LaneBatches() const;
    // Notes the workers hold (non-null entries), for all or one track.
    int CountNotes(int track = 0) const;

    // The channel's pitch wheel moved: its voices' pitch-wheel modulators and steps follow.
    void RetunePitchWheel(int chnl);

    // The window thread's pan change: queued and applied before the next piece.
    void ChangePan(int chnl, int newPan);
    // Applies queued pan changes now (render thread, workers idle).
    void ApplyQueuedPans();

    // ChannelVoices.
    bool NoteSounds(int chnl) override;
    bool ApplyCCToModulators(int chnl, int ctrl, int value) override;
    void AllKeysUp() override;
    bool SetSampleDimension(int chnl, int ctrl, int value) override;
    int TrackOfChannel(int chnl) override;
    TrackControllerOptions TrackOptions(int track) override;

private:
    RenderContext& ctx_;
    ChannelControllers controllers_;
    // Deals the channels into at most as many shares as the piece's voices fill lane batches for
    // (see ShareDealer); returns the number of shares dealt.
    int DealChannels();
    // Renders share `share` of the piece and, by channel, finishes its channels' blocks.
    void RenderShare(int share);
    // By stride: adds the other workers' channel buffers of the piece into worker 0's.
    void CombineWorkerBuffers();
    // After the piece that ends a block: the block end of the channels of `share` (every
    // channel for share -1).
    void FinishChannels(int share);
    std::function<void(int chnl)> channelPieceStart_;
    std::function<void(int chnl)> channelBlockEnd_;

    std::vector<std::unique_ptr<TPlayNotes>> shares_;
    ShareDealer dealer_;
    // Per share: how long it took in the last piece, written by the thread that rendered it.
    std::unique_ptr<double[]> shareSeconds_;
    // Per share: it rendered the whole piece (the render thread takes its emptied slots).
    std::unique_ptr<std::atomic<bool>[]> shareDone_;
    std::unique_ptr<TaskCrew> crew_;
    int dealtShares_ = 0; // shares of the piece being rendered
    // The floating-point mode of the thread that renders the piece, in which every share computes.
    FloatMode floatMode_;
    std::vector<float> buffers_;       // 64 x (left, right) x kBufferSize
    std::vector<float> strideBuffers_; // by stride: the same for workers 1..N-1
    PieceWork work_;
    static constexpr int kNoPan = -1000;
    std::array<std::atomic<int>, kNumChannels> queuedPan_;
};

} // namespace tv::engine
