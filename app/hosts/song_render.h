// The song render as the program drives it: PlayStart creates one through the workspace's
// factory, PlayStop stops it. The render runs on its own thread and reports its end through the
// transport's playEnded; its owner then releases it, which waits for its thread.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace tv {

class Workspace;

class SongRender {
public:
    // Stops the render and waits for its thread.
    virtual ~SongRender() = default;
    // Asks the render to end; it still ends through playEnded.
    virtual void Stop() = 0;
    // The recording's full input buffers go to its file.
    virtual void StoreRecordedAudio() {}

    // The transport of the Synth Rack. A render that cannot do one of these ignores it.
    virtual void GoToWhen(int32_t tick) { (void)tick; }
    virtual void Pause(bool paused) { (void)paused; }
    // The mixer while playing: a track's sounding notes end at once; a channel's pan changes.
    virtual void TrackNotesOff(int track) { (void)track; }
    virtual void ChangePan(int chnl, int pan) { (void)chnl, (void)pan; }
    // A track's new preset sounds on its channel at once.
    virtual void NewPreset(int track) { (void)track; }
    virtual bool WritingFile() const { return false; }
    virtual bool TestMode() const { return false; }
    // Song time (seconds) of the last beat played, and the tick heard (the last beat's when no
    // follow thread runs).
    virtual float PositionSeconds() const { return 0; }
    virtual int32_t PositionTick() const { return 0; }
    // The follow thread (while playing to the speakers) waits (true) or goes on.
    virtual void PauseFollow(bool paused) { (void)paused; }
    // Tick of the next event to play, or one of the two places outside the event list.
    static constexpr int32_t kBeforeFirstEvent = -1;
    static constexpr int32_t kPastLastEvent = -2;
    virtual int32_t NextEventTick() const { return kBeforeFirstEvent; }
};

struct RenderRequest {
    bool FromList = false; // playing from a play list
    bool Line = false;     // to the speakers
    bool File = false;     // to OutputFileName
};

// Null when no render could be created (another one still exists).
using SongRenderFactory =
    std::function<std::unique_ptr<SongRender>(Workspace& ws, const RenderRequest& request)>;

} // namespace tv
