/*
 * Sends one request line over a local socket and reads the answer byte by byte: a status line
 * first and then, after "DATA <n>", exactly n bytes more. A timeout, a closed connection or an
 * unreadable count gives no answer at all, never a partial one.
 */
#include "platform/dde_client.h"

#include "platform/local_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace tv {

DdeClient::~DdeClient() {
    Close();
}

bool DdeClient::Connect(const std::string& socketPath) {
    Close();
    fd_ = ConnectLocal(socketPath);
    return fd_ >= 0;
}

void DdeClient::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool DdeClient::ReadByte(char& byte, int timeoutMs) {
    for (;;) {
        // The timeout starts anew for each byte, so it bounds the silence between bytes and not
        // the whole transaction.
        pollfd waiter{fd_, POLLIN, 0};
        const int ready = poll(&waiter, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t got = recv(fd_, &byte, 1, 0);
        if (got < 0 && errno == EINTR) continue;
        return got == 1;
    }
}

std::optional<DdeAnswer> DdeClient::Transact(std::string_view line, int timeoutMs) {
    if (fd_ < 0) return std::nullopt;
    const std::string request = std::string(line) + "\n";
    if (!WriteAll(fd_, request.data(), request.size())) return std::nullopt;
    DdeAnswer answer;
    char byte = 0;
    while (ReadByte(byte, timeoutMs) && byte != '\n')
        answer.Status += byte;
    // After a timeout or a close, byte still holds the last one received, so only a line feed here
    // proves that the status line is complete.
    if (byte != '\n') return std::nullopt;
    if (!answer.Status.starts_with("DATA ")) return answer;
    size_t size = 0;
    const std::string_view count = std::string_view(answer.Status).substr(5);
    if (std::from_chars(count.data(), count.data() + count.size(), size).ec != std::errc())
        return std::nullopt;
    answer.Status = "DATA";
    while (answer.Data.size() < size && ReadByte(byte, timeoutMs))
        answer.Data += byte;
    if (answer.Data.size() != size) return std::nullopt;
    return answer;
}

} // namespace tv
