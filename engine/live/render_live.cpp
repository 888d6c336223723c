// The live engine's creation, start and shutdown steps and its window-side operations.
#include "engine/live/render_live.h"

#include "banks/sf2_model.h"
#include "core/song.h"
#include "engine/effects/output_effects.h"
#include "engine/output/render_output_host.h"
#include "engine/render_globals.h"
#include "engine/run_state.h"
#include "engine/voice/lookup_tables.h"
#include "engine/voice_settings.h"
#include "platform/audio_out.h"
#include "platform/log.h"
#include "platform/low_latency_out.h"
#include "platform/midi_in.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tv::engine {

namespace {

// Holds 0 or 1. Create claims the slot by exchanging 0 for 1, and the destructor gives it back as
// its last act, so an engine that has ended but still exists keeps a new one from starting.
std::atomic<int> liveEngines{0};
// Notes the engine can hold at once; a note-on beyond them is dropped.
constexpr size_t kLiveNotes = 4096;
constexpr size_t kLiveVoices = 16384;

TRenderLive::Observer& ObserverSlot() {
    static TRenderLive::Observer observer;
    return observer;
}

bool ValidChannel(int chnl) {
    return chnl >= 0 && chnl < kNumChannels;
}

} // namespace

LiveHooks& LiveEngineHooks() {
    static LiveHooks hooks;
    return hooks;
}

void TRenderLive::SetObserver(Observer observer) {
    ObserverSlot() = std::move(observer);
}

const TRenderLive::Observer& TRenderLive::CurrentObserver() {
    return ObserverSlot();
}

// The thread starts only after the constructor has returned, so Execute finds the settings,
// buffers and workers in place. It starts even when the constructor left NotPlaying, and the
// caller then gets an engine that ends by itself.
std::unique_ptr<TRenderLive> TRenderLive::Create(PlayModes mode) {
    if (RunState().RenderActive) return nullptr;
    int none = 0;
    if (!liveEngines.compare_exchange_strong(none, 1)) return nullptr;
    std::unique_ptr<TRenderLive> live(new TRenderLive(mode));
    live->thread_ = std::thread([p = live.get()] { p->Execute(); });
    return live;
}

TRenderLive::TRenderLive(PlayModes mode) : mode_(mode), startMode_(mode) {
    for (auto& t : trackNotesOff_)
        t.store(false);
    // The stop flag and the run state are shared beyond this object, so values left by an earlier
    // run are cleared before the thread can read them.
    StopRequested() = false;
    RenderRunState& run = RunState();
    run.PlayEnding = false;
    run.PlayPaused = false;
    settings_ = RenderSettings{};
    Host().FillRenderSettings(settings_);
    for (auto& p : presets_)
        p.store(nullptr);
    // The thread count must be settled before RenderLiveStart, because StartStep hands it to the
    // workers. With UseMultiCores set, NumCpuThreads 0 and NumCpuCores 8 give 8 threads, and a
    // setting of 100 is cut to 64.
    int threads = 1;
    if (settings_.UseMultiCores)
        threads = settings_.NumCpuThreads > 0 ? settings_.NumCpuThreads : settings_.NumCpuCores;
    threads = std::clamp(threads, 1, 64);
    run.NumPlayThreads = threads;
    try {
        RenderLiveStart();
        eventBlock_.resize(LiveEventQueue::kCapacity);
        // freeNotes_ holds pointers into notePool_, so the pool must keep this size for the
        // engine's life: a reallocation would leave them dangling.
        notePool_.resize(kLiveNotes);
        freeNotes_.reserve(kLiveNotes);
        for (TrackDataRec& e : notePool_)
            freeNotes_.push_back(&e);
        // Room for 65536 level reports, which at about five a second is some three and a half
        // hours before the vector has to grow.
        polyphony_.reserve(1 << 16);
    } catch (const std::exception& e) {
        // RenderLiveStart handles exceptions from its output and effect steps itself. This handler
        // takes those from opening the input ports and from allocating the buffers above.
        ods("TRenderLive start: %s", e.what());
        mode_ = PlayModes::NotPlaying;
        Host().ShowError("Could not start the rendering engine!");
    }
}

// The input ports, the output, the start step and the buffers; a failure leaves NotPlaying.
void TRenderLive::RenderLiveStart() {
    currMidiChnl_ = 0;
    // A negative port number means no device and is no error. If the first port fails to open, the
    // start is abandoned, while the result for the second is ignored.
    if (PlayMode() == PlayModes::LiveMidiInput) {
        if (settings_.MidiInputPort0 >= 0 && !OpenPort(settings_.MidiInputPort0)) {
            mode_ = PlayModes::NotPlaying;
            return;
        }
        // A second port the user chose plays on channels 16..31; without it slot 0 is enough.
        if (settings_.MidiInputPort1 >= 0 && settings_.MidiInputPort1 != settings_.MidiInputPort0)
            OpenPort(settings_.MidiInputPort1);
    }
    // A provisional rate: StartStep replaces it with the one from the settings.
    RunState().SamplesPerSec = 44100;
    useAsio_ = settings_.UseASIO;
    try {
        if (useAsio_) OpenLowLatencyOutput();
        StartStep();
        // The wave output comes after StartStep because it is opened with the block size and
        // buffer count worked out there.
        if (!useAsio_ && !OpenOutput()) {
            mode_ = PlayModes::NotPlaying;
            return;
        }
        // CreateVSTBuffers: the effect slots for the rate and the piece size, the channel
        // buffers and the mod-wheel values of the first block.
        PrepareOutputEffects(settings_.SamplesPerSec, uint16_t(pieceFrames_));
        // Each of the kNumChannels channels has a left and then a right part of kBufferSize
        // floats, the layout BufL and BufR compute. A piece never exceeds kBufferSize frames, so
        // it fits one part.
        chnlBuf_.assign(size_t(kNumChannels) * 2 * kBufferSize, 0.0f);
        FillModWheelBuf(ctx_, 0, pieceFrames_);
        CreateLiveVst();
        ods("Live buf size= %d ms", blockFrames_ * 1000 / settings_.SamplesPerSec);
    } catch (const std::exception& e) {
        ods("RenderLiveStart: %s", e.what());
        Host().ShowError("Could not start the rendering engine");
        mode_ = PlayModes::NotPlaying;
        return;
    }
    RunState().PeakLevelL = RunState().PeakLevelR = 0;
    for (auto& b : liveBank_)
        b.store(0);
    // Channels count from 0, so 9 is MIDI channel 10 of the first input port and 25 (16 + 9) is
    // the same channel of the second.
    liveBank_[9] = 128;
    liveBank_[25] = 128;
    recordMidi_ = settings_.RecordMidi;
}

// Carries the settings into the shared voice settings, the run state and ctx_, then builds the
// workers and gives the channels their starting controllers and presets from the song's tracks.
// The block sizes it computes are used by the output and effect steps that follow.
void TRenderLive::StartStep() {
    SongGlobals& song = Song();
    RenderRunState& run = RunState();
    VoiceModelSettings& voice = VoiceSettings();
    voice.A4 = settings_.StdAPitch;
    voice.SamplesPerSec = settings_.SamplesPerSec;
    run.VoiceCount = 0;
    ctx_.EnvelopeFloor = envelopeFloorStart_;
    // The tempo is in microseconds per quarter note, and 500000 is the MIDI default of 120 beats
    // per minute.
    if (song.CurrentTempo == 0) song.CurrentTempo = 500000;
    blockFrames_ = std::clamp(settings_.LiveBlockFrames, 64, 8192);
    // The block is split into equal pieces no longer than kBufferSize, and the remainder is
    // dropped. If kBufferSize were 2048, a request for 5000 frames would give 3 pieces of 1666 and
    // a block of 4998.
    const int pieces = (blockFrames_ + kBufferSize - 1) / kBufferSize;
    pieceFrames_ = blockFrames_ / pieces;
    blockFrames_ = pieceFrames_ * pieces;
    run.SamplesPerSec = settings_.SamplesPerSec;
    ctx_.SamplesPerSec = settings_.SamplesPerSec;
    ctx_.CutShort = settings_.CutShort;
    // Every 6 steps of OutputVolume double or halve the gain: 0 gives 1.0, 6 gives 2.0 and -6
    // gives 0.5.
    outputGain_ = float(std::pow(2.0, settings_.OutputVolume / 6.0));
    // The quick cut of a released note: 25 ms.
    ctx_.CutShortSamples = int(std::nearbyint(settings_.SamplesPerSec * 0.025));
    numBuffers_ = std::clamp(settings_.LiveNumBuffers, 2, 10);
    // A level report about every fifth of a second, at least every block.
    levelPeriod_ = std::max(1, 44100 / blockFrames_ / 5);
    // With blocks of 3072 frames the period is 44100 / 3072 = 14, then 14 / 5 = 2 blocks in whole
    // numbers.
    levelCounter_ = levelPeriod_;
    ctx_.LinearInterpolation = true;
    ctx_.FillStart = 0;
    ctx_.FillEnd = 0;
    workers_ = std::make_unique<PlayNotesWorkers>(ctx_, run.NumPlayThreads, WorkerDealing::ByStride,
                                                  ControllerRules::Live);
    ReserveVoiceRecords(kLiveVoices, kLiveNotes);

    channelHasNoteData_.fill(false);
    const int tracks = std::min(song.NumTracks, 255);
    // Marks the channels on which an active track has at least one note-on. A track with a parent
    // is judged by the parent's events. The note counters are cleared before the check, so
    // inactive tracks are reset too.
    for (int t = 1; t <= tracks; ++t) {
        TrackInfoRec& track = song.TrackInfo[size_t(t)];
        track.MaxNotesPlaying.Clear();
        track.MaxNotesPlaying0 = 0;
        if (!track.Active || track.MidiChnl < 0) continue;
        const TrackEvents& data = track.ParentTrack > 0 && track.ParentTrack <= 255
                                      ? song.TrackInfo[track.ParentTrack].Data
                                      : track.Data;
        for (const TrackDataRec& e : data)
            if (e.Ctrl == kNoteOn) {
                channelHasNoteData_[size_t(track.MidiChnl) & 63] = true;
                break;
            }
    }
    ChannelControllers& controllers = workers_->Controllers();
    // The reset has to come before the track defaults are set, or it would wipe them out.
    controllers.ResetControllers(-1);
    for (int t = 1; t <= tracks; ++t) {
        const TrackInfoRec& track = song.TrackInfo[size_t(t)];
        if (track.MidiChnl < 0) continue;
        // DefPan is an offset from the centre, so 0 becomes controller value 64.
        if (!track.PanSpreadNoPan) controllers.SetPan(0, track.MidiChnl, true, track.DefPan + 64);
        // The volume follows a square curve, with 16129 being 127 * 127: DefVol 127 gives 1.0 and
        // 64 gives about 0.25. When tracks share a channel, the last one's values stay.
        controllers.SetController(ctx_.Channels.CVolume, track.MidiChnl, true,
                                  float(track.DefVol * track.DefVol) / 16129,
                                  uint8_t(std::min<int>(track.DefVol, 255)));
    }
    // Tracks played by a plug-in or holding audio have no preset to offer. On a shared channel the
    // last track that qualifies wins.
    for (int t = 1; t <= tracks; ++t) {
        const TrackInfoRec& track = song.TrackInfo[size_t(t)];
        if (track.MidiChnl >= 0 && !track.VSTInstrument && !track.AudioData && !track.Progs.empty())
            presets_[size_t(track.MidiChnl) & 63] = track.Progs[0].PPreset;
    }
    for (int ch = 0; ch < kNumChannels; ++ch)
        ctx_.ChannelPreset[size_t(ch)] = presets_[size_t(ch)].load();
    run.VoicePeak = 0;
    run.PeakLevelL = run.PeakLevelR = 0;
    maxLevelL_ = maxLevelR_ = 0;
}

// On failure out_ is left null, which RenderLiveStop takes to mean that there is no device to
// close.
bool TRenderLive::OpenOutput() {
    out_ = std::make_unique<AudioOut>(DefaultSpeakers());
    const int result =
        out_->Open(uint32_t(settings_.SamplesPerSec), numBuffers_ + 1, uint32_t(blockFrames_));
    if (result == aoOk) {
        nextBuf_ = 0;
        return true;
    }
    out_.reset();
    Host().ShowError(result == aoAllocated ? "Wave out device already allocated"
                                           : "Could not open wave out device");
    return false;
}

// The shutdown steps, on the owner's thread once the engine thread has ended.
void TRenderLive::RenderLiveStop() {
    if (stopped_) return;
    stopped_ = true;
    playing_ = false;
    // mode_ is tested before it is overwritten below; a start that failed skips the plug-in
    // release.
    if (workers_ && mode_ != PlayModes::NotPlaying) ReleaseLiveVst();
    if (workers_) {
        // The workers are ended first, so that none is still rendering a note when the notes are
        // disposed of.
        workers_->Terminate();
        workers_->DisposeAllNotes();
    }
    CloseMidiInPort(0);
    CloseMidiInPort(1);
    asio_.reset();
    if (out_) {
        out_->Reset();
        // A close that fails is tried once more after another reset, and then the device object is
        // dropped whatever the result.
        if (out_->Close() != aoOk) {
            out_->Reset();
            out_->Close();
        }
        out_.reset();
    }
    SongGlobals& song = Song();
    for (int t = 1; t <= std::min(song.NumTracks, 255); ++t)
        song.TrackInfo[size_t(t)].VSTIEventsIx = -1;
    mode_ = PlayModes::NotPlaying;
    ResetOutputEffects();
    ods("<< RenderLiveStop");
}

// Unlike Stop, this neither releases the keys nor pauses. Wait comes before join because the
// engine thread may be inside a synchronized host call that needs this thread to process messages;
// joining at once could block both.
TRenderLive::~TRenderLive() {
    if (thread_.joinable()) {
        ending_ = true;
        StopRequested() = true;
        Wait();
        thread_.join();
    }
    RenderLiveStop();
    StopRequested() = false;
    // The slot is freed last, when the ports and the output are closed, so a new engine cannot
    // meet devices still held by this one.
    liveEngines.fetch_sub(1);
}

bool TRenderLive::Ended() const {
    std::lock_guard lock(endMutex_);
    return ended_;
}

void TRenderLive::Wait() {
    std::unique_lock lock(endMutex_);
    while (!ended_) {
        // The lock is released while messages are processed, since a handler may call Ended, which
        // takes the same non-recursive mutex, and the engine thread needs it to report its end.
        // The 10 ms limit keeps messages served when no signal comes.
        lock.unlock();
        Host().ProcessMessages();
        lock.lock();
        endSignal_.wait_for(lock, std::chrono::milliseconds(10));
    }
}

// Blocks the caller for the 200 ms in which released notes can fade, but does not wait for the
// thread to finish. The key release must be queued before the stop flag is raised, while blocks
// are still being rendered.
void TRenderLive::Stop() {
    if (RunState().PlayEnding || ending_) return;
    ods("TRenderLive.Stop");
    ending_ = true;
    AllLiveKeysOff(-1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    StopRequested() = true;
}

// Track serves only to find a channel and is not passed on in the event. With Track 0, channel -1
// and a focused track on channel 5, the note goes to channel 5. In PlayKeyboard mode nothing is
// looked up, so a negative channel drops the note.
void TRenderLive::PlayOneNote(const TCreateWaveEx& sound, int MidiChnl, int Track, int Vel,
                              int Note) {
    if (!Playing() || Note < 0 || Note > 127) return;
    if (PlayMode() != PlayModes::PlayKeyboard) {
        const SongGlobals& song = Song();
        const auto channelOf = [&](int t) {
            return t >= 1 && t <= 255 ? int(song.TrackInfo[size_t(t)].MidiChnl) : -1;
        };
        if (Track < 1 || channelOf(Track) < 0) {
            const LiveHooks& hooks = LiveEngineHooks();
            Track = hooks.FocusedTrack ? hooks.FocusedTrack() : 0;
        }
        if (MidiChnl < 0) MidiChnl = std::max(channelOf(Track), 0);
    }
    if (!ValidChannel(MidiChnl)) return;
    // KeyOff has no channel argument and uses this one, so it acts on the channel of the latest
    // PlayOneNote call.
    currMidiChnl_ = MidiChnl;
    TMidiEvent e;
    e.Chnl = uint8_t(MidiChnl);
    e.Note = uint8_t(Note);
    e.Vel = uint8_t(std::clamp(Vel, 0, 127));
    e.Ctrl = Vel > 0 ? kLiveNoteOn : kLiveNoteOff;
    if (Vel > 0) {
        e.HasSound = true;
        e.CreateWaveEx = sound;
    }
    Queue(e);
}

void TRenderLive::KeyOff(int Note) {
    if (!Playing() || Note < 0 || Note > 127) return;
    TMidiEvent e;
    e.Chnl = uint8_t(currMidiChnl_.load());
    e.Ctrl = kLiveNoteOff;
    e.Note = uint8_t(Note);
    Queue(e);
}

bool TRenderLive::IsNotePlaying(int Note) const {
    if (Note < 0) return anyNote_.load(std::memory_order_acquire);
    return Note < 128 && keysDown_[size_t(Note)].load(std::memory_order_acquire);
}

// Channel 255 in the event stands for all channels; a real one is masked to 0..63 and cannot
// collide with it.
void TRenderLive::AllLiveKeysOff(int Chnl) {
    if (!Playing()) return;
    TMidiEvent e;
    e.Ctrl = kLiveAllKeysOff;
    e.Chnl = Chnl < 0 ? 255 : uint8_t(Chnl & 63);
    Queue(e);
}

void TRenderLive::ResetBanks() {
    for (auto& b : liveBank_)
        b.store(0);
    liveBank_[9] = 128;
    liveBank_[25] = 128;
    const SongGlobals& song = Song();
    // Collecting the channels first gives each one a single preset event, however many tracks
    // share it.
    std::array<bool, kNumChannels> used{};
    for (int t = 1; t <= std::min(song.NumTracks, 255); ++t) {
        const int ch = song.TrackInfo[size_t(t)].MidiChnl;
        if (ValidChannel(ch)) used[size_t(ch)] = true;
    }
    const LiveHooks& hooks = LiveEngineHooks();
    for (int ch = 0; ch < kNumChannels; ++ch) {
        if (!used[size_t(ch)]) continue;
        const RPresetData* now = presets_[size_t(ch)].load();
        // A channel without a preset counts as program 0, so channel 9 would then ask for bank
        // 128, program 0.
        const int program = now ? now->Preset : 0;
        TMidiEvent e;
        e.Ctrl = kLivePreset;
        e.Chnl = uint8_t(ch);
        e.CreateWaveEx.Preset = hooks.FindDefaultPreset
                                    ? hooks.FindDefaultPreset(liveBank_[size_t(ch)], program)
                                    : nullptr;
        // presets_ is updated at once for readers on the window side, while the engine thread
        // switches when it runs the queued event.
        presets_[size_t(ch)] = e.CreateWaveEx.Preset;
        Queue(e);
    }
}

void TRenderLive::NewPreset(int Track) {
    const SongGlobals& song = Song();
    if (Track < 1 || Track > 255) return;
    const TrackInfoRec& track = song.TrackInfo[size_t(Track)];
    if (!ValidChannel(track.MidiChnl) || track.Progs.empty()) return;
    RPresetData* preset = track.Progs[0].PPreset;
    if (presets_[size_t(track.MidiChnl)].load() == preset) return;
    presets_[size_t(track.MidiChnl)] = preset;
    TMidiEvent e;
    e.Ctrl = kLivePreset;
    e.Chnl = uint8_t(track.MidiChnl);
    e.CreateWaveEx.Preset = preset;
    if (!Queue(e)) ods("NewPreset exception");
}

void TRenderLive::ChangePan(int MidiChnl, int NewPan) {
    if (!ValidChannel(MidiChnl)) return;
    TMidiEvent e;
    e.Ctrl = kLivePan;
    e.Chnl = uint8_t(MidiChnl);
    // The signed offset travels in the unsigned Vel byte, -10 as 246 for example, so the reader
    // has to convert it back to int8_t.
    e.Vel = uint8_t(int8_t(std::clamp(NewPan, -128, 127)));
    Queue(e);
}

void TRenderLive::ApplyController(int Chnl, int Ctrl, int Value) {
    if (!ValidChannel(Chnl) || Ctrl < 0 || Ctrl > 127) return;
    TMidiEvent e;
    e.Ctrl = kLiveController;
    e.Chnl = uint8_t(Chnl);
    // Note carries the controller number and Vel its value.
    e.Note = uint8_t(Ctrl);
    e.Vel = uint8_t(std::clamp(Value, 0, 127));
    Queue(e);
}

// Only sets a flag for the engine thread to pick up, so it takes no room in the event queue.
void TRenderLive::TrackNotesOff(int Track) {
    if (Track >= 1 && Track <= 255) trackNotesOff_[size_t(Track)] = true;
}

// Each queued request takes the next ticket and waits until clearsDone_ reaches it, so a second
// call is not satisfied by the completion of the first. A timeout does not withdraw the event: the
// clear may still happen after false was returned.
bool TRenderLive::ClearChannelPresets(int timeoutMs) {
    TMidiEvent e;
    e.Ctrl = kLiveClearPresets;
    // A failed push returns before the ticket is taken, which keeps the count of requests in step
    // with the events the engine will carry out.
    if (!Ended() && !Queue(e)) return false;
    const uint64_t ticket = ++clearsAsked_;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(endMutex_);
    while (!ended_ && clearsDone_.load(std::memory_order_acquire) < ticket) {
        if (std::chrono::steady_clock::now() >= until) return false;
        lock.unlock();
        Host().ProcessMessages();
        lock.lock();
        endSignal_.wait_for(lock, std::chrono::milliseconds(5));
    }
    // An ended engine reads nothing any more; its window-side record follows.
    if (ended_)
        for (auto& p : presets_)
            p.store(nullptr);
    return true;
}

} // namespace tv::engine
