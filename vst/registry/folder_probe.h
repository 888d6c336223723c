// The probes of a folder scan, off the window thread: a few worker threads probe the libraries
// in turn (each in its own child process) while the window thread takes the verdicts in the
// libraries' order and keeps its windows alive. A cancel ends the probes that run and starts
// no more; verdicts already had stay.
#pragma once
#include "vst/registry/library_probe.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tv {

class FolderProbe {
public:
    // workers: how many probes run at once (at least one).
    FolderProbe(std::string prober, std::vector<std::string> libraries, ProbeSettings settings,
                int workers);
    // Cancels what still runs and waits for the workers.
    ~FolderProbe();
    FolderProbe(const FolderProbe&) = delete;
    FolderProbe& operator=(const FolderProbe&) = delete;

    // How many probes run at once on this machine.
    static int DefaultWorkers();

    int Count() const { return int(libraries_.size()); }
    const std::string& Library(int ix) const { return libraries_[size_t(ix)]; }
    // The verdict of library ix, waiting at most timeout for it; nothing while it is not had.
    std::optional<ProbeVerdict> Verdict(int ix, std::chrono::milliseconds timeout);
    // How many verdicts are had.
    int Done() const { return done_.load(std::memory_order_acquire); }
    void Cancel();
    bool Cancelled() const { return cancel_.load(std::memory_order_acquire); }

private:
    void Work();

    const std::string prober_;
    const std::vector<std::string> libraries_;
    ProbeSettings settings_;
    std::atomic<bool> cancel_{false};
    std::atomic<int> next_{0}, done_{0};
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::optional<ProbeVerdict>> verdicts_;
    std::vector<std::thread> workers_;
};

} // namespace tv
