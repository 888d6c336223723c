// A pseudo-terminal pair standing in for a serial port: the program opens Path (the slave),
// the test reads what arrives on the master side.
#pragma once
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tv::test {

class PtyPair {
public:
    PtyPair() {
        char name[128] = {};
        if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0) Path = name;
    }
    ~PtyPair() {
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // Up to n bytes, waiting at most timeoutMs for each.
    std::vector<uint8_t> Read(size_t n, int timeoutMs = 1000) {
        std::vector<uint8_t> bytes;
        while (bytes.size() < n) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) break;
            uint8_t buffer[256];
            const ssize_t r = read(master_, buffer, std::min(sizeof buffer, n - bytes.size()));
            if (r <= 0) break;
            bytes.insert(bytes.end(), buffer, buffer + r);
        }
        return bytes;
    }
    // Everything that has arrived, waiting quietMs for more.
    std::vector<uint8_t> ReadAll(int quietMs = 100) { return Read(SIZE_MAX, quietMs); }

    std::string Path;

private:
    int master_ = -1, slave_ = -1;
};

} // namespace tv::test
