/*
 * Joins the engine and the workspace in both directions. Before a render, the settings are
 * gathered from the workspace's parts into one snapshot. While it runs, calls that touch the
 * window or need an answer pass through Synchronize, playing reports are emitted as signals of the
 * transport, and the follow calls go straight to ws_.Follow on the thread that makes them. In the
 * other direction, the factory at the end starts an engine render and wraps it, so that its user
 * sees only the SongRender interface.
 */
#include "app/hosts/app_engine_host.h"

#include "app/hosts/render_vst_sources.h"
#include "app/hosts/workspace.h"
#include "app/startup/render_settings_fill.h"
#include "core/song.h"
#include "engine/output/render_output_host.h"
#include "engine/render/render.h"
#include "platform/ui_host.h"

#include <QCoreApplication>
#include <QThread>

namespace tv {
namespace {

// The engine's render, owned: its destructor stops it and waits for its thread.
class EngineRender : public SongRender {
public:
    // Takes over a render that has already started; every call below is a plain forward to it.
    explicit EngineRender(std::unique_ptr<engine::TRender> render) : render_(std::move(render)) {}
    void Stop() override { render_->Stop(); }
    void StoreRecordedAudio() override { render_->StoreRecordedAudio(); }
    void GoToWhen(int32_t tick) override { render_->GoToWhen(tick); }
    void Pause(bool paused) override { render_->Pause(paused); }
    void TrackNotesOff(int track) override { render_->TrackNotesOff(track); }
    void ChangePan(int chnl, int pan) override { render_->ChangePan(chnl, pan); }
    void NewPreset(int track) override { render_->NewPreset(track); }
    bool WritingFile() const override { return render_->WritingFile(); }
    bool TestMode() const override { return render_->TestMode(); }
    float PositionSeconds() const override { return render_->BeatSeconds(); }
    int32_t PositionTick() const override { return render_->PositionTick(); }
    void PauseFollow(bool paused) override { render_->PauseFollow(paused); }
    int32_t NextEventTick() const override { return render_->NextEventTick(); }

private:
    // Not null: the factory returns before wrapping when no render was started, so the forwards
    // need no check.
    std::unique_ptr<engine::TRender> render_;
};

} // namespace

// Collects the sources in a local struct, lets the free function turn them into the engine's
// settings, then fills the VST sources from the workspace as a separate last step.
void AppEngineHost::FillRenderSettings(engine::RenderSettings& s) {
    // The physical cores counted at start; the logical count when they could not be had.
    const int cores =
        ws_.Startup.NumCpuCores > 0 ? ws_.Startup.NumCpuCores : QThread::idealThreadCount();
    // The three references are bound here; the fields below are copied one by one, so a new
    // setting must be added to this list to reach the render.
    RenderSettingsSources src{ws_.Output, ws_.Options, ws_.SongOpts};
    src.VoiceLimit = ws_.Settings.VoiceLimit;
    src.NumCpuCores = cores;
    src.ComPorts = ws_.Startup.ComPorts;
    src.SysexFileName = ws_.Program.SysexFileName;
    src.RecordMidi = ws_.Program.LiveRecordingUsed;
    src.StartLoopFromBeginning = ws_.Range.StartLoopFromBeginning;
    src.ContAfterLoop = ws_.Range.ContAfterLoop;
    src.RecordTrack = ws_.Play.ArmedTrack;
    src.MetronomePreset = ws_.Metronome.Preset();
    src.FadeOutSamples = ws_.Fade.MidiFadeOutSamples;
    src.FadeStartTick = ws_.Fade.BBTPos;
    // The qualifier is needed: inside this member the plain name would find the member itself,
    // which hides the free function.
    tv::FillRenderSettings(s, src);
    FillRenderVstSources(ws_);
}

// Reads the live tempo factor and works out start and stop in one synchronized call, so the window
// thread cannot change the edits or markers between the steps.
void AppEngineHost::TakePlayRange() {
    PlayRange& range = ws_.Range;
    Synchronize([&range] {
        range.Speed = engine::LiveValues().TempoFactor;
        if (range.MarkerMode)
            range.SetStartStopFromMarkers();
        else
            range.SetStartStopFromBarsBeatsTicks();
    });
}

// The panel's edits change on the window thread while the render waits, as the range they
// show is the one the render reads.
void AppEngineHost::PlayRangeStopCleared() {
    Synchronize([this] { emit ws_.Transport.playRangeStopCleared(); });
}

void AppEngineHost::ShowNumLoops(int count) {
    Synchronize([this, count] { emit ws_.Transport.loopsLeft(count); });
}

// The text is captured by reference, here and in the two boxes below, so Synchronize must not
// return before the call has run.
void AppEngineHost::StatusText(int panel, const std::string& text) {
    Synchronize([&] { Ui().SetStatusText(panel, text); });
}

void AppEngineHost::ShowError(const std::string& text) {
    Synchronize([&] { MessageDlg(text, DlgType::Error, mbOK); });
}

int AppEngineHost::AskYesNo(const std::string& text) {
    // Stays "no" unless the box gives another answer. The result is read right after Synchronize,
    // which therefore has to wait for the box to close.
    int answer = mrNo;
    Synchronize([&] { answer = MessageDlg(text, DlgType::Warning, mbYes | mbNo); });
    return answer;
}

// The single way into the window thread for this class; the wrappers above and below rely on it.
void AppEngineHost::Synchronize(const std::function<void()>& call) {
    ws_.Transport.Synchronize(call);
}

// Handles events only when called on the transport's own thread; from another thread it does
// nothing.
void AppEngineHost::ProcessMessages() {
    if (QThread::currentThread() == ws_.Transport.thread()) QCoreApplication::processEvents();
}

void AppEngineHost::SetBusy(bool busy) {
    Synchronize([busy] { Ui().SetBusy(busy); });
}

// Uses the tempo factor at the moment of the call, so a table built before a speed change has to
// be asked for again.
int AppEngineHost::GetTimeArray() {
    return ws_.BeatTable.GetTimeArray(Song(), engine::LiveValues().TempoFactor);
}

// The to-file flag goes out with the start only; the stop signal carries nothing, so a receiver
// that needs it must remember it.
void AppEngineHost::TransportPlaying(bool playing, bool toFile) {
    if (playing)
        emit ws_.Transport.playStarted(toFile);
    else
        emit ws_.Transport.playStopped();
}

void AppEngineHost::LevelsPlayed(const engine::BlockLevels& levels) {
    emit ws_.Transport.levelsPlayed(levels);
}

void AppEngineHost::BeatPlayed(int bar, int beatInBar) {
    emit ws_.Transport.beatPlayed(bar, beatInBar);
}

void AppEngineHost::PositionChanged() {
    emit ws_.Transport.positionChanged();
}

void AppEngineHost::SpeakerBlockPlayed() {
    emit ws_.Transport.speakerBlockPlayed();
}

void AppEngineHost::TempoChanged(int32_t microsPerQuarter) {
    emit ws_.Transport.tempoChanged(microsPerQuarter);
}

void AppEngineHost::ProgramChanged(int track, int program) {
    emit ws_.Transport.programChanged(track, program);
}

void AppEngineHost::ControllerChanged(int track, int controller, int value) {
    emit ws_.Transport.controllerChanged(track, controller, value);
}

void AppEngineHost::SeekDone(int32_t tick) {
    emit ws_.Transport.seekDone(tick);
}

// This and the follow calls below bypass the signals and run at once in the caller's thread;
// FollowViews also needs a direct call because it returns a value.
void AppEngineHost::FollowKeyNote(int track, int key, bool on) {
    ws_.Follow.KeyNote(track, key, on);
}

engine::FollowViewState AppEngineHost::FollowViews() {
    return ws_.Follow.Views();
}

void AppEngineHost::FollowScroll(int32_t tick) {
    ws_.Follow.Scroll(tick);
}

void AppEngineHost::FollowLoopJump(int32_t tick) {
    ws_.Follow.LoopJump(tick);
}

void AppEngineHost::FollowPosition(int32_t tick) {
    ws_.Follow.Position(tick);
}

void AppEngineHost::LyricSung(int item) {
    ws_.Follow.Sung(item);
}

void AppEngineHost::FollowedEvent(int track, int index) {
    ws_.Follow.Walked(track, index);
}

void AppEngineHost::FollowRunning(bool running) {
    ws_.Follow.Running(running);
}

void AppEngineHost::RecordedAudioReady(int track) {
    emit ws_.Transport.recordedAudioReady(track);
}

void AppEngineHost::PlayEnded(engine::PlayEndReason reason) {
    emit ws_.Transport.playEnded(reason);
}

void AppEngineHost::LiveStarted() {
    emit ws_.Transport.liveEngineRunning(true);
}

// The reason is dropped: listeners learn only that the live engine no longer runs, through the
// same signal that reported its start.
void AppEngineHost::LiveEnded(engine::PlayEndReason) {
    emit ws_.Transport.liveEngineRunning(false);
}

// The returned function captures nothing and leaves its workspace argument unused, so it can be
// kept and called at any time. Callers must expect null when the engine starts no render.
SongRenderFactory EngineRenderFactory() {
    return [](Workspace&, const RenderRequest& request) -> std::unique_ptr<SongRender> {
        std::unique_ptr<engine::TRender> render =
            engine::TRender::Start(request.FromList, request.File, request.Line);
        if (!render) return nullptr; // one render at a time
        return std::make_unique<EngineRender>(std::move(render));
    };
}

} // namespace tv
