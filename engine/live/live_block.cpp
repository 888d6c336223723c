// The live engine's thread: the block loop with its events, note starts and releases, the
// workers' voices, the channel and master effects, the final output into the ring, and the
// level reports.
#include "engine/live/live_voice_limit.h"
#include "engine/live/render_live.h"

#include "core/song.h"
#include "engine/effects/output_effects.h"
#include "engine/effects/reverb_settings.h"
#include "engine/float_mode.h"
#include "engine/output/sample_convert.h"
#include "engine/render/aftertouch.h"
#include "engine/render/legato.h"
#include "engine/render_globals.h"
#include "engine/run_state.h"
#include "engine/voice/create_wave.h"
#include "engine/voice/lookup_tables.h"
#include "engine/voice/modulators.h"
#include "engine/voice/voice_filter.h"
#include "platform/audio_out.h"
#include "platform/log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace tv::engine {

namespace {

// The first of the song's MIDI tracks on chnl; fallback when there is none.
int FirstTrackOn(int chnl, int fallback) {
    const SongGlobals& song = Song();
    for (int t = 1; t <= std::min(song.NumMidiTracks, 255); ++t)
        if (song.TrackInfo[size_t(t)].MidiChnl == chnl) return t;
    return fallback;
}

// Layer tracks (after the song's MIDI tracks) whose parent is track.
template <class Each> void ForLayerTracks(int track, Each each) {
    const SongGlobals& song = Song();
    for (int t = song.NumMidiTracks + 1; t <= std::min(song.NumTracks, 255); ++t) {
        const TrackInfoRec& layer = song.TrackInfo[size_t(t)];
        if (layer.ParentTrack == track && layer.MidiChnl >= 0) each(layer.MidiChnl);
    }
}

} // namespace

// Runs the thread from its start report to its end report. A play mode that is already NotPlaying
// ends it as NotStarted; a run that got past that check reports Stopped.
void TRenderLive::Execute() {
    PlayEndReason reason = PlayEndReason::NotStarted;
    if (PlayMode() == PlayModes::NotPlaying) {
        ods("PlayMode=NotPlaying");
        Host().LiveEnded(PlayEndReason::NotStarted);
    } else {
        playing_ = true;
        Host().LiveStarted();
        // The mode belongs to the calling thread, so it is set here, before the first block, and
        // not by the code that starts the thread.
        FlushDenormalsOnThisThread();
        try {
            if (useAsio_)
                PlayLowLatency();
            else
                PlayNotesComplete();
        } catch (const std::exception& e) {
            ods("exception 2: %s", e.what());
        }
        playing_ = false;
        reason = PlayEndReason::Stopped;
        Host().LiveEnded(reason);
    }
    // Live MIDI input ends like a play command: the window ends the playing (DonePlaying).
    if (startMode_ == PlayModes::LiveMidiInput) Host().PlayEnded(reason);
    ods("Done Execute");
    // RunBetweenBlocks reads ended_ under this mutex. Once it sees true it runs its pending write
    // itself, so the flag may rise only when no further block can start.
    std::lock_guard lock(endMutex_);
    ended_ = true;
    endSignal_.notify_all();
}

void TRenderLive::PlayNotesComplete() {
    out_->Restart();
    if (PlayMode() != PlayModes::PlayKeyboard && LiveValues().newVSTEffects) CheckVSTEffects();
    while (!StopRequested()) {
        try {
            RenderBlock();
        } catch (const std::exception& e) {
            ods("PlayNotes_ exception");
            ods("ProcessEvents exception: %s", e.what());
            break;
        }
    }
}

void TRenderLive::RenderBlock() {
    // Editor writes come first and the queued events second, so a note started in this block is
    // set up from the edited bank.
    RunGateWrites();
    AddEvents();
    const int limit = settings_.VoiceLimit;
    if (limit >= 0) {
        // The floor follows the voice count stored by the previous block: 79 voices give 0.01, 80
        // give 0.05, 151 or more give 0.2. With a negative limit it keeps its value.
        const int voices = RunState().VoiceCount;
        ctx_.EnvelopeFloor = voices < 20    ? 0.0005f
                             : voices < 80  ? 0.01f
                             : voices < 121 ? 0.05f
                             : voices < 151 ? 0.1f
                                            : 0.2f;
    }
    maxLevelL_ = maxLevelR_ = 0;
    // Each pass writes a full piece at offset, so blockFrames_ has to be a multiple of
    // pieceFrames_; with a remainder the last piece would run past the end of the block.
    for (int offset = 0; offset < blockFrames_; offset += pieceFrames_) {
        FillModWheelBuf(ctx_, 0, pieceFrames_);
        workers_->RenderPiece(0, pieceFrames_);
        UpdateAfterTouch(ctx_.Channels, pieceFrames_, channelHasNoteData_);
        MixPiece(offset, pieceFrames_);
        // A stop leaves before QueueBlock and EndOfBlock, so a block cut short is neither queued
        // nor counted.
        if (StopRequested()) return;
    }
    workers_->PackNotes();
    const SongGlobals& song = Song();
    // Each request is read and cleared in one atomic step, so one that arrives meanwhile is
    // handled now or stays set for the next block.
    for (int t = 1; t <= std::min(song.NumTracks, 255); ++t)
        if (trackNotesOff_[size_t(t)].exchange(false)) {
            // A muted track releases its own live notes, or its instrument's keys.
            if (song.TrackInfo[size_t(t)].VSTInstrument &&
                song.TrackInfo[size_t(t)].VSTIEventsIx >= 0)
                VSTiNotesOff(t, false);
            for (TrackDataRec* e : workers_->zAllNotes)
                if (e && e->Trck == t) workers_->CutNote(e, false);
        }
    QueueBlock();
    EndOfBlock();
}

// Channel buffers of one piece: reverb and equalizer per channel, the sum into channel 0,
// master reverb and equalizer, then the final output at offset in the ring's block.
void TRenderLive::MixPiece(int offset, int frames) {
    ReverbModel().store(LiveValues().ReverbModel.load(std::memory_order_relaxed),
                        std::memory_order_relaxed);
    // Only channels with note data receive voices; channel 0 is also the master sum.
    for (int ch = 0; ch < kNumChannels; ++ch)
        if (ch == 0 || channelHasNoteData_[size_t(ch)])
            workers_->MoveChannelBuffers(ch, BufL(ch), BufR(ch));
    MixVst();
    for (int ch = 0; ch < kNumChannels; ++ch)
        if (channelHasNoteData_[size_t(ch)]) ProcessOutputEffects(ch, BufL(ch), BufR(ch));
    // Channel 0's own effects ran above, before the other channels are added, so they shape
    // channel 0 alone. From here its buffer holds the master sum.
    float* l0 = BufL(0);
    float* r0 = BufR(0);
    for (int ch = 1; ch < kNumChannels; ++ch) {
        if (!channelHasNoteData_[size_t(ch)]) continue;
        const float* l = BufL(ch);
        const float* r = BufR(ch);
        for (int i = 0; i < frames; ++i) {
            l0[i] += l[i];
            r0[i] += r[i];
        }
    }
    ProcessOutputEffects(-1, l0, r0);
    MixMainVst(l0, r0);
    HandleFinalOutput(offset, frames);
}

// The master frames with the output gain and the Synth Rack's master volumes into the ring's
// block (16-bit, saturated), with the block's peaks.
void TRenderLive::HandleFinalOutput(int offset, int frames) {
    const RenderLiveValues& live = LiveValues();
    const float gainL = outputGain_ * live.MasterVolL;
    const float gainR = outputGain_ * live.MasterVolR;
    const float* l = BufL(0);
    const float* r = BufR(0);
    for (int i = 0; i < frames; ++i) {
        maxLevelL_ = std::max(maxLevelL_, std::fabs(l[i] * gainL));
        maxLevelR_ = std::max(maxLevelR_, std::fabs(r[i] * gainR));
    }
    int16_t* block = CurrentBlock() + size_t(offset) * 2;
    ConvertBlock16(l, r, uint32_t(frames), gainL, gainR, block);
}

// The filled block goes to the ring; the next one is waited for while it still plays.
void TRenderLive::QueueBlock() {
    if (const auto& onBlock = CurrentObserver().OnBlock) onBlock(CurrentBlock(), blockFrames_);
    if (useAsio_) {
        // The server's thread hands the block over in the periods that follow.
        blocks_.fetch_add(1, std::memory_order_acq_rel);
        return;
    }
    out_->Write(nextBuf_);
    nextBuf_ = (nextBuf_ + 1) % out_->NumBlocks();
    // This wait paces the thread. In a ring of 4 blocks nextBuf_ goes from 3 back to 0, and
    // rendering holds until block 0 has left the queue. A stop ends the wait early.
    while (out_->IsQueued(nextBuf_) && !StopRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    blocks_.fetch_add(1, std::memory_order_acq_rel);
}

// Peaks, voice count and culling, the keys other threads ask about, and every level period the
// reports to the windows.
void TRenderLive::EndOfBlock() {
    RenderRunState& run = RunState();
    run.PeakLevelL = std::max(run.PeakLevelL.load(), maxLevelL_);
    run.PeakLevelR = std::max(run.PeakLevelR.load(), maxLevelR_);
    // Culling comes before RecycleNotes, and that before PublishKeys, so the key table is built
    // from a list already rid of ended notes.
    const int voices = CheckNumVoices(*workers_, settings_.VoiceLimit, blockFrames_);
    run.VoiceCount = voices;
    RecycleNotes();
    PublishKeys();
    if (--levelCounter_ > 0) return;
    levelCounter_ = levelPeriod_;
    workers_->CountTrackVoices();
    run.VoicePeak = std::max(run.VoicePeak.load(), voices);
    if (polyphony_.size() < polyphony_.capacity()) polyphony_.push_back(voices);
    const int notes = workers_->CountNotes();
    run.NotesCount = notes;
    Host().LevelsPlayed(
        {int(std::nearbyint(maxLevelL_)), int(std::nearbyint(maxLevelR_)), voices, notes});
    if (!LiveValues().ChangingLayout) Host().PositionChanged();
}

// The map is built locally first, so a held key does not flicker to up while the notes are walked.
// Each key is stored by itself; the 128 together are no snapshot. anyNote_ also counts notes whose
// key is already up.
void TRenderLive::PublishKeys() {
    std::array<bool, 128> down{};
    bool any = false;
    for (const TrackDataRec* e : workers_->zAllNotes) {
        if (!e || !e->E) continue;
        any = true;
        if (e->E->WKeyState == KEY_DOWN && !e->E->WTRz.empty()) down[e->Note & 127] = true;
    }
    for (size_t k = 0; k < down.size(); ++k)
        keysDown_[k].store(down[k], std::memory_order_release);
    anyNote_.store(any, std::memory_order_release);
}

// Takes the queue: controller 121 first, then every event in order.
void TRenderLive::AddEvents() {
    const size_t n = queue_.TakeAll(eventBlock_.data());
    if (n == 0) return;
    // Controller 121 is applied in a pass of its own and marked consumed, so the second pass skips
    // it. If controller 7 was queued ahead of 121, 121 still runs first and the value of 7 is
    // applied after it.
    for (size_t i = 0; i < n; ++i) {
        TMidiEvent& e = eventBlock_[i];
        if (e.Ctrl == kLiveController && e.Note == 121) {
            workers_->Controllers().ApplyController(nullptr, e.Chnl, 121, false, e.Vel);
            e.Ctrl = kLiveConsumed;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        try {
            RunEvent(eventBlock_[i]);
        } catch (const std::exception& ex) {
            ods("AddEvent exception: %s", ex.what());
            break;
        }
    }
}

void TRenderLive::RunEvent(TMidiEvent& e) {
    const int chnl = e.Chnl & 63;
    switch (e.Ctrl) {
    case kLiveNoteOff:
        CloseNotes(e);
        break;
    case kLiveNoteOn:
        AddNotes(e);
        break;
    case kLiveController:
        // DefBankCC picks the bank controller: 0 listens to controller 0, and 1 to controller 32.
        // The value goes on to ApplyController either way.
        if ((e.Note == 0 && settings_.DefBankCC == 0) || (e.Note == 32 && settings_.DefBankCC == 1))
            BankSelected(chnl, e.Vel);
        // A drum bank (value + 128) is a bank number, not a controller value.
        workers_->Controllers().ApplyController(nullptr, chnl, e.Note, false,
                                                std::min<int>(e.Vel, 127));
        if (e.Note == 0 || e.Note == 7 || e.Note == 8 || e.Note == 10 || e.Note == 32)
            Host().ControllerChanged(FirstTrackOn(chnl, 0), e.Note, e.Vel);
        break;
    case kLiveKeyPressure:
        engine::ChangeAftertouch(ctx_.Channels, chnl, e.Note, e.Vel,
                                 [this](int c, int k) { return KeySounds(*workers_, c, k); });
        break;
    case kLiveProgram:
        ProgramChange(chnl, e.Note);
        break;
    case kLivePitchWheel:
        // Joins two 7-bit halves, Vel the high one, and moves the centre to zero: Vel 64 with Note
        // 0 gives 0, and 127 with 127 gives 8191.
        ctx_.Channels.CPitchWheel[size_t(chnl)] = ScalePitchWheel(e.Vel * 128 + e.Note - 8192);
        workers_->RetunePitchWheel(chnl);
        break;
    case kLiveAllKeysOff:
        // 255 is tested on the raw value; masked, it would be 63 and cut that channel alone.
        CutAllNotes(e.Chnl == 255 ? -1 : chnl);
        break;
    case kLivePan:
        workers_->Controllers().ChangePan(chnl, int8_t(e.Vel));
        break;
    case kLivePreset:
        ctx_.ChannelPreset[size_t(chnl)] = e.CreateWaveEx.Preset;
        break;
    case kLiveClearPresets:
        ClearPresetsNow();
        break;
    default:
        break;
    }
    e.Ctrl = kLiveConsumed;
}

// Both preset tables are emptied and the notes disposed before clearsDone_ rises, so whoever sees
// the new count knows that these tables have let go of the old presets. Counting under endMutex_
// keeps a thread that checks the count under that lock before waiting from missing the signal.
void TRenderLive::ClearPresetsNow() {
    for (int ch = 0; ch < kNumChannels; ++ch) {
        ctx_.ChannelPreset[size_t(ch)] = nullptr;
        presets_[size_t(ch)] = nullptr;
    }
    workers_->DisposeAllNotes();
    {
        std::lock_guard lock(endMutex_);
        clearsDone_.fetch_add(1, std::memory_order_acq_rel);
    }
    endSignal_.notify_all();
}

// A negative chnl cuts all channels. Instrument tracks are matched modulo 16 but voice notes
// exactly: for chnl 17 an instrument track on channel 1 is released, while a voice note has to be
// on 17.
void TRenderLive::CutAllNotes(int chnl) {
    if (PlayMode() != PlayModes::PlayKeyboard && !vstis_.Empty()) {
        const SongGlobals& song = Song();
        if (chnl < 0)
            VSTiNotesOff(0, false);
        else
            for (int t = 1; t <= std::min(song.NumTracks, 255); ++t)
                if (song.TrackInfo[size_t(t)].MidiChnl >= 0 &&
                    song.TrackInfo[size_t(t)].MidiChnl % 16 == chnl % 16)
                    VSTiNotesOff(t, false);
    }
    for (TrackDataRec* e : workers_->zAllNotes)
        if (e && e->E && !e->E->WTRz.empty() && (chnl < 0 || e->Chnl == chnl))
            workers_->CutNote(e, false);
}

// Hands out a wiped record, or null when none is free, and the caller then drops the note. The
// record returns to freeNotes_ from AddNotes if the start fails, otherwise from RecycleNotes.
TrackDataRec* TRenderLive::TakeNote() {
    if (freeNotes_.empty()) {
        ods("Live notes: no free note, a note-on is dropped");
        return nullptr;
    }
    TrackDataRec* e = freeNotes_.back();
    freeNotes_.pop_back();
    *e = TrackDataRec{};
    return e;
}

// Notes whose voices ended leave the list and go back to the free notes.
void TRenderLive::RecycleNotes() {
    std::erase_if(workers_->zAllNotes, [](const TrackDataRec* e) { return !e || !e->E; });
    // kNoteOn marks a record in use. Clearing it as the record goes back keeps the next block from
    // pushing the same one again.
    for (TrackDataRec& e : notePool_)
        if (!e.E && e.Ctrl == kNoteOn) {
            e.Ctrl = 0;
            freeNotes_.push_back(&e);
        }
}

// Starts a note in steps that can each end it: an instrument takes it, its track is not set to
// play, no record is free, or no voice comes of it. layers is true for the played note and false
// for its copies on layer channels, so the recursion goes one level deep.
void TRenderLive::AddNotes(const TMidiEvent& ev, bool layers) {
    const int chnl = ev.Chnl & 63;
    const PlayModes mode = PlayMode();
    const bool keyboard = mode == PlayModes::PlayKeyboard;
    if (VstNote(ev, true)) return;
    // Keyboard notes belong to track 0. Otherwise a channel without a MIDI track falls back to
    // track 1, and its notes then follow that track's Play flag.
    const int track = keyboard ? 0 : FirstTrackOn(chnl, 1);
    if (!keyboard && track >= 1 && !Song().TrackInfo[size_t(track)].Play) return;
    TrackDataRec* E = TakeNote();
    if (!E) return;
    E->Ctrl = kNoteOn;
    E->Note = ev.Note & 127;
    E->Vel = ev.Vel;
    E->Chnl = int8_t(chnl);
    E->When = int32_t(ev.xClockTime);
    E->Trck = uint16_t(track);
    channelHasNoteData_[size_t(chnl)] = true;
    RPresetData* preset = mode == PlayModes::LiveMidiInput ? InputPreset(chnl, track)
                                                           : ctx_.ChannelPreset[size_t(chnl)];
    // A note without an explicit preset or instrument sounds the channel's preset.
    const TCreateWaveEx& sound = ev.CreateWaveEx;
    const TCreateWaveEx* ex = ev.HasSound && (sound.Preset || sound.Instrument) ? &sound : nullptr;
    const int voices = (preset || ex) ? CreateWave(E, preset, true, ex) : 0;
    // A failed start gives back what it took. Ctrl has to be cleared here, because RecycleNotes
    // looks for kNoteOn without an event and would otherwise push the same record a second time.
    if (voices <= 0 || !E->E || StopRequested()) {
        if (E->E) workers_->DisposeEvent(E);
        E->Ctrl = 0;
        freeNotes_.push_back(E);
        return;
    }
    if (E->WExclusiveClass != 0) CheckClass(*workers_, E);
    if (settings_.VoiceLimit >= 0) CheckVoiceLimit(*workers_, *E, settings_.VoiceLimit);
    workers_->AddNewNote(E);
    ChannelState& cs = ctx_.Channels;
    if (!keyboard) {
        // Controller modulators start from the channel's last controller values.
        UpdateCCModulators(*E->E, chnl, cs);
        for (WNoteWaveRec* v : E->E->WTRz)
            v->WcShiftFactor = uint32_t(std::lrint(double(v->WShiftFactorPW) * 32768));
    }
    const float release = cs.CReleaseTime[size_t(chnl)];
    const uint16_t fcNrpn = cs.FilterFcNRPN[size_t(chnl)];
    const int steps = Tables().EnvDecaySteps;
    for (WNoteWaveRec* v : E->E->WTRz) {
        if (release != 1) {
            TEnvelope& env = v->WVolEnv;
            // The step is an integer, so a q below 1 is stored as its negated reciprocal. With
            // 1000 steps and a channel factor of 0.5, a Release of 4000 gives 2, and a Release of
            // 500 gives 0.25, stored as -4.
            const double q = env.Release * double(release) / steps;
            env.ReleaseStep = q >= 1 ? int32_t(std::lrint(q)) : -int32_t(std::lrint(1 / q));
        }
        // A nonzero channel value replaces the voice's own filter frequency, and the filter is
        // started again only where the two differ.
        if (E->E->WlpFilterMix != 0 && fcNrpn != 0 && fcNrpn != v->WFilterFc) {
            v->WFilterFc = fcNrpn;
            StartVoiceFilter(*v, v->WlpFilterQ, fcNrpn);
        }
    }
    if (!keyboard && layers)
        ForLayerTracks(track, [&](int layerChnl) {
            // The copy drops the explicit sound, so the layer plays its own channel's preset. A
            // layer on the played channel is skipped, since the note already sounds there.
            TMidiEvent layer = ev;
            layer.Chnl = uint8_t(layerChnl);
            layer.HasSound = false;
            if (layerChnl != chnl) AddNotes(layer, false);
        });
}

// Releases each note on this channel and key that is still held, so a key struck twice is closed
// by one note-off. The layers are found through the track of a released note; if nothing was
// released, track stays 0 and no layer is closed.
void TRenderLive::CloseNotes(const TMidiEvent& ev, bool layers) {
    if (VstNote(ev, false)) return;
    const int chnl = ev.Chnl & 63;
    int track = 0;
    for (TrackDataRec* e : workers_->zAllNotes)
        if (e && e->E && !e->E->WTRz.empty() && e->Chnl == chnl && e->Note == ev.Note &&
            e->E->WKeyState == KEY_DOWN) {
            workers_->TurnKeyOff(e, true);
            track = e->Trck;
        }
    if (PlayMode() != PlayModes::PlayKeyboard && track > 0 && layers)
        ForLayerTracks(track, [&](int layerChnl) {
            TMidiEvent layer = ev;
            layer.Chnl = uint8_t(layerChnl);
            if (layerChnl != chnl) CloseNotes(layer, false);
        });
}

} // namespace tv::engine
