/*
 * Renders the variations of a job in several worker processes at once. Start fills the slots, Feed
 * writes one work item as a line to a worker's input, and ReadReplies takes its answers and feeds
 * it again. WorkerEnded clears a slot and may refill it, and CheckDone closes the run when no slot
 * is filled. The schedule records which slot renders what and exists only during a run, so a null
 * schedule_ means that no run is on.
 */
#include "app/hosts/batch_worker_pool.h"

#include "platform/log.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace tv {

namespace {

// A worker's answer that sends its variation back to the one-at-a-time render.
const QString kOneAtATime = QStringLiteral("One at a time: ");

BatchSchedule::Clock::time_point Now() {
    return BatchSchedule::Clock::now();
}

} // namespace

// One filled slot. It is removed when its process ends, so an empty pointer in workers_ marks a
// free slot.
struct BatchWorkerPool::Worker {
    std::unique_ptr<QProcess> process;
    QByteArray pending; // a reply line not yet complete
    qint64 pid = 0;
    QString endReason; // why the pool ended it, when it did
};

// Returns the reason against parallel rendering, or an empty string when it can go ahead.
QString BatchParallelRefusal(const BatchPoolSetup& setup, int variations) {
    if (variations < 2) return QStringLiteral("a job of one variation");
    if (setup.Machine.Cores < 2) return QStringLiteral("one processor core");
    if (!QFileInfo(setup.WorkerProgram).isExecutable())
        return QStringLiteral("the worker program %1 is missing").arg(setup.WorkerProgram);
    if (BatchRenderCount(setup.Machine, variations) < 1)
        return QStringLiteral("not enough memory for a worker");
    return {};
}

BatchWorkerPool::BatchWorkerPool(QObject* parent) : QObject(parent) {
    watch_.setInterval(1000);
    connect(&watch_, &QTimer::timeout, this, &BatchWorkerPool::Watch);
}

BatchWorkerPool::~BatchWorkerPool() {
    for (auto& w : workers_)
        if (w && w->process) {
            // Disconnected first, so that the end of the process cannot call into a pool being
            // destroyed.
            w->process->disconnect(this);
            w->process->kill();
            w->process->waitForFinished(1000);
        }
}

// Returns false and changes nothing while a run is on.
bool BatchWorkerPool::Start(const BatchPoolSetup& setup, std::vector<BatchWorkItem> items) {
    if (Running()) return false;
    setup_ = setup;
    items_ = std::move(items);
    stopping_ = false;
    schedule_ = std::make_unique<BatchSchedule>(setup.Machine, int(items_.size()));
    workers_.clear();
    const int count = schedule_->Workers();
    workers_.resize(size_t(count));
    // Holds CheckDone back until each slot has been tried; otherwise a first worker that fails to
    // start would end the run before the second gets its chance.
    starting_ = true;
    for (int slot = 0; slot < count; ++slot)
        StartWorker(slot);
    starting_ = false;
    watch_.start();
    // Covers the case where no worker came up; the timer is already running, as CheckDone is what
    // stops it.
    CheckDone();
    return true;
}

qint64 BatchWorkerPool::WorkerPid(int worker) const {
    if (worker < 0 || worker >= int(workers_.size()) || !workers_[size_t(worker)]) return 0;
    return workers_[size_t(worker)]->pid;
}

// Counts slots, including those whose worker has ended, and keeps its value after the run until
// the next Start.
int BatchWorkerPool::WorkerCount() const {
    return int(workers_.size());
}

void BatchWorkerPool::StartWorker(int slot) {
    if (!schedule_) return; // every worker failed to start and the run has ended
    auto w = std::make_unique<Worker>();
    w->process = std::make_unique<QProcess>();
    QProcess* p = w->process.get();
    p->setProgram(setup_.WorkerProgram);
    p->setArguments({QStringLiteral("--settings"), setup_.SettingsFile,
                     QStringLiteral("--default-sf2"), setup_.DefSf2File, QStringLiteral("--cores"),
                     QString::number(std::max(setup_.Machine.Cores, 1))});
    connect(p, &QProcess::readyReadStandardOutput, this, [this, slot] { ReadReplies(slot); });
    connect(p, &QProcess::readyReadStandardError, this, [p] {
        ods("batch worker: %s", p->readAllStandardError().trimmed().toStdString().c_str());
    });
    connect(p, &QProcess::finished, this, [this, slot] { WorkerEnded(slot); });
    // QProcess sends no finished signal for a failed start, so that case is passed on here; a
    // crash arrives through finished and must not be handled twice.
    connect(p, &QProcess::errorOccurred, this, [this, slot](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) WorkerEnded(slot);
    });
    workers_[size_t(slot)] = std::move(w);
    p->start();
    // A failed start may already have emptied the slot through WorkerEnded, so it is looked up
    // again before use. The process itself is still valid then, as it is deleted later.
    if (p->waitForStarted(5000) && workers_[size_t(slot)]) {
        workers_[size_t(slot)]->pid = p->processId();
        Feed(slot);
    }
}

void BatchWorkerPool::Feed(int slot) {
    if (!schedule_) return;
    Worker* w = workers_[size_t(slot)].get();
    if (!w || !w->process) return;
    const std::optional<BatchAssignment> next = schedule_->Next(slot, Now());
    if (!next) {
        // Nothing more for it: the end of its input ends it.
        w->process->closeWriteChannel();
        return;
    }
    // A copy, because the number of note workers belongs to this assignment and not to the stored
    // item.
    BatchWorkItem item = items_[size_t(next->Variation)];
    item.NoteWorkers = next->NoteWorkers;
    emit variationStarted(next->Variation);
    w->process->write(QByteArray::fromStdString(FormatWorkItem(item) + "\n"));
}

// Output arrives in pieces of any size: "a\nb" handles "a" and keeps "b" until its line end comes.
void BatchWorkerPool::ReadReplies(int slot) {
    Worker* w = workers_[size_t(slot)].get();
    if (!w || !w->process) return;
    w->pending += w->process->readAllStandardOutput();
    for (qsizetype end = w->pending.indexOf('\n'); end >= 0; end = w->pending.indexOf('\n')) {
        const std::string line = w->pending.left(end).toStdString();
        w->pending.remove(0, end + 1);
        const std::optional<WorkerReply> reply = ParseReply(line);
        // An answer from a worker with no variation running counts as malformed too. The kill
        // leads to WorkerEnded, which reports endReason.
        if (!reply || !schedule_->Running(slot)) {
            ods("batch worker: malformed reply \"%s\"", line.c_str());
            w->endReason = QStringLiteral("the worker gave a malformed answer");
            w->process->kill();
            return;
        }
        switch (reply->What) {
        case WorkerReply::Kind::Progress:
            schedule_->Progress(slot, reply->Percent, Now());
            emit progressChanged(schedule_->MeanProgress());
            break;
        case WorkerReply::Kind::Done:
            EndVariation(slot, {});
            Feed(slot);
            break;
        case WorkerReply::Kind::Error: {
            const QString text = QString::fromStdString(reply->Text);
            if (text.startsWith(kOneAtATime)) {
                // Read before Finished releases the slot. This path emits no variationFinished,
                // since the variation is still to be rendered; the prefix is cut, so only the
                // reason goes out.
                const int variation = schedule_->RunningVariation(slot);
                schedule_->Finished(slot);
                emit variationNeedsOneAtATime(variation, text.mid(kOneAtATime.size()));
            } else {
                EndVariation(slot, text);
            }
            Feed(slot);
            break;
        }
        }
    }
}

// An empty error means success. Does nothing when the slot has no variation, so an idle worker's
// end is not reported as a result.
void BatchWorkerPool::EndVariation(int slot, const QString& error) {
    const int variation = schedule_->RunningVariation(slot);
    if (variation < 0) return;
    schedule_->Finished(slot);
    emit variationFinished(variation, error);
    emit progressChanged(schedule_->MeanProgress());
}

// Reached from both a normal end and a failed start. The order matters: report the lost variation,
// empty the slot, refill it if work is queued, then see whether the run is over.
void BatchWorkerPool::WorkerEnded(int slot) {
    std::unique_ptr<Worker>& w = workers_[size_t(slot)];
    if (!w || !schedule_) return;
    const int variation = schedule_->RunningVariation(slot);
    if (variation >= 0) {
        // A render the worker could not finish leaves nothing behind.
        if (w->pid > 0)
            QDir(QString::fromStdString(
                     WorkerTempFolder(items_[size_t(variation)].OutputPath, long(w->pid))))
                .removeRecursively();
        EndVariation(slot,
                     w->endReason.isEmpty() ? QStringLiteral("the worker ended") : w->endReason);
    }
    const bool hadStarted = w->pid > 0;
    // This runs inside a signal of the same process object, so it is released and deleted later
    // instead of being destroyed here.
    QProcess* p = w->process.release();
    p->disconnect(this);
    p->deleteLater();
    w.reset();
    // A worker that could not start is not tried again.
    if (hadStarted && !stopping_ && schedule_->Queued()) StartWorker(slot);
    CheckDone();
}

// Called each second by the timer. It only kills the silent workers; their variations are reported
// when the processes end.
void BatchWorkerPool::Watch() {
    if (!schedule_) return;
    for (int slot : schedule_->Silent(Now())) {
        Worker* w = workers_[size_t(slot)].get();
        if (!w || !w->process) continue;
        w->endReason = QStringLiteral("the worker gave no answer for 60 s");
        w->process->kill();
    }
}

// Asks each worker to stop and closes its input, then leaves the rest to WorkerEnded; a second
// call does nothing.
void BatchWorkerPool::Stop() {
    if (!schedule_ || stopping_) return;
    stopping_ = true;
    schedule_->Stop();
    for (auto& w : workers_) {
        if (!w || !w->process) continue;
        w->endReason = QStringLiteral("Stopped");
        w->process->write(QByteArray(kWorkerStopLine.data(), qsizetype(kWorkerStopLine.size())) +
                          "\n");
        w->process->closeWriteChannel();
        QProcess* p = w->process.get();
        // The process is the timer's context object, so the kill is dropped if the process object
        // is deleted within the grace time.
        QTimer::singleShot(setup_.StopGraceMs, p, [p] { p->kill(); });
    }
    CheckDone();
}

void BatchWorkerPool::CheckDone() {
    if (!schedule_ || starting_) return;
    for (const auto& w : workers_)
        if (w) return;
    // No worker could start for what is left: those go to the one-at-a-time render.
    while (const std::optional<BatchAssignment> left = schedule_->Next(0, Now())) {
        schedule_->Finished(0);
        emit variationNeedsOneAtATime(left->Variation, QStringLiteral("no worker could start"));
    }
    watch_.stop();
    // Cleared before the signal, so a listener may call Start again from finished.
    schedule_.reset();
    emit finished();
}

} // namespace tv
