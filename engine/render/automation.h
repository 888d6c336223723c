// Volume and tempo-factor automation of a render: new lists are started when the Synth Rack
// records, recorded lists are played back by telling the Synth Rack (in the window thread)
// when their next point is reached, and the end of the render hands the recording back.
#pragma once
#include "core/song_settings.h"

#include <cstdint>
#include <functional>

namespace tv::engine {

// The Synth Rack's side, installed by the program; each does nothing by default.
struct AutomationHooks {
    SongSettings* Lists = nullptr; // VolAutoL, VolAutoR, BPMAuto of the open song
    std::function<bool()> RecordNewAuto = [] { return false; };
    std::function<bool()> RecordNewAutoB = [] { return false; };
    std::function<bool()> UseExistingAuto = [] { return false; };
    std::function<bool()> UseExistingAutoB = [] { return false; };
    std::function<int()> VolumeL = [] { return 0; }; // sbVolumeL, sbVolumeR positions
    std::function<int()> VolumeR = [] { return 0; };
    std::function<float()> BPMValue = [] { return 1.0f; }; // edBPM
    // Recording starts: the save item (volume or tempo) is enabled.
    std::function<void(bool volume)> RecordingStarted = [](bool) {};
    // A recorded point is due: the left (0) or right (1) maximum-level mark is set to the
    // list's point that the position has reached.
    std::function<void(int side, size_t point)> MarkLevel = [](int, size_t) {};
    // Apply the marked volume points, or the tempo list's point (window thread).
    std::function<void()> SetAutoVolumes = [] {};
    std::function<void(size_t point)> SetBPMFactor = [](size_t) {};
    // The render ended after recording: arrangement changed, "use" checked and enabled,
    // "record" unchecked, "erase" enabled (volume or tempo); then both record items enabled.
    std::function<void(bool volume)> RecordingDone = [](bool) {};
    std::function<void()> RecordItemsEnabled = [] {};
};

AutomationHooks& Automation();

// Points a new recording has room for before it grows.
constexpr size_t kAutoListRoom = 100;

class TRenderAutomation {
public:
    // Render creation: with "record" checked the lists start over with one point at tick 0
    // (the current volumes, the current tempo factor); the volume lists play nothing back.
    void Create();
    // Render start (not after a stop request): with "use" checked the lists play from their
    // first point and the Synth Rack applies them at once.
    void Restart();
    // Before the next event at tick: each volume list whose next point is due marks its side
    // and the Synth Rack applies the automation; a due tempo point is applied the same way.
    void ApplyAutoVol(int32_t tick);
    // End of the render.
    void Finish();

    bool RecordingVolume() const { return recordVol_; }
    bool RecordingTempo() const { return recordBPM_; }

private:
    bool recordVol_ = false, recordBPM_ = false;
    bool playVol_ = false, playBPM_ = false;
    size_t nextL_ = 0, nextR_ = 0, nextB_ = 0;
};

} // namespace tv::engine
