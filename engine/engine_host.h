// The engine's way to the windows: status text, error boxes and questions, the calls that must
// run in the window thread, the settings snapshot of a render and what a render reports while
// it plays. The program installs its host; headless runs keep the default (the log and the UI
// host).
#pragma once
#include "engine/render/follow_views.h"
#include "engine/render_settings.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tv::engine {

// Why a render ended.
enum class PlayEndReason {
    SongEnd,    // the end of the song or the play range's stop mark
    Stopped,    // the user or the program asked it to stop
    Failed,     // an error ended it
    NotStarted, // it could not start
};

// The master peaks of the last block (16-bit scale) and what sounded in it.
struct BlockLevels {
    int PeakLeft = 0;
    int PeakRight = 0;
    int Voices = 0;
    int Notes = 0;
};

class EngineHost {
public:
    virtual ~EngineHost() = default;

    // The options and Synth Rack values of a render, filled at its start.
    virtual void FillRenderSettings(RenderSettings& settings);
    // Status bar panel 0 or 1 of the main window.
    virtual void StatusText(int panel, const std::string& text);
    // Error box with an OK button (modal, window thread).
    virtual void ShowError(const std::string& text);
    // Yes/No question (modal); mrYes 6 or mrNo 7.
    virtual int AskYesNo(const std::string& text);
    // Runs call in the window thread and waits for it (the default runs it here).
    virtual void Synchronize(const std::function<void()>& call);
    virtual void ProcessMessages();
    virtual void SetBusy(bool busy);

    // The song's beat-time table: its number of entries, -1 for a song without events.
    virtual int GetTimeArray();
    // The play range from the Synth Rack's markers or bar fields into Song().PlayRangeStart
    // and PlayRangeStop (the default keeps what they hold).
    virtual void TakePlayRange() {}
    // The stop mark was set to the song end after the bad-range question.
    virtual void PlayRangeStopCleared() {}
    // Transport and editing controls for playing (true) or stopped (false).
    virtual void TransportPlaying(bool playing, bool toFile) { (void)playing, (void)toFile; }
    // The Synth Rack's loop counter shows the loops left.
    virtual void ShowNumLoops(int count) { (void)count; }
    // What a render reports while it plays, from its thread. The program delivers each to its
    // windows queued on the window thread; nothing waits for them.
    virtual void LevelsPlayed(const BlockLevels& levels) { (void)levels; }
    virtual void BeatPlayed(int bar, int beatInBar) { (void)bar, (void)beatInBar; }
    virtual void PositionChanged() {}    // the position and voice count moved on
    virtual void SpeakerBlockPlayed() {} // a block finished on the speakers
    virtual void TempoChanged(int32_t microsPerQuarter) { (void)microsPerQuarter; }
    virtual void ProgramChanged(int track, int program) { (void)track, (void)program; }
    virtual void ControllerChanged(int track, int controller, int value) {
        (void)track, (void)controller, (void)value;
    }
    virtual void SeekDone(int32_t tick) { (void)tick; }
    // The follow thread's reports while a render plays to the speakers (queued like the
    // others): a player-piano key of a playing track, the roll's follow-scroll step and its
    // view reset at a loop jump, the audible position, a karaoke item sung, and the last
    // walked event of a track (its index in the track's events).
    virtual void FollowKeyNote(int track, int key, bool on) { (void)track, (void)key, (void)on; }
    virtual FollowViewState FollowViews() { return {}; }
    virtual void FollowScroll(int32_t tick) { (void)tick; }
    virtual void FollowLoopJump(int32_t tick) { (void)tick; }
    virtual void FollowPosition(int32_t tick) { (void)tick; }
    virtual void LyricSung(int item) { (void)item; }
    virtual void FollowedEvent(int track, int index) { (void)track, (void)index; }
    // A follow thread starts (true) or has ended (false).
    virtual void FollowRunning(bool running) { (void)running; }
    // The recording of a track has full buffers that wait for StoreRecordedAudio.
    virtual void RecordedAudioReady(int track) { (void)track; }
    // The render's last call from its thread: nothing of it runs after this returns.
    virtual void PlayEnded(PlayEndReason reason) { (void)reason; }
    // The live engine's thread started playing; LiveEnded follows when it stops.
    virtual void LiveStarted() {}
    // The live engine's thread ended (NotStarted: its output or buffers could not start).
    virtual void LiveEnded(PlayEndReason reason) { (void)reason; }
};

EngineHost& Host();
// Installs a host (not owned); nullptr goes back to the headless default.
void SetEngineHost(EngineHost* host);

} // namespace tv::engine
