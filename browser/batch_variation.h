// One variation of an advanced play list job: which song to render with which tracks
// playing at which volumes, where the file goes and how it is encoded. The planner makes
// a list of these without windows; a renderer plays them one at a time or in parallel.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace tv::browser {

// The [Output] settings every variation of a job shares.
struct BatchOutputSettings {
    std::string extension = ".wav"; // with its dot, as the output names end
    int format = 0;                 // the render's format index (0 WAV)
    int vbr = 0;                    // 0 = constant bit rate, else the VBR quality
    int bitRate = 128;              // kbit/s for constant bit rate
    int normalisePercent = 0;       // 0 = no scan for max volume
    bool skipConverted = false;     // an existing output is skipped, not rendered again
};

struct BatchVariation {
    std::string songPath;    // the MIDI file
    std::string arrPath;     // its arrangement, or empty
    std::vector<int> play;   // per track 1..n (index 0 = track 1): 1 plays, 0 is muted
    std::vector<int> newVol; // per track 1..n: the track's volume (0..65535)
    std::string outputPath;  // the finished file, inside the job's output folder
    std::string logName;     // the name logged for this variation
    BatchOutputSettings output;
};

// Renders one variation to its outputPath; progress reports 0..1; stop asks it to end early.
// Returns true when the file was finished; a stopped or failed render leaves no output.
struct VariationRenderer {
    virtual ~VariationRenderer() = default;
    virtual bool Render(const BatchVariation& variation, std::function<void(double)> progress,
                        const std::atomic<bool>& stop) = 0;
};

// What a run of several variations at once reports, by each variation's place in the list.
struct ParallelRenderEvents {
    std::function<void(int)> started;
    std::function<void(int percent)> progress;                   // the mean of the renders running
    std::function<void(int, const std::string& error)> finished; // error empty: rendered
    std::function<void(int, const std::string& why)> oneAtATime; // left to the caller
};

// Renders several variations at once and returns when every one has ended or stop was set.
struct ParallelVariationRenderer {
    virtual ~ParallelVariationRenderer() = default;
    // Why these variations cannot go to it ("" when they can).
    virtual std::string Refusal(int variations) = 0;
    virtual void RenderAll(const std::vector<BatchVariation>& variations,
                           const ParallelRenderEvents& events, const std::atomic<bool>& stop) = 0;
};

} // namespace tv::browser
