// `TPlayAudio`: the wave editor's own playback of the loaded sample on an audio output, in a
// thread of its own. It plays a copy of the channel data taken at the start, waits on the
// device's block-done signal, and hands cursor moves, errors and its end to callbacks (called on
// its thread; the window posts them to itself).
#pragma once
#include "editors/soundfont/sample_player_cursor.h"
#include "editors/soundfont/sample_player_fill.h"
#include "platform/audio_out.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tv {

struct PlayAudioCallbacks {
    std::function<void(int x, int previous)> Cursor; // WM_WAVE_PLAY_POS
    std::function<void(const std::string&)> Error;   // the device could not be opened
    std::function<void()> Ended;                     // after the end-of-play steps
};

class TPlayAudio {
public:
    TPlayAudio(std::unique_ptr<AudioDevice> device, PlayChannels channels,
               std::shared_ptr<WavePlayControls> controls, PlayAudioCallbacks callbacks);
    // Joins the thread; call Terminate and wait for Running() to fall first.
    ~TPlayAudio();
    TPlayAudio(const TPlayAudio&) = delete;
    TPlayAudio& operator=(const TPlayAudio&) = delete;

    void Terminate();
    bool Running() const { return running_.load(std::memory_order_acquire); }

    // The open errors' texts.
    static std::string OpenErrorText(int code);

private:
    void Execute();
    void Play(AudioOut& out);
    // Waits for the block to be played, reporting the cursor about every 20 ms.
    void WaitFor(AudioOut& out, int slot);
    void ShowPlayPos(AudioOut& out);
    bool Terminated() const { return terminated_.load(std::memory_order_acquire); }

    std::unique_ptr<AudioDevice> device_;
    PlayChannels channels_;
    std::shared_ptr<WavePlayControls> controls_;
    PlayAudioCallbacks callbacks_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> running_{true};
    std::mutex mutex_;
    std::condition_variable blockDone_;
    PlayCursorReporter cursor_;
    bool reported_ = false;
    std::chrono::steady_clock::time_point lastReport_;
    std::thread thread_;
};

} // namespace tv
