// TRenderLive: the real-time synthesizer for the on-screen keyboards, previews and live MIDI
// input. It sounds notes as they are played, on a thread of its own, through the song render's
// voice start, voice loop, voice limit, effects and output stages, into a ring of blocks on the
// speakers, or (settings UseASIO) one block per period of a JACK server on the server's thread.
// One live engine exists at a time and never beside a song render. The window thread creates
// and owns it; every operation from other threads reaches the engine thread through its event
// queue, so notes, voices and channel state are only touched there.
//
// Live MIDI input (mode LiveMidiInput): Create opens the input devices of the settings
// (MidiInputPort0 as slot 0 for live channels 0..15, MidiInputPort1 as slot 1 for 16..31)
// through LiveHooks::OpenMidiIn. With RecordMidi set every handled message is also appended to
// RecordedChannelLists (keep the pointer to take them over after the engine has gone). The
// program's engine host fills the ports and UseASIO from the options; RecordMidi is the
// caller's to set (LiveRecordingUsed). To end the input, call Stop and wait until the window
// has let the engine go: when the engine thread ends in this mode it reports
// EngineHost::LiveEnded and then EngineHost::PlayEnded, on which the main window resets its
// engine (the destructor flushes plug-ins and closes the ports) and ends the playing
// (DonePlaying), as after a song.
#pragma once
#include "engine/engine_host.h"
#include "engine/live/live_event_queue.h"
#include "engine/live/live_recording.h"
#include "engine/render/play_notes.h"
#include "engine/render/vst_effects.h"
#include "engine/render/vst_instruments.h"
#include "engine/render_settings.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tv {
class AudioOut;
class LowLatencyOut;
class MidiInPort;
struct MidiInOpened;
struct RPresetData;
} // namespace tv

namespace tv::engine {

enum class PlayModes : uint8_t {
    NotPlaying = 0,
    PlayMidiFile = 1, // the song render's
    PlayKeyboard = 2, // single notes with an explicit sound
    LiveMidiInput = 3,
    PlayKeyboardTrack = 4, // notes on the channel of one track, through its sound
};

// What the live engine asks of the program.
struct LiveHooks {
    // The main window's focused track (0: none).
    std::function<int()> FocusedTrack;
    // The preset (bank, program) of the default sound bank (TMainForm.Find_Preset), or null.
    std::function<RPresetData*(int bank, int program)> FindDefaultPreset;
    // Opens a MIDI input device (default: the system's, OpenSystemMidiIn).
    std::function<MidiInOpened(int device, std::function<void(uint32_t msg, uint32_t ms)>)>
        OpenMidiIn;
    // The low-latency output (default: the JACK client, MakeJackOut).
    std::function<std::unique_ptr<LowLatencyOut>()> MakeLowLatencyOut;
};
LiveHooks& LiveEngineHooks();

class TRenderLive {
public:
    // Starts the engine (window thread). Null while another live engine or a song render
    // exists. When the output cannot start, the engine shows the error box, ends at once and
    // reports EngineHost::LiveEnded(NotStarted); it is still returned so the caller can wait.
    static std::unique_ptr<TRenderLive> Create(PlayModes mode);
    // Stops the engine and waits for its thread; then the shutdown steps run here.
    ~TRenderLive();
    TRenderLive(const TRenderLive&) = delete;
    TRenderLive& operator=(const TRenderLive&) = delete;

    PlayModes PlayMode() const { return mode_.load(std::memory_order_acquire); }
    // The mode Create was given (PlayMode becomes NotPlaying on failure and at the end).
    PlayModes StartMode() const { return startMode_; }
    // True from the start of the block loop until the shutdown.
    bool Playing() const { return playing_.load(std::memory_order_acquire); }
    // Whether the engine thread has finished.
    bool Ended() const;
    // Waits for the engine thread, serving the host's synchronized calls meanwhile.
    void Wait();

    // Asks the engine to end: releases every live key, 200 ms pause, then the thread leaves its
    // loop. Nothing while the engine is ending already.
    void Stop();
    // Queues one keyboard note (ignored unless Playing): vel > 0 a note-on with the explicit
    // sound (sound.Preset or sound.Instrument, layer, split, global zone), vel 0 a note-off.
    // Outside PlayKeyboard a track below 1 or without a channel is replaced by the focused
    // track, and a negative channel by that track's channel (else 0).
    void PlayOneNote(const TCreateWaveEx& sound, int MidiChnl, int Track, int Vel, int Note);
    // Releases key Note on the keyboard channel, as a note-off from a MIDI keyboard would.
    void KeyOff(int Note);
    // Note < 0: whether any note sounds (also a released one); else whether a note of that key
    // sounds with its key down. As of the last block.
    bool IsNotePlaying(int Note) const;
    // Releases every note of Chnl (-1: all channels) on the engine thread.
    void AllLiveKeysOff(int Chnl);
    // Bank 0 on every channel, 128 on channel 10 of both input ports; every channel a track
    // uses gets the default bank's preset for its bank and current program again.
    void ResetBanks();
    // The track's channel switches to the preset of the track's first program entry.
    void NewPreset(int Track);
    // Moves a channel's pan to its last controller value plus offset at once.
    void ChangePan(int MidiChnl, int NewPan);
    // One controller on a live channel (the bank editor's slider).
    void ApplyController(int Chnl, int Ctrl, int Value);
    // The muted track's live notes are released after the next block.
    void TrackNotesOff(int Track);
    // Drops the 64 channel presets and ends every note at once, on the engine thread between two
    // blocks, and waits for that (serving the host's calls meanwhile): afterwards the engine reads
    // no bank object until it is given a preset or a sound again. True when done or when the
    // engine thread has ended; false when the request could not be queued or was not carried out
    // within timeoutMs.
    bool ClearChannelPresets(int timeoutMs = 2000);
    // Runs an editor's write to a bank on the engine thread between two blocks, so that no
    // note start reads a half-written zone, and waits for it (serving the host's calls
    // meanwhile). An ended engine has the write run here. False, with the write not run, when
    // it was not carried out within timeoutMs.
    bool RunBetweenBlocks(const std::function<void()>& write, int timeoutMs = 2000);

    // The recording lists of the input (filled while RecordMidi was set at the start). The
    // window may keep them beyond the engine's life and take them over with Take().
    std::shared_ptr<LiveRecording> RecordedChannelLists() const { return recording_; }
    // Whether MIDI input slot 0 or 1 is open.
    bool MidiInOpen(int slot) const { return midiIns_[size_t(slot & 1)] != nullptr; }
    // Output through the JACK server (the settings' UseASIO).
    bool UseASIO() const { return useAsio_; }
    int SampleRate() const { return settings_.SamplesPerSec; }

    int LiveBank(int chnl) const { return liveBank_[size_t(chnl & 63)].load(); }
    RPresetData* ChannelPreset(int chnl) const { return presets_[size_t(chnl & 63)].load(); }
    int BlockFrames() const { return blockFrames_; }
    // Blocks between two level reports: about a fifth of a second, at least one.
    int LevelPeriod() const { return levelPeriod_; }
    uint64_t BlocksRendered() const { return blocks_.load(std::memory_order_acquire); }
    // The engine's channel state and notes, for tests that stopped the engine.
    PlayNotesWorkers& Workers() { return *workers_; }
    uint64_t DroppedEvents() const { return queue_.Dropped(); }

    // Tests and benchmarks watch the engine: every finished 16-bit block (interleaved stereo),
    // on the engine thread.
    struct Observer {
        std::function<void(const int16_t* frames, int count)> OnBlock;
    };
    static void SetObserver(Observer observer);
    static const Observer& CurrentObserver();

private:
    explicit TRenderLive(PlayModes mode);
    // Start (render_live_start.cpp).
    void RenderLiveStart();
    void StartStep();
    bool OpenOutput();
    void RenderLiveStop();
    // MIDI input (live_midi_input.cpp).
    bool OpenPort(int device);
    void CloseMidiInPort(int slot);
    void MidiInProc(int slot, uint32_t msg, uint32_t timeMs);
    // Engine thread: the bank and program commands of the input.
    void BankSelected(int chnl, int bank);
    void ProgramChange(int chnl, int program);
    RPresetData* MidiIn_FindPreset(int chnl, int program, int bank);
    RPresetData* InputPreset(int chnl, int track);
    // Low-latency output (live_low_latency.cpp).
    void OpenLowLatencyOutput();
    void PlayLowLatency();
    void RenderPeriod(float* frames, uint32_t count);
    int16_t* CurrentBlock();
    // Plug-ins (live_vst.cpp).
    void CreateLiveVst();
    void CheckVSTEffects();
    int VstTrackOn(int chnl) const;
    bool VstNote(const TMidiEvent& ev, bool on);
    void VSTiNotesOff(int track, bool flush);
    void MixVst();
    void MixMainVst(float* left, float* right);
    // A plug-in given up in this block, and the first whose output was silenced, are named.
    void ReportPluginFaults();
    void ReleaseLiveVst();
    // Thread body and blocks (live_block.cpp).
    void Execute();
    void PlayNotesComplete();
    void RenderBlock();
    void AddEvents();
    void RunEvent(TMidiEvent& e);
    // layers: the event is repeated for the layer tracks of the note's track.
    void AddNotes(const TMidiEvent& e, bool layers = true);
    void CloseNotes(const TMidiEvent& e, bool layers = true);
    void MixPiece(int offset, int frames);
    void HandleFinalOutput(int offset, int frames);
    void QueueBlock();
    void EndOfBlock();
    void PublishKeys();
    TrackDataRec* TakeNote();
    void RecycleNotes();
    void CutAllNotes(int chnl);
    void ClearPresetsNow();
    void RunGateWrites();
    // Queues an event; false when the queue is full.
    bool Queue(const TMidiEvent& e) { return queue_.Push(e); }

    std::atomic<PlayModes> mode_;
    const PlayModes startMode_;
    RenderSettings settings_;
    int blockFrames_ = 3072; // VSTBufferSize
    int pieceFrames_ = 1536; // frames rendered at once (at most kBufferSize)
    int numBuffers_ = 4;     // the ring holds numBuffers_ + 1 blocks
    int levelPeriod_ = 2;
    int levelCounter_ = 1;
    float outputGain_ = 1;
    float envelopeFloorStart_ = kDefaultEnvelopeFloor;

    // Voices and channels.
    RenderContext ctx_;
    std::unique_ptr<PlayNotesWorkers> workers_;
    std::array<std::atomic<RPresetData*>, kNumChannels> presets_{};
    std::array<std::atomic<uint8_t>, kNumChannels> liveBank_{};
    std::array<bool, kNumChannels> channelHasNoteData_{};
    std::array<std::atomic<bool>, 256> trackNotesOff_{};
    std::atomic<int> currMidiChnl_{0};
    std::vector<TrackDataRec> notePool_; // the live notes' event records
    std::vector<TrackDataRec*> freeNotes_;
    std::vector<float> chnlBuf_; // 64 x (left, right) x kBufferSize
    float* BufL(int chnl) { return chnlBuf_.data() + size_t(chnl) * 2 * kBufferSize; }
    float* BufR(int chnl) { return BufL(chnl) + kBufferSize; }
    std::vector<int> polyphony_; // voices at every level report
    float maxLevelL_ = 0, maxLevelR_ = 0;
    // What IsNotePlaying reads from other threads, written after every block.
    std::array<std::atomic<bool>, 128> keysDown_{};
    std::atomic<bool> anyNote_{false};

    // Queue.
    LiveEventQueue queue_;
    std::vector<TMidiEvent> eventBlock_; // LiveEventBlock

    // Output.
    std::unique_ptr<AudioOut> out_;
    int nextBuf_ = 0;
    // Low-latency output: one block, rendered on the server's thread per period.
    bool useAsio_ = false;
    std::unique_ptr<LowLatencyOut> asio_;
    std::vector<int16_t> asioBlock_;
    uint32_t asioDone_ = 0; // frames of asioBlock_ already handed to the server
    std::mutex asioStopMutex_;
    std::condition_variable asioStop_; // LiveStopPlayEvent
    bool asioStopped_ = false;

    // Plug-ins.
    VstInstrumentSet vstis_;
    std::unique_ptr<VstEffectStage> vstEffects_;
    bool nonFiniteSaid_ = false; // once per engine

    // MIDI input.
    std::array<std::unique_ptr<MidiInPort>, 2> midiIns_;
    std::shared_ptr<LiveRecording> recording_ = std::make_shared<LiveRecording>();
    bool recordMidi_ = false;

    // Thread.
    std::atomic<bool> playing_{false};
    std::atomic<bool> ending_{false};
    std::atomic<uint64_t> blocks_{0};
    uint64_t clearsAsked_ = 0;            // ClearChannelPresets requests (window thread)
    std::atomic<uint64_t> clearsDone_{0}; // and those the engine thread carried out
    // Bank writes waiting for the engine thread (RunBetweenBlocks), under gateMutex_.
    std::mutex gateMutex_;
    std::vector<const std::function<void()>*> gateWrites_;
    std::thread thread_;
    mutable std::mutex endMutex_;
    std::condition_variable endSignal_;
    bool ended_ = false;
    bool stopped_ = false; // the shutdown steps ran
};

} // namespace tv::engine
