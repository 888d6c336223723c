// The keyboard strip's note preview: the edited track's sound through the live engine, started
// on the first key press and kept running afterwards.
#pragma once
#include <functional>
#include <memory>

namespace tv::engine {
class TRenderLive;
}

namespace tv {

struct KeyboardPreviewHooks {
    // The program's live engine slot; while unbound the strip sounds nothing.
    std::function<std::unique_ptr<engine::TRenderLive>*()> LiveSlot;
    // Starts a live engine for one track's sound (tests give engines that never play).
    std::function<std::unique_ptr<engine::TRenderLive>()> CreateLive;
    // How long a press waits for a new engine to play.
    int StartLimitMs = 5000;
};

class KeyboardPreview {
public:
    KeyboardPreview();

    // A live engine plays: started when none runs, waiting (window events every 10 ms) until it
    // plays. False, with the box "Could not start the keyboard preview" after the limit.
    bool Start();
    // An engine exists and plays.
    bool Running() const;
    // One note of the track's current program (velocity 0 releases it).
    void PlayNote(int track, int note, int vel);
    // Every key of every channel released; the engine keeps running.
    void AllKeysOff();

    KeyboardPreviewHooks hooks;

private:
    engine::TRenderLive* Live() const;
};

} // namespace tv
