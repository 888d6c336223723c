// A JACK server with its dummy backend for tests of the RtAudio devices (no sound card needed).
// It runs under a name of its own so parallel tests do not meet, and is stopped by its process
// id.
#pragma once
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tv::test {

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
