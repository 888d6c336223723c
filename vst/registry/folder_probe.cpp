#include "vst/registry/folder_probe.h"

#include <algorithm>
#include <utility>

namespace tv {

FolderProbe::FolderProbe(std::string prober, std::vector<std::string> libraries,
                         ProbeSettings settings, int workers)
    : prober_(std::move(prober)), libraries_(std::move(libraries)), settings_(settings),
      verdicts_(libraries_.size()) {
    settings_.Cancel = &cancel_;
    const int count = std::clamp(workers, 1, std::max(Count(), 1));
    for (int i = 0; i < count && !libraries_.empty(); ++i)
        workers_.emplace_back([this] { Work(); });
}

FolderProbe::~FolderProbe() {
    Cancel();
    for (std::thread& worker : workers_)
        worker.join();
}

int FolderProbe::DefaultWorkers() {
    // Probes mostly wait for their child to load a library: a few at once pay off.
    return int(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
}

// After a cancel the libraries not yet probed get a cancelled verdict, so that every verdict
// is had.
void FolderProbe::Work() {
    for (;;) {
        const int ix = next_.fetch_add(1, std::memory_order_acq_rel);
        if (ix >= Count()) return;
        ProbeVerdict verdict;
        verdict.kind = ProbeVerdict::Kind::Cancelled;
        if (!Cancelled()) verdict = ProbeLibrary(prober_, libraries_[size_t(ix)], settings_);
        {
            std::lock_guard lock(mutex_);
            verdicts_[size_t(ix)] = std::move(verdict);
        }
        done_.fetch_add(1, std::memory_order_acq_rel);
        ready_.notify_all();
    }
}

std::optional<ProbeVerdict> FolderProbe::Verdict(int ix, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, timeout, [&] { return verdicts_[size_t(ix)].has_value(); });
    return verdicts_[size_t(ix)];
}

void FolderProbe::Cancel() {
    cancel_.store(true, std::memory_order_release);
}

} // namespace tv
