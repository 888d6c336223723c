// How a batch job spreads over worker processes: how many renders run at once (cores, the
// variations left and the memory a render of the song needs), how many note-rendering workers
// each render gets when it starts, which variation goes next, the mean progress of the renders
// running and which worker has been silent too long. No processes here: the pool drives it.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace tv {

// Memory one render needs besides its banks on disk.
inline constexpr uint64_t kRenderOverheadBytes = 64ull << 20;
// A worker that reports nothing for this long is taken as hung.
inline constexpr std::chrono::seconds kWorkerSilenceLimit{60};

struct BatchMachine {
    int Cores = 1;              // physical cores
    uint64_t MemAvailable = 0;  // bytes; 0 = unknown, memory sets no bound
    uint64_t SongBankBytes = 0; // the song's banks on disk
    bool UseMultiCores = false; // the options' "Use multiple cores"
};

// K: renders at once; 0 when memory is below one render.
int BatchRenderCount(const BatchMachine& m, int variationsLeft);
// W: note-rendering workers of a render that starts while `running` renders (itself
// included) run.
int BatchNoteWorkers(const BatchMachine& m, int running);

// A variation handed to a worker.
struct BatchAssignment {
    int Variation = 0;
    int NoteWorkers = 1;
};

class BatchSchedule {
public:
    using Clock = std::chrono::steady_clock;

    // K is fixed at the start of the job from all its variations.
    BatchSchedule(const BatchMachine& machine, int variations);

    int Workers() const { return static_cast<int>(slots_.size()); }
    // The next variation for an idle worker, nothing when the queue is empty or stopped.
    std::optional<BatchAssignment> Next(int worker, Clock::time_point now);
    void Progress(int worker, int percent, Clock::time_point now);
    // The worker's variation ended (done or failed); the worker is idle again.
    void Finished(int worker);
    // No more variations are handed out.
    void Stop() { stopped_ = true; }
    bool Stopped() const { return stopped_; }
    // Variations wait to be handed out.
    bool Queued() const { return !stopped_ && nextVariation_ < variations_; }

    bool Running(int worker) const;
    int RunningVariation(int worker) const; // -1 when idle
    int RunningCount() const;
    // Mean progress (0..100) of the renders running; 0 when none runs.
    int MeanProgress() const;
    // Workers running a variation that reported nothing within the silence limit.
    std::vector<int> Silent(Clock::time_point now) const;
    // Every variation handed out and ended, or stopped with none running.
    bool Done() const;
    int Finished() const { return finished_; }

private:
    struct Slot {
        int variation = -1;
        int percent = 0;
        Clock::time_point lastReport;
    };
    BatchMachine machine_;
    int variations_ = 0;
    int nextVariation_ = 0;
    int finished_ = 0;
    bool stopped_ = false;
    std::vector<Slot> slots_;
};

} // namespace tv
