// The engine's way to the program: status texts, boxes and the render's synchronized calls
// run in the window thread through the transport; the render's reports become the transport's
// signals; the render's settings snapshot comes from the workspace. Also the song render of the
// engine behind the workspace's SongRender.
#pragma once
#include "app/hosts/song_render.h"
#include "engine/engine_host.h"

namespace tv {

class Workspace;

class AppEngineHost : public engine::EngineHost {
public:
    explicit AppEngineHost(Workspace& ws) : ws_(ws) {}

    void FillRenderSettings(engine::RenderSettings& settings) override;
    void StatusText(int panel, const std::string& text) override;
    void ShowError(const std::string& text) override;
    int AskYesNo(const std::string& text) override;
    void Synchronize(const std::function<void()>& call) override;
    void ProcessMessages() override;
    void SetBusy(bool busy) override;
    // The workspace's beat-time table at the Synth Rack's speed factor.
    int GetTimeArray() override;
    // The Synth Rack's range (by markers or by the bar edits) into the song.
    void TakePlayRange() override;
    void PlayRangeStopCleared() override;
    void ShowNumLoops(int count) override;

    void TransportPlaying(bool playing, bool toFile) override;
    void LevelsPlayed(const engine::BlockLevels& levels) override;
    void BeatPlayed(int bar, int beatInBar) override;
    void PositionChanged() override;
    void SpeakerBlockPlayed() override;
    void TempoChanged(int32_t microsPerQuarter) override;
    void ProgramChanged(int track, int program) override;
    void ControllerChanged(int track, int controller, int value) override;
    void SeekDone(int32_t tick) override;
    void FollowKeyNote(int track, int key, bool on) override;
    engine::FollowViewState FollowViews() override;
    void FollowScroll(int32_t tick) override;
    void FollowLoopJump(int32_t tick) override;
    void FollowPosition(int32_t tick) override;
    void LyricSung(int item) override;
    void FollowedEvent(int track, int index) override;
    void FollowRunning(bool running) override;
    void RecordedAudioReady(int track) override;
    void PlayEnded(engine::PlayEndReason reason) override;
    void LiveStarted() override;
    void LiveEnded(engine::PlayEndReason reason) override;

private:
    Workspace& ws_;
};

// Song renders of the engine (TRender).
SongRenderFactory EngineRenderFactory();

} // namespace tv
