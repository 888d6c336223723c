/*
 * Keeps the state of a batch run in one slot per worker, where a variation of -1 means idle. The
 * pool takes work with Next, passes reports to Progress and frees the slot with Finished; time
 * comes in as an argument, so no clock is read here.
 */
#include "browser/batch_schedule.h"

#include <algorithm>

namespace tv {

int BatchRenderCount(const BatchMachine& m, int variationsLeft) {
    int k = std::min(std::max(m.Cores, 1), std::max(variationsLeft, 0));
    if (m.MemAvailable > 0) {
        // With 1 GiB available and 192 MiB of banks, a render needs 256 MiB, so at most 4 run.
        const uint64_t perRender = m.SongBankBytes + kRenderOverheadBytes;
        k = static_cast<int>(std::min<uint64_t>(uint64_t(k), m.MemAvailable / perRender));
    }
    return k;
}

int BatchNoteWorkers(const BatchMachine& m, int running) {
    if (!m.UseMultiCores) return 1;
    return std::max(1, std::max(m.Cores, 1) / std::max(running, 1));
}

BatchSchedule::BatchSchedule(const BatchMachine& machine, int variations)
    : machine_(machine), variations_(std::max(variations, 0)) {
    slots_.resize(size_t(BatchRenderCount(machine, variations_)));
}

std::optional<BatchAssignment> BatchSchedule::Next(int worker, Clock::time_point now) {
    if (!Queued() || worker < 0 || worker >= Workers()) return std::nullopt;
    Slot& slot = slots_[size_t(worker)];
    if (slot.variation >= 0) return std::nullopt;
    slot = Slot{nextVariation_++, 0, now};
    // The slot is filled first so that RunningCount includes this render. On 8 cores with
    // multi-core use on, successive starts get 8, 4 and 2 workers; earlier renders keep their
    // share.
    return BatchAssignment{slot.variation, BatchNoteWorkers(machine_, RunningCount())};
}

void BatchSchedule::Progress(int worker, int percent, Clock::time_point now) {
    if (!Running(worker)) return;
    Slot& slot = slots_[size_t(worker)];
    slot.percent = std::clamp(percent, 0, 100);
    slot.lastReport = now;
}

void BatchSchedule::Finished(int worker) {
    // Ignoring an idle worker keeps a repeated call from counting a variation twice.
    if (!Running(worker)) return;
    slots_[size_t(worker)].variation = -1;
    ++finished_;
}

bool BatchSchedule::Running(int worker) const {
    return worker >= 0 && worker < Workers() && slots_[size_t(worker)].variation >= 0;
}

int BatchSchedule::RunningVariation(int worker) const {
    return Running(worker) ? slots_[size_t(worker)].variation : -1;
}

int BatchSchedule::RunningCount() const {
    return int(std::count_if(slots_.begin(), slots_.end(),
                             [](const Slot& s) { return s.variation >= 0; }));
}

int BatchSchedule::MeanProgress() const {
    int sum = 0, running = 0;
    for (const Slot& s : slots_)
        if (s.variation >= 0) {
            sum += s.percent;
            ++running;
        }
    // Ended renders drop out, so the mean can fall: 90 and 20 give 55, then 20 once the first
    // ends.
    return running ? sum / running : 0;
}

std::vector<int> BatchSchedule::Silent(Clock::time_point now) const {
    std::vector<int> silent;
    for (int w = 0; w < Workers(); ++w)
        if (Running(w) && now - slots_[size_t(w)].lastReport >= kWorkerSilenceLimit)
            silent.push_back(w);
    return silent;
}

bool BatchSchedule::Done() const {
    if (RunningCount() > 0) return false;
    return stopped_ || nextVariation_ >= variations_;
}

} // namespace tv
