// TRender: the song render thread. It plays the song in the track table through the voice
// model: to the speakers, to audio files, or in test mode to neither (as fast as possible,
// reporting the CPU load). One render exists at a time. The window thread starts it, owns it
// and steers it (Stop, GoToWhen, Pause, NewPreset); it ends by itself with
// EngineHost::PlayEnded, and its owner destroys it, which waits for its thread.
#pragma once
#include "engine/effects/fade_out.h"
#include "engine/engine_host.h"
#include "engine/render/event_clock.h"
#include "engine/render/follow_reports.h"
#include "engine/render/merged_list.h"
#include "engine/render/play_notes.h"
#include "engine/render/render_extras.h"
#include "engine/render/tempo_factors.h"
#include "engine/render/vst_effects.h"
#include "engine/render/vst_instruments.h"
#include "engine/render_globals.h"
#include "engine/render_settings.h"
#include "platform/manual_reset_event.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tv::engine {

class TExternalPorts;
class TRenderOutput;
class TScrollThread;
class TSendOutThread;
class TWaveOut;

// Song time and position of the last beat event.
struct TEventTime {
    float AtTime = 0;        // seconds
    uint32_t BeatEx = 0;     // beat index
    uint32_t EventStart = 0; // tick of the beat
};

// What a seek request meets: refused, straight to the song end, or a seek.
enum class SeekAnswer { Refused, ToEnd, Seek };
struct SeekInputs {
    int NumEvents = 0;        // entries of the merged list
    bool WritingFile = false; // the render writes a file
    bool RenderActive = false;
    bool StopRequested = false;
    int32_t PlayRangeStop = 0; // stop mark, 0 = none
    int LastEvent = 0;
    int32_t LastEventTick = 0;
};
SeekAnswer DecideSeek(const SeekInputs& in, int32_t StartNext);

// The volume factor of a channel-pressure value: 0 gives 1.1, else (round(v x 0.6) + 50) / 100.
float ChannelPressureGain(int value);

class TRender {
public:
    // Starts a render of the song (window thread) on a thread of its own. Neither waveOutFile
    // nor waveOutLine: test mode. Null while another render exists. Whether it began playing
    // or not, it ends by itself with EngineHost::PlayEnded.
    static std::unique_ptr<TRender> Start(bool PlayingFromList, bool waveOutFile, bool waveOutLine);
    // Stops the render and waits for its thread.
    ~TRender();
    // Whether it began playing (RunState().RenderActive told the same at its start).
    bool Started() const { return began_; }
    // Whether its thread has finished (PlayEnded was its last call).
    bool Ended() const;
    // Waits for the render's thread to end; the host's messages are served meanwhile, so the
    // window thread may wait while the render still calls it.
    void Wait();
    // Tests and the command-line renderer watch the render: the render before its thread
    // runs, every piece the workers render (frames of the block) and every finished 16-bit
    // block (interleaved stereo).
    struct Observer {
        std::function<void(TRender& render)> OnStart;
        std::function<void(int fillStart, int fillEnd)> OnPiece;
        std::function<void(const int16_t* frames, int count)> OnBlock;
    };
    static void SetObserver(Observer observer);
    static const Observer& CurrentObserver();

    // Window-thread steering.
    void Stop();                      // ignored while PlayEnding
    void GoToWhen(int32_t StartNext); // seek to a tick
    void NewPreset(int Track);        // a new preset was assigned to a track while rendering
    void StoreRecordedAudio();        // full recording buffers to the file
    void Pause(bool paused);          // closes or opens the WaitHere gate
    // The track's sounding notes end at the next piece (a mute or solo while playing).
    void TrackNotesOff(int Track);
    // A pan change of the mixer, heard from the next piece on.
    void ChangePan(int MidiChnl, int NewPan);
    ManualResetEvent& WaitHere() { return waitHere_; }

    bool TestMode() const { return testMode; }
    bool WritingFile() const { return waveOutFile; }
    // Song seconds and tick of the last beat played (read by the window thread).
    float BeatSeconds() const { return beatSeconds_; }
    int32_t BeatTick() const { return beatTick_; }
    // The audible tick while a follow thread runs, else the tick of the last beat played.
    int32_t PositionTick() const;
    // The follow thread waits (true) or goes on.
    void PauseFollow(bool paused);
    // Tick of the next event to play; -1 before the first event, -2 past the last one.
    int32_t NextEventTick() const;
    const RenderSettings& Settings() const { return settings_; }
    // How full the lane batches of the voice loop ran, over the whole render (once it ended).
    LaneFill LaneBatches() const { return laneBatches_; }
    // The preset a channel plays now (set at the start and by NewPreset).
    RPresetData* ChannelPreset(int chnl) const { return Presets[size_t(chnl & 63)]; }

private:
    TRender(bool PlayingFromList, bool waveOutFile, bool waveOutLine);
    TRender(const TRender&) = delete;
    TRender& operator=(const TRender&) = delete;

    // Start (render_start.cpp).
    bool CreateStart();
    void Start1();
    void CannotPlay1();
    void CannotPlay2();
    void RenderStart();
    void InitExec0();
    RPresetData* StartFindPreset(int Track, int Col);
    // Thread body and end (render.cpp, render_finish.cpp).
    void Execute();
    void FinishRender();
    void ReleaseAfterFailedStart();
    // Event loop (render_exec.cpp).
    void RenderExec();
    void Dispatch(TrackDataRec* E);
    void SetTempo(int32_t tempo);
    void ChannelPressure(int chnl, int value);
    void ChangeAftertouch(int chnl, int key, int value);
    void UpdateAfterTouch();
    void RetunePitchWheel(int chnl);
    void CheckClass(TrackDataRec* E);
    void CheckLegatoAndOverlapp(TrackDataRec* E);
    void TakeCpuSample(const TrackDataRec* beat);
    bool EndOfPass();
    void EndOfLoop();
    void StartFailed(const std::string& what);
    void StopAfterError(const std::string& what);
    // Block pipeline (render_block.cpp, final_output.cpp).
    void RenderBlock();
    // Track Edit's muted controllers into every track's flags (render thread, between pieces).
    void TakeMutedControllers();
    // A channel's smoothed mod wheel for the piece (run by the thread that renders the channel).
    void StartChannelPiece(int chnl);
    // A channel's finished block: moved from the workers' buffers and shaped by its
    // controllers (run by the worker that rendered the channel).
    void FinishChannelBlock(int chnl);
    void ProcessControllers(int chnl, float* fromL, float* fromR);
    void ProcessFullBuffer();
    void HandleFinalOutput();
    void CalcNumVoices();
    void Done(int notes, int voices);
    // The last block's master peaks and the voices and notes counted after it.
    BlockLevels Levels() const;
    void ShowStatus(int panel, const std::string& text);

    // Outputs: speakers, files and channel files (render_outputs.cpp).
    bool OpenOutputs(); // false: no output destination
    // The master frames after gain, fade and click (16-bit scale), after the 16-bit block.
    void WriteFinalBlock(const float* left, const float* right);
    void HandleChannelVolumes();
    void HandleChannelFiles();
    void CloseOutputs();
    // Effects: per-channel reverb then equalizer, master reverb then equalizer
    // (render_effects.cpp).
    void PrepareEffects();
    void ChannelEffects(int chnl);
    void MasterEffects();
    void ResetEffects();
    // VST instruments and effects (render_vst.cpp).
    void SetUpVstHost();
    void CreateVSTBuffers();
    void CheckVSTEffects();
    void HandleVSTIEvent(TrackDataRec* E, TrackInfoRec& track);
    void ReportNonFinite();
    // An effect that failed or hung in this block ends the render with what it did.
    void ThrowEffectFailure();
    void AllVSTiNotesOff(int track);
    void PurgeVSTEffects();
    void ReleaseVST();
    // The speakers at seeks, pauses and the loop's start and end (render_outputs.cpp).
    void WaveOutPause();
    void WaveOutReset();
    void WaveOutRestart();
    void WaveOutFromFirstBlock();
    // External MIDI and serial ports and the send-out thread (render_midi_out.cpp).
    bool OpenExternalPorts(); // false: a MIDI port did not open
    void StartSendOut();
    void CloseExternalPorts();
    // The follow thread while playing to the speakers (render_follow.cpp): started with the
    // render loop, repositioned at each seek, joined before the merged list goes.
    void StartFollow();
    void EndFollow();
    void RepositionFollow(int32_t tick);
    // Play range, loops, fade, metronome, voice limit and audio tracks (render_extras.cpp).
    void StartAutomation();                // creation: automation lists
    void PrepareExtras();                  // after the merge: silent beats, fade curve
    void StartPlayRange();                 // loop stop mark at a bar, recording starts
    void ApplyAutoVol();                   // recorded volume automation before an event
    void FinishExtras();                   // recording closed, audio tracks unmapped
    bool LoopAtEndOfPass();                // true: the render goes on with another pass
    bool CheckNumVoices1(TrackDataRec* E); // voice limit before a new note
    void HandleAudioTracks();
    void StartFadeOut();
    void FadeOutFrame(float& gainL, float& gainR);
    void MetronomeBeat(TrackDataRec* E);
    void MetronomeFrame(int frame, float& l, float& r);

    std::shared_ptr<TRenderOutput> output_;   // speakers and files (render_outputs.cpp)
    std::atomic<TWaveOut*> waveOut_{nullptr}; // the open speakers, for the window thread
    // External ports and their send-out thread; the atomics reach them from the window thread.
    std::unique_ptr<TExternalPorts> ports_;
    std::unique_ptr<TSendOutThread> sendOut_;
    std::atomic<TExternalPorts*> portsRef_{nullptr};
    std::atomic<TSendOutThread*> sendOutRef_{nullptr};
    std::vector<std::pair<int, uint16_t>> portsCleared_; // tracks whose port failed to open
    TempoFactorLog tempoFactors_; // speed factors for the send-out and follow threads
    HostFollowReports followReports_;
    std::unique_ptr<TScrollThread> follow_;
    std::atomic<TScrollThread*> followRef_{nullptr};
    mutable std::mutex followMutex_; // the window thread's calls against the thread's end

    // Mode.
    const bool PlayingFromList, waveOutFile, waveOutLine, testMode;
    bool CanPlay = true;
    std::string ErrorMsg;
    bool endedByError_ = false; // the loop broke off: its files are dropped, not committed
    std::string nonFiniteText_; // the plug-in whose output was silenced, said once
    RenderSettings settings_;

    // Song position and flow.
    TMergedList merged_;
    std::vector<TrackDataRec*>& MergedEvents = merged_.Events;
    std::atomic<int> NextEvent{0};
    int LastEvent = 0, LastEventEx = 0;
    std::atomic<bool> jumpToEnd_{false};   // a seek beyond the last event
    std::atomic<bool> seekRelease_{false}; // a seek asks to release every note
    int EventDelay = 0;
    int beatTableEntries_ = 0;
    TEventTime EventTime;
    std::atomic<float> beatSeconds_{0};
    std::atomic<int32_t> beatTick_{0};
    std::atomic<bool> GoToStart{false}, GoToWhenNow{false};
    std::atomic<int32_t> GoToWhenPos{0};
    bool ExecLoop = false, LoopForever = false;
    std::atomic<int> NumLoops{0}; // read by the follow thread
    bool StoppedAtMark = false;
    bool stopMarkSwitch_ = true;
    int32_t PlayRangeStart0 = 0;
    int32_t Tempo0 = 500000;
    double samplesPerTick = 0, samplesPerTickFactor = 0;
    EventClock clock_; // exact event times in samples
    float tempoFactor_ = 1;
    int32_t currentTick_ = 0;

    // Voices and channels.
    RenderContext ctx_; // channel state, piece bounds, envelope floor, voice count
    std::unique_ptr<PlayNotesWorkers> workers_;
    LaneFill laneBatches_; // taken from the workers as they are released
    std::atomic<PlayNotesWorkers*> workersRef_{nullptr}; // the workers, for the window thread
    ChannelPresets& Presets = ctx_.ChannelPreset;
    std::array<uint16_t, 256> currMidiProg{}, track_prog{}; // per track
    std::array<uint8_t, 256> trackDefPreset_{};             // DefPreset before the render
    std::array<bool, 256> childCopied_{}; // child tracks given their parent's events
    ChannelFlags ChannelHasNoteData{};
    std::vector<float> chnlBufL, chnlBufR; // 64 x kBufferSize
    float* BufL(int chnl) { return chnlBufL.data() + size_t(chnl) * kBufferSize; }
    float* BufR(int chnl) { return chnlBufR.data() + size_t(chnl) * kBufferSize; }
    std::vector<int16_t> StereoBuffer;          // the 16-bit block (interleaved)
    std::vector<float> finalL_, finalR_;        // the master frames of the block before rounding
    std::vector<TrackDataRec*> legatoSilenced_; // notes merged into an earlier one
    int& FillStart = ctx_.FillStart;
    int& FillEnd = ctx_.FillEnd;
    float OutputGain = 1;
    // The live main volume and metronome volume last taken; a different value is a change.
    float masterVolSeen_ = 1;
    float metroVolSeen_ = 0.5f;
    float blockPeakL_ = 0, blockPeakR_ = 0;
    int AddNewVolLevels = 0;
    TFadeOutNow MidiFadeOutNow;
    RenderExtras extras_; // metronome, audio tracks, recording, automation
    VstInstrumentSet vstis_;
    VstEffectStage vstEffects_{kBufferSize};

    // Statistics.
    using Clock = std::chrono::steady_clock;
    Clock::time_point started_{};
    Clock::time_point lastDone_{};
    double tproc1 = 0, tproc2 = 0; // ms rendering blocks, waiting for the workers
    double RenderSeconds = 0;
    std::vector<int> voiceCounts_;
    // CPU load per beat: wall time over song time, and the bar it was highest in.
    Clock::time_point lastBeatWall_{};
    double lastBeatSong_ = 0;
    double cpuSum_ = 0;
    int cpuSamples_ = 0, cpuMax_ = 0, cpuMaxBar_ = 0;

    // Gates.
    ManualResetEvent waitHere_{true};
    ManualResetEvent WaitForPreset{true};

    // The thread and its end.
    std::thread thread_;
    bool began_ = false;
    std::atomic<bool> finished_{false};      // the end steps ran: stops are ignored
    std::atomic<bool> stoppedByUser_{false}; // Stop, not the end of the song or a failure
    mutable std::mutex endMutex_;
    std::condition_variable endSignal_;
    bool ended_ = false;
};

} // namespace tv::engine
