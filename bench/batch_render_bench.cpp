// Eight variations of the example song with TimGM6mb to WAV: one worker process per core
// against one variation at a time on one worker (target: at least 0.75 x cores the throughput),
// a worker's start up to its first report of a variation (process, song, banks; target at most
// 200 ms), and the workers' summed peak memory (target: at most K x one render's peak + 64 MB).
// The counters give the core count and the load average beside the figures.
#include "browser/batch_worker_protocol.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr const char* kBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kVariations = 8;

// A worker process with pipes to its input and from its output.
class Worker {
public:
    explicit Worker(const std::string& settings) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program = TONVALE_BATCH_WORKER;
        std::vector<std::string> args{program, "--settings", settings, "--default-sf2", kBank};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = fdopen(out[0], "r");
    }
    ~Worker() { End(); }

    bool Started() const { return pid_ > 0 && out_; }
    void Send(const tv::BatchWorkItem& item) {
        const std::string line = tv::FormatWorkItem(item) + "\n";
        if (write(in_, line.data(), line.size()) != ssize_t(line.size())) std::perror("write");
    }
    // The next reply; nothing at the end of the output.
    std::optional<tv::WorkerReply> Reply() {
        char line[4096];
        if (!out_ || !std::fgets(line, sizeof line, out_)) return std::nullopt;
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return tv::ParseReply(text);
    }
    void Stop() {
        const std::string line = std::string(tv::kWorkerStopLine) + "\n";
        if (write(in_, line.data(), line.size()) != ssize_t(line.size())) std::perror("write");
    }
    // Waits for the variation's end; true when it was rendered.
    bool WaitDone() {
        while (auto reply = Reply())
            if (reply->What != tv::WorkerReply::Kind::Progress)
                return reply->What == tv::WorkerReply::Kind::Done;
        return false;
    }
    // Ends the input and waits for the process; its peak resident memory in bytes.
    long End() {
        if (in_ >= 0) close(in_), in_ = -1;
        long peak = 0;
        if (pid_ > 0) {
            int status = 0;
            rusage usage{};
            wait4(pid_, &status, 0, &usage);
            peak = usage.ru_maxrss * 1024;
            pid_ = 0;
        }
        if (out_) std::fclose(out_), out_ = nullptr;
        return peak;
    }

private:
    pid_t pid_ = 0;
    int in_ = -1;
    FILE* out_ = nullptr;
};

struct Job {
    std::string folder, settings;
    std::vector<tv::BatchWorkItem> items;
};

Job MakeJob(const std::string& name) {
    Job job;
    job.folder = (fs::temp_directory_path() / ("tonvale-batch-bench-" + name)).string() + "/";
    fs::create_directories(job.folder);
    job.settings = job.folder + "Tonvale.ini";
    std::ofstream(job.settings) << "";
    for (int v = 0; v < kVariations; ++v) {
        tv::BatchWorkItem item;
        item.SongPath = TONVALE_SOURCE_DIR "/examples/example.mid";
        item.OutputPath = job.folder + "example_" + std::to_string(v) + ".wav";
        // Each variation silences another track.
        item.Tracks.push_back({2 + v, false, 100});
        job.items.push_back(item);
    }
    return job;
}

void Describe(benchmark::State& state, int cores) {
    double load[1] = {0};
    getloadavg(load, 1);
    state.counters["cores"] = cores;
    state.counters["load"] = load[0];
}

// K workers share the job; every worker takes the next variation when it is done.
double RunJob(const Job& job, int workers, long& peakSum) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    std::vector<long> peaks(size_t(workers), 0);
    std::atomic<int> next{0};
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            Worker worker(job.settings);
            for (int v = next++; v < int(job.items.size()); v = next++) {
                worker.Send(job.items[size_t(v)]);
                worker.WaitDone();
            }
            peaks[size_t(w)] = worker.End();
        });
    for (std::thread& t : threads)
        t.join();
    peakSum = 0;
    for (long p : peaks)
        peakSum += p;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BatchVariations(benchmark::State& state) {
    if (!fs::exists(kBank)) return state.SkipWithError("TimGM6mb is not installed");
    const int workers = int(state.range(0));
    const Job job = MakeJob("w" + std::to_string(workers));
    long peakSum = 0;
    double seconds = 0;
    for (auto _ : state) {
        seconds = RunJob(job, workers, peakSum);
        state.SetIterationTime(seconds);
    }
    Describe(state, int(std::thread::hardware_concurrency()));
    state.counters["variations_per_s"] = kVariations / seconds;
    state.counters["peak_MB_summed"] = double(peakSum) / (1 << 20);
    fs::remove_all(job.folder);
}
BENCHMARK(BM_BatchVariations)
    ->Arg(1)
    ->Arg(int(std::max(1u, std::thread::hardware_concurrency())))
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// From the process start to its first report of a variation: the song and its banks read.
void BM_WorkerStart(benchmark::State& state) {
    if (!fs::exists(kBank)) return state.SkipWithError("TimGM6mb is not installed");
    Job job = MakeJob("start");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Worker worker(job.settings);
        worker.Send(job.items[0]);
        const auto first = worker.Reply();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!first) state.SkipWithError("the worker gave no report");
        worker.Stop();
        worker.End();
    }
    Describe(state, int(std::thread::hardware_concurrency()));
    fs::remove_all(job.folder);
}
BENCHMARK(BM_WorkerStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
