// sfArk archives decoded in a child process of our own ("tonvale_sfark_decode"), so that a
// library fault on a damaged archive ends only the child. The child is started with the shim
// and library names, loads them, and waits for its job on a socket (its descriptor 3): the
// archive and the folder, each ended by a NUL byte. It then talks in lines: "J 1" job taken,
// "P <percent>" progress, "L <size>" and that many bytes of a licence text (answered "1"
// agreed or "0"), "R <result>" the library's answer. A child whose socket closes before a job
// ends quietly.
#pragma once
#include "platform/process.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tv {

inline constexpr const char* kSfArkDecodeProgram = "tonvale_sfark_decode";
// The child's descriptor for the socket.
inline constexpr int kSfArkChildChannel = 3;
// The longest licence text passed on (the rest is cut).
inline constexpr std::size_t kSfArkMaxLicence = 64 * 1024;
// The longest job (both paths with their NUL bytes) a child takes.
inline constexpr std::size_t kSfArkMaxJob = 16 * 1024;

struct SfArkChildJob {
    std::string program; // the decoding program
    std::string archive;
    std::string folder; // the private folder the library writes into
    std::string shim;   // the names of the callback shim and the library to load
    std::string library;
    int idleDeadlineMs = 60000; // the longest time without progress (or any message)
};

using SfArkProgress = std::function<void(int)>;
using SfArkLicence = std::function<bool(const std::string&)>;

// One decoding child, started before its job is known so that its start (program, system
// libraries, the decoder library) can be paid ahead of use. A child never given a job is
// ended with its owner.
class TSfArkChild {
public:
    TSfArkChild() = default;
    ~TSfArkChild();
    TSfArkChild(const TSfArkChild&) = delete;
    TSfArkChild& operator=(const TSfArkChild&) = delete;

    // Starts the job's program for its shim and library; false when it cannot be started.
    // The child ends when the calling thread does: start it from one that outlives its use.
    bool Start(const SfArkChildJob& job);
    // True while the child waits for a job of the same program, shim and library.
    bool WaitsFor(const SfArkChildJob& job);
    // Hands the child the job's archive and folder; false when the child has gone.
    bool Hand(const SfArkChildJob& job);
    // After Hand: answers the child until its result, as DecodeInChildProcess. A child that
    // answered is ended; it is reaped when this object goes.
    std::optional<int> Finish(const SfArkChildJob& job, const SfArkProgress& progress,
                              const SfArkLicence& licence);
    // After Finish: whether the child took the job before it ended.
    bool TookJob() const { return tookJob_; }

private:
    void End();

    ChildProcess process_;
    int socket_ = -1;
    std::string program_, shim_, library_;
    bool handed_ = false;
    bool tookJob_ = false;
};

// Runs the job in a newly started child: 1 decoded, 0 no library (or no decoding program),
// negative the library's error; nothing when the child crashed, hung, was killed or broke the
// protocol.
std::optional<int> DecodeInChildProcess(const SfArkChildJob& job, const SfArkProgress& progress,
                                        const SfArkLicence& licence);

// The program's decoding children: one started ahead for the next job, and the last one used
// while it ends (it is reaped at the next job or with the owner), so a decode waits neither for
// its child's start nor for its end.
class TSfArkChildren {
public:
    // Runs the job as DecodeInChildProcess, in the spare child when it waits for such a job,
    // then starts the next spare.
    std::optional<int> Decode(const SfArkChildJob& job, const SfArkProgress& progress,
                              const SfArkLicence& licence);
    // Starts a spare child for jobs like this one unless one waits already.
    void StartSpare(const SfArkChildJob& job);
    // Ends every child.
    void Clear();

private:
    std::unique_ptr<TSfArkChild> spare_;
    std::unique_ptr<TSfArkChild> ending_;
};

} // namespace tv
