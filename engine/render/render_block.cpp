// The block pipeline: pieces of a block rendered by the workers up to the next event, then the
// full block combined, shaped by the channel controllers, mixed to the master and counted.
#include "core/song.h"
#include "engine/engine_host.h"
#include "engine/render/keys_held.h"
#include "engine/render/render.h"
#include "engine/run_state.h"
#include "engine/voice/controller_glide.h"
#include "engine/voice/envelope_floor.h"
#include "platform/format.h"
#include "vst/host_time_info.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace tv::engine {

void TRender::TakeMutedControllers() {
    ctx_.NoHoldPedal.fill(LiveValues().NoHoldPedal);
    ctx_.NoLegato.fill(LiveValues().NoLegato);
}

void TRender::RenderBlock() {
    if (LiveValues().newVSTEffects) CheckVSTEffects();
    TakeMutedControllers();
    // A failure here (a plug-in's throw among them) ends the render with its message: going on
    // would leave a gap in the output that the render still reported as done.
    while (!StopRequested()) {
        if (EventDelay < 1 || GoToWhenNow) break;
        const int piece = std::min(EventDelay, kBufferSize - FillStart);
        FillEnd = std::min(FillStart + piece, kBufferSize);
        EventDelay -= piece;
        ctx_.EnvelopeFloor = EnvelopeFloor(StoppedAtMark, settings_.VoiceLimit,
                                           settings_.NoVoiceLimit, RunState().VoiceCount);
        const auto t0 = Clock::now();
        workers_->RenderPiece(FillStart, FillEnd);
        if (const auto& onPiece = CurrentObserver().OnPiece) onPiece(FillStart, FillEnd);
        tproc2 += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        for (int t = 1; t < 256; ++t)
            if (ctx_.TrackNotesOff[size_t(t)].load(std::memory_order_relaxed))
                workers_->AllTrackNotesOff(t);
        UpdateAfterTouch();
        if (workers_->zAllNotesPack) workers_->PackNotes();
        if (FillEnd == kBufferSize) {
            ProcessFullBuffer();
            CalcNumVoices();
            FillStart = 0;
        } else {
            FillStart = FillEnd;
        }
    }
}

void TRender::StartChannelPiece(int chnl) {
    if (ChannelHasNoteData[size_t(chnl)])
        FillModWheel(ctx_.Channels.CModWheel[size_t(chnl)], ctx_.ModWheelBuf[size_t(chnl)].data(),
                     FillStart, FillEnd);
}

void TRender::FinishChannelBlock(int chnl) {
    if (!ChannelHasNoteData[size_t(chnl)]) return;
    float* voices = workers_->ChannelBlock(chnl);
    ProcessControllers(chnl, voices, voices + kBufferSize);
}

// The channel's block from the workers' buffers (cleared as it is read) to the channel's
// buffers: volume x pressure x expression and pan per frame, with the controllers' glides.
void TRender::ProcessControllers(int ch, float* fromL, float* fromR) {
    ChannelState& cs = ctx_.Channels;
    TController& vol = cs.CVolume[size_t(ch)];
    TController& press = cs.CChnlPress[size_t(ch)];
    TController& expr = cs.CExpression[size_t(ch)];
    TPanRec& pan = cs.CPan[size_t(ch)];
    float* l = BufL(ch);
    float* r = BufR(ch);
    // Frame by frame while a controller glides; then one gain for the rest of the block (the
    // gains are finite and not negative, so a zero sample stays as it is either way).
    int i = 0;
    for (; i < kBufferSize && (vol.NewVal || press.NewVal || expr.NewVal || pan.NewVal); ++i) {
        const float gain = vol.Val * press.Val * expr.Val;
        l[i] = fromL[i] != 0 ? fromL[i] * (gain * pan.Left) : fromL[i];
        r[i] = fromR[i] != 0 ? fromR[i] * (gain * pan.Right) : fromR[i];
        fromL[i] = 0;
        fromR[i] = 0;
        StepGlide(vol);
        StepGlide(press);
        StepGlide(expr);
        StepGlide(pan);
    }
    const float gain = vol.Val * press.Val * expr.Val;
    const float gl = gain * pan.Left, gr = gain * pan.Right;
    for (; i < kBufferSize; ++i) {
        l[i] = fromL[i] * gl;
        r[i] = fromR[i] * gr;
        fromL[i] = 0;
        fromR[i] = 0;
    }
}

void TRender::ProcessFullBuffer() {
    RenderRunState& run = RunState();
    UpdateVstTimeInfo();
    if (!vstis_.Empty()) {
        vstis_.ProcessAll();
        // An instrument that failed or hung ends the render rather than leaving a gap in it.
        if (std::string failure = vstis_.TakeFailure(); !failure.empty())
            throw std::runtime_error(failure);
        vstis_.MixInto(
            Song(), [this](int ch) { return BufL(ch); }, [this](int ch) { return BufR(ch); });
    }
    run.BlockStartSample += kBufferSize;
    HandleAudioTracks();
    if (vstEffects_.HasEffects()) {
        vstEffects_.HandleBusEffects([this](int ch) { return BufL(ch); },
                                     [this](int ch) { return BufR(ch); });
        ThrowEffectFailure();
    }
    for (int ch = 0; ch < kNumChannels; ++ch)
        if (ChannelHasNoteData[size_t(ch)]) ChannelEffects(ch);
    if (waveOutLine || waveOutFile) HandleChannelVolumes();
    HandleChannelFiles();
    float* l0 = BufL(0);
    float* r0 = BufR(0);
    // The channels in channel order, each cleared for the next block as it is added.
    for (int ch = 1; ch < kNumChannels; ++ch) {
        if (!ChannelHasNoteData[size_t(ch)]) continue;
        float* l = BufL(ch);
        float* r = BufR(ch);
        for (int i = 0; i < kBufferSize; ++i) {
            l0[i] += l[i];
            r0[i] += r[i];
            l[i] = 0;
            r[i] = 0;
        }
    }
    MasterEffects();
    if (vstEffects_.HasMainEffects()) {
        vstEffects_.HandleMainEffects(l0, r0);
        ThrowEffectFailure();
    }
    ReportNonFinite();
    HandleFinalOutput();
    std::fill_n(l0, kBufferSize, 0.0f);
    std::fill_n(r0, kBufferSize, 0.0f);
    PublishKeysHeld(workers_->zAllNotes);
    run.PeakLevelL = std::max(run.PeakLevelL.load(), blockPeakL_);
    run.PeakLevelR = std::max(run.PeakLevelR.load(), blockPeakR_);
    if (AddNewVolLevels-- <= 0) {
        AddNewVolLevels = 1;
        if (!testMode) workers_->CountTrackVoices();
        if (waveOutLine || testMode) Host().LevelsPlayed(Levels());
    }
}

// Tidies the workers' note lists after a block and counts the sounding notes and voices.
void TRender::CalcNumVoices() {
    int notes = 0, voices = 0;
    for (TrackDataRec*& e : workers_->zAllNotes) {
        if (!e) {
            workers_->zAllNotesPack = true;
            continue;
        }
        ++notes;
        if (e->E) e->E->WTRz.erase_value(nullptr);
        if (!e->E || e->E->WTRz.empty()) {
            TrackDataRec* gone = e;
            e = nullptr;
            workers_->zAllNotesPack = true;
            --notes;
            workers_->DisposeEvent(gone);
            continue;
        }
        ExtraEventRec& note = *e->E;
        if (note.WKeyState == KEY_UP && note.WLevelCtr >= kLevelWindow) {
            note.WLevelCtr = 0;
            for (WNoteWaveRec* v : note.WTRz)
                v->WLevel = 0;
        }
        for (const WNoteWaveRec* v : note.WTRz)
            voices += (v->WStereoData || v->WStereoLink) ? 2 : 1;
    }
    if (workers_->zAllNotesPack) workers_->PackNotes();
    Done(notes, voices);
}

BlockLevels TRender::Levels() const {
    return {int(std::lround(blockPeakL_)), int(std::lround(blockPeakR_)), ctx_.VoiceCount,
            RunState().NotesCount.load(std::memory_order_relaxed)};
}

void TRender::Done(int notes, int voices) {
    RenderRunState& run = RunState();
    voices += vstis_.HeldNotes();
    run.VoiceCount = voices;
    run.NotesCount = notes;
    ctx_.VoiceCount = voices;
    run.VoicePeak = std::max(run.VoicePeak.load(), voices);
    run.NotesPeak = std::max(run.NotesPeak.load(), notes);
    if (voiceCounts_.size() < voiceCounts_.capacity()) voiceCounts_.push_back(voices);
    if (!testMode) return;
    const auto now = Clock::now();
    if (now - lastDone_ <= std::chrono::milliseconds(500)) return;
    lastDone_ = now;
    ShowStatus(0, Format("Num notes=%d, num voices= %d", notes, voices));
    if (!LiveValues().ChangingLayout) Host().PositionChanged();
}

} // namespace tv::engine
