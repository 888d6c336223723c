// Batch variations rendered in worker processes, several at once: starts the workers (the
// program folder's "tonvale-batch-worker", an argument vector, no shell), feeds each the next
// variation with its note-rendering workers, reads their replies, and ends a worker that
// crashes, says something malformed or stays silent. The batch dialog follows it through the
// signals: names as variations start, the mean progress of the running renders, each
// variation's end, and the end of the run.
#pragma once
#include "browser/batch_schedule.h"
#include "browser/batch_worker_protocol.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class QProcess;

namespace tv {

// The worker executable's name in the program folder.
inline constexpr const char* kBatchWorkerName = "tonvale-batch-worker";

struct BatchPoolSetup {
    QString WorkerProgram;  // the worker executable's path
    QString SettingsFile;   // the program's settings file, read by the workers
    QString DefSf2File;     // the program's default SoundFont
    BatchMachine Machine;   // cores, memory, the song's banks, "Use multiple cores"
    int StopGraceMs = 5000; // from "stop" to the end by process id
};

// Why a job cannot go to workers ("" when it can): one variation, no worker program, memory
// below one render.
QString BatchParallelRefusal(const BatchPoolSetup& setup, int variations);

class BatchWorkerPool : public QObject {
    Q_OBJECT
public:
    explicit BatchWorkerPool(QObject* parent = nullptr);
    ~BatchWorkerPool() override;

    // Starts the job; false (nothing started) when a run is going on.
    bool Start(const BatchPoolSetup& setup, std::vector<BatchWorkItem> items);
    // Every worker is told to stop and ended by its process id after the grace time; the
    // variations not yet started are not started.
    void Stop();
    bool Running() const { return schedule_ != nullptr; }
    // The worker's process id, 0 when none runs in that slot (tests end one with a signal).
    qint64 WorkerPid(int worker) const;
    int WorkerCount() const;

signals:
    void variationStarted(int variation);
    // Mean progress (0..100) of the renders running.
    void progressChanged(int percent);
    // error is empty for a rendered variation.
    void variationFinished(int variation, const QString& error);
    // A variation the workers cannot render (MIDI output, serial ports, VST instruments, no
    // worker could start): the caller renders it one at a time.
    void variationNeedsOneAtATime(int variation, const QString& reason);
    void finished();

private:
    struct Worker;
    void StartWorker(int slot);
    void Feed(int slot);
    void ReadReplies(int slot);
    void WorkerEnded(int slot);
    void EndVariation(int slot, const QString& error);
    void Watch();
    void CheckDone();

    BatchPoolSetup setup_;
    std::vector<BatchWorkItem> items_;
    std::unique_ptr<BatchSchedule> schedule_;
    std::vector<std::unique_ptr<Worker>> workers_;
    QTimer watch_;
    bool starting_ = false;
    bool stopping_ = false;
};

} // namespace tv
