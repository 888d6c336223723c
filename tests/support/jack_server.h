// A JACK server with its dummy backend for tests of the RtAudio devices (no sound card needed).
// It runs under a name of its own and is stopped by its process id.
//
// JACK names a client's notification socket in /dev/shm by the client's name only, not by its
// server's, so clients of the same name ("RtApiJackCount" of every device probe) opening at
// once on two servers take each other's socket and fail. Each server therefore holds a lock
// that tests of other processes share, for as long as it runs.
#pragma once
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tv::test {

// Holds the lock that JACK tests take turns by, for as long as it lives: a test that opens a
// JACK client without a server of its own takes it too.
class JackTurn {
public:
    JackTurn() : fd_(open(kLockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        if (fd_ >= 0) flock(fd_, LOCK_EX);
    }
    ~JackTurn() {
        if (fd_ >= 0) close(fd_);
    }
    JackTurn(const JackTurn&) = delete;
    JackTurn& operator=(const JackTurn&) = delete;

private:
    // tests/app_process/dde_socat_test.sh takes the same lock.
    static constexpr const char* kLockPath = "/dev/shm/tonvale-test-jack.lock";
    int fd_ = -1;
};

class JackServer {
public:
    // playbackPorts > 0: the dummy driver's number of playback ports (2 otherwise); period:
    // its frames per period.
    explicit JackServer(int playbackPorts = 0, int period = 1024) {
        name_ = "tonvale_test_" + std::to_string(getpid());
        const std::string ports = std::to_string(playbackPorts > 0 ? playbackPorts : 2);
        const std::string frames = std::to_string(period);
        setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        pid_ = fork();
        if (pid_ == 0) {
            execlp("jackd", "jackd", "-n", name_.c_str(), "-d", "dummy", "-r", "44100", "-p",
                   frames.c_str(), "-P", ports.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~JackServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;
    // False once the server process has ended (missing program or a failed start).
    bool Running() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    JackTurn turn_; // first member: taken before the server starts, let go after it ends
    std::string name_;
    pid_t pid_ = -1;
};

// Polls pred every 10 ms until it holds or the limit passes.
template <typename Pred> bool WaitFor(Pred pred, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace tv::test
