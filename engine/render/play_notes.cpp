#include "engine/render/play_notes.h"

#include "banks/sf2_model.h"
#include "banks/sf2_riff.h"
#include "core/song.h"
#include "engine/voice/modulators.h"
#include "platform/log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace tv::engine {

namespace {

// Notes the list and the record pools have room for before the render's first piece, and
// voices the pools have room for.
constexpr size_t kNoteReserve = 1024;
constexpr size_t kVoiceReserve = 4096;
// Pieces at least this long teach the dealer the channels' costs: in shorter ones the fixed cost
// of a share outweighs its voices.
constexpr int kLearnFrames = kBufferSize / 4;

} // namespace

PlayNotesWorkers::PlayNotesWorkers(RenderContext& ctx, int count, WorkerDealing dealing,
                                   ControllerRules rules)
    : ctx_(ctx), controllers_(ctx.Channels, this, rules),
      buffers_(size_t(kNumChannels) * 2 * kBufferSize, 0.0f) {
    count = std::max(count, 1);
    constexpr size_t kSet = size_t(kNumChannels) * 2 * kBufferSize;
    if (dealing == WorkerDealing::ByStride) {
        strideBuffers_.assign(size_t(count - 1) * kSet, 0.0f);
        work_.StrideWorkers = count;
        work_.WorkerBuffers.push_back(buffers_.data());
        for (int w = 1; w < count; ++w)
            work_.WorkerBuffers.push_back(strideBuffers_.data() + size_t(w - 1) * kSet);
    }
    for (auto& p : queuedPan_)
        p.store(kNoPan, std::memory_order_relaxed);
    // By channel, no more shares than channels; each piece deals into as many as its voices fill.
    const int shares = dealing == WorkerDealing::ByStride ? count : std::min(kNumChannels, count);
    for (int i = 0; i < shares; ++i)
        shares_.push_back(std::make_unique<TPlayNotes>(i));
    shareSeconds_ = std::make_unique<double[]>(size_t(shares));
    shareDone_ = std::make_unique<std::atomic<bool>[]>(size_t(shares));
    zAllNotes.reserve(kNoteReserve);
    ReserveVoiceRecords(kVoiceReserve, kNoteReserve);
    work_.Notes = &zAllNotes;
    work_.Buffers = buffers_.data();
    ctx_.PlayNotesTerminate = false;
    // The render thread renders shares itself while the workers wake, so a single worker costs
    // no thread wake-up per piece.
    if (count > 1)
        crew_ = std::make_unique<TaskCrew>(
            count - 1, [this](int task) { RenderShare(task); }, TaskCrew::Priority::RealTime);
}

PlayNotesWorkers::~PlayNotesWorkers() {
    Terminate();
    DisposeAllNotes();
}

void PlayNotesWorkers::Terminate() {
    ctx_.PlayNotesTerminate = true;
    if (crew_) crew_->Terminate();
}

void PlayNotesWorkers::PackNotes() {
    std::erase(zAllNotes, nullptr);
    zAllNotesPack = false;
}

int PlayNotesWorkers::DealChannels() {
    // By stride, or with one share (every channel stays on share 0), there is nothing to deal.
    if (work_.StrideWorkers > 0 || shares_.size() == 1) return int(shares_.size());
    // Voices per channel (a stereo voice counts twice).
    ShareDealer::Voices voices{};
    int total = 0;
    for (const TrackDataRec* e : zAllNotes)
        if (e && e->E && e->Chnl >= 0 && e->Chnl < kNumChannels)
            for (const WNoteWaveRec* v : e->E->WTRz)
                if (v) {
                    const int c = (v->WStereoData || v->WStereoLink) ? 2 : 1;
                    voices[size_t(e->Chnl)] += c;
                    total += c;
                }
    // Shares of fewer voices than a batch of the voice loop's lanes would leave lanes empty.
    const int lanes = ctx_.Lanes ? ctx_.Lanes->Width : kMaxLanes;
    // With lanes the workers render a busy share's lane voices once their own share is done, so
    // a channel that costs more than the others together does not cap the shares.
    return dealer_.Deal(voices, std::clamp(total / std::max(lanes, 1), 1, int(shares_.size())),
                        work_.ChannelWorker, !ctx_.Lanes || ctx_.LinearInterpolation);
}

void PlayNotesWorkers::RenderShare(int share) {
    if (ctx_.PlayNotesTerminate.load(std::memory_order_relaxed)) return;
    if (ThisThreadFloatMode() != floatMode_) SetThisThreadFloatMode(floatMode_);
    const auto start = std::chrono::steady_clock::now();
    if (channelPieceStart_ && work_.StrideWorkers == 0)
        for (int ch = 0; ch < kNumChannels; ++ch)
            if (work_.ChannelWorker[size_t(ch)] == share) channelPieceStart_(ch);
    shares_[size_t(share)]->RenderPiece(ctx_, work_);
    if (work_.StrideWorkers == 0) FinishChannels(share);
    shareSeconds_[size_t(share)] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    shareDone_[size_t(share)].store(true, std::memory_order_release);
    // Then the lane voices of shares still rendering.
    if (work_.ShareLanes)
        for (int other = 0; other < dealtShares_; ++other)
            if (other != share) shares_[size_t(share)]->HelpWith(*shares_[size_t(other)]);
}

void PlayNotesWorkers::RenderPiece(int fillStart, int fillEnd) {
    ApplyQueuedPans();
    ctx_.FillStart = std::clamp(fillStart, 0, kBufferSize);
    ctx_.FillEnd = std::clamp(fillEnd, ctx_.FillStart, kBufferSize);
    if (ctx_.FillEnd == ctx_.FillStart || ctx_.PlayNotesTerminate) {
        FinishChannels(-1);
        return;
    }
    const int shares = DealChannels();
    dealtShares_ = shares;
    work_.ShareLanes =
        crew_ && shares > 1 && work_.StrideWorkers == 0 && ctx_.Lanes && !ctx_.LinearInterpolation;
    floatMode_ = ThisThreadFloatMode();
    for (int share = 0; share < shares; ++share)
        shareDone_[size_t(share)].store(false, std::memory_order_relaxed);
    bool allDone = true;
    if (crew_) {
        // A share that does not finish in ten seconds does not stop the render: the piece goes
        // on with what was rendered, without what the late shares hold.
        allDone = crew_->Run(shares, std::chrono::seconds(10));
        if (!allDone)
            ods("PlayNotes: a worker timed out");
        else if (work_.StrideWorkers > 0)
            CombineWorkerBuffers();
        else if (ctx_.FillEnd - ctx_.FillStart >= kLearnFrames)
            dealer_.Learn({shareSeconds_.get(), size_t(shares)});
    } else {
        RenderShare(0);
    }
    if (work_.StrideWorkers > 0 && allDone) FinishChannels(-1);
    for (int share = 0; share < shares; ++share) {
        TPlayNotes& w = *shares_[size_t(share)];
        if (!shareDone_[size_t(share)].load(std::memory_order_acquire)) continue;
        for (TrackDataRec** slot : w.Emptied)
            *slot = nullptr;
        zAllNotesPack |= !w.Emptied.empty();
        w.Emptied.clear();
    }
}

void PlayNotesWorkers::SetChannelPieceStart(std::function<void(int chnl)> pieceStart) {
    channelPieceStart_ = std::move(pieceStart);
}

void PlayNotesWorkers::SetChannelBlockEnd(std::function<void(int chnl)> blockEnd) {
    channelBlockEnd_ = std::move(blockEnd);
}

void PlayNotesWorkers::FinishChannels(int share) {
    if (!channelBlockEnd_ || ctx_.FillEnd != kBufferSize) return;
    for (int ch = 0; ch < kNumChannels; ++ch)
        if (share < 0 || work_.ChannelWorker[size_t(ch)] == share) channelBlockEnd_(ch);
}

void PlayNotesWorkers::CombineWorkerBuffers() {
    std::array<bool, kNumChannels> used{};
    for (const TrackDataRec* e : zAllNotes)
        if (e && e->Chnl >= 0 && e->Chnl < kNumChannels) used[size_t(e->Chnl)] = true;
    const int start = ctx_.FillStart, end = ctx_.FillEnd;
    for (size_t w = 1; w < work_.WorkerBuffers.size(); ++w)
        for (int ch = 0; ch < kNumChannels; ++ch) {
            if (!used[size_t(ch)]) continue;
            float* from = work_.WorkerBuffers[w] + size_t(ch) * 2 * kBufferSize;
            float* to = buffers_.data() + size_t(ch) * 2 * kBufferSize;
            for (int side = 0; side < 2; ++side, from += kBufferSize, to += kBufferSize)
                for (int i = start; i < end; ++i) {
                    to[i] += from[i];
                    from[i] = 0;
                }
        }
}

void PlayNotesWorkers::TakeChannelBuffers(int chnl, float* left, float* right, int start, int end) {
    float* l = ChannelBlock(chnl);
    float* r = l + kBufferSize;
    for (int i = start; i < end; ++i) {
        left[i] += l[i];
        right[i] += r[i];
    }
    std::fill(l + start, l + end, 0.0f);
    std::fill(r + start, r + end, 0.0f);
}

void PlayNotesWorkers::MoveChannelBuffers(int chnl, float* left, float* right) {
    float* l = ChannelBlock(chnl);
    float* r = l + kBufferSize;
    std::copy_n(l, kBufferSize, left);
    std::copy_n(r, kBufferSize, right);
    std::fill_n(l, 2 * kBufferSize, 0.0f);
}

void PlayNotesWorkers::ChangePan(int chnl, int newPan) {
    if (chnl < 0 || chnl >= kNumChannels) return;
    queuedPan_[size_t(chnl)].store(newPan, std::memory_order_release);
}

void PlayNotesWorkers::ApplyQueuedPans() {
    for (int ch = 0; ch < kNumChannels; ++ch) {
        std::atomic<int>& queued = queuedPan_[size_t(ch)];
        // A plain load first: the exchange, a locked instruction, only where a pan waits.
        if (queued.load(std::memory_order_relaxed) == kNoPan) continue;
        const int pan = queued.exchange(kNoPan, std::memory_order_acq_rel);
        if (pan != kNoPan) controllers_.ChangePan(ch, pan);
    }
}

bool PlayNotesWorkers::NoteSounds(int chnl) {
    for (const TrackDataRec* e : zAllNotes)
        if (e && e->Chnl == chnl) return true;
    return false;
}

bool PlayNotesWorkers::ApplyCCToModulators(int chnl, int ctrl, int value) {
    bool consumed = false;
    for (TrackDataRec* e : zAllNotes)
        if (e && e->Chnl == chnl && e->E && !e->E->WTRz.empty())
            consumed |= engine::ApplyCCToModulators(*e->E, chnl, ctrl, value, ctx_.Channels);
    return consumed;
}

void PlayNotesWorkers::AllKeysUp() {
    if (ctx_.Hooks.AllKeysUp) ctx_.Hooks.AllKeysUp();
}

bool PlayNotesWorkers::SetSampleDimension(int chnl, int ctrl, int value) {
    RPresetData* p = ctx_.ChannelPreset[size_t(chnl)];
    if (!p || !p->Sf2 || p->Sf2->FileType != ftype::Gig) return false;
    const uint8_t bit = ctrl == 1 ? 2 : 4;
    if (!(p->useGigaDims & bit)) return false;
    if (ctrl == 1)
        p->DimModWheel_now = uint8_t(value);
    else
        p->DimBreath_now = uint8_t(value);
    return true;
}

int PlayNotesWorkers::TrackOfChannel(int chnl) {
    const SongGlobals& song = Song();
    for (int t = 1; t <= std::min(song.NumTracks, 255); ++t)
        if (song.TrackInfo[size_t(t)].MidiChnl == chnl) return t;
    return 0;
}

TrackControllerOptions PlayNotesWorkers::TrackOptions(int track) {
    TrackControllerOptions o;
    if (track < 1 || track > 255) return o;
    o.IgnoreHoldPedal = ctx_.NoHoldPedal[size_t(track)];
    o.IgnoreLegato = ctx_.NoLegato[size_t(track)];
    o.PanOffset = Song().TrackInfo[size_t(track)].NewPan;
    return o;
}

void PlayNotesWorkers::RetunePitchWheel(int chnl) {
    try {
        for (TrackDataRec* e : zAllNotes) {
            if (!e || e->Chnl != chnl || !e->E) continue;
            UpdateCCModulators(*e->E, chnl, ctx_.Channels);
            for (WNoteWaveRec* v : e->E->WTRz)
                if (v) v->WcShiftFactor = uint32_t(std::lrint(double(v->WShiftFactorPW) * 32768));
        }
    } catch (const std::exception&) {
    }
}

LaneFill PlayNotesWorkers::LaneBatches() const {
    LaneFill all;
    for (const auto& share : shares_) {
        const LaneFill f = share->LaneBatches();
        all.Batches += f.Batches;
        all.Lanes += f.Lanes;
    }
    return all;
}

int PlayNotesWorkers::CountNotes(int track) const {
    int n = 0;
    for (const TrackDataRec* e : zAllNotes)
        if (e && (track == 0 || e->Trck == track)) ++n;
    return n;
}

} // namespace tv::engine
