/*
 * Passes a file path from a second start of the program to the one already running.
 * HandOverToInstance connects, sends a length and the path, ends its sending side and waits for
 * one answer byte. On the other end Serve takes clients one after another, and HandleClient reads,
 * judges and answers one before the next is accepted. DecodeHandOver holds the rules for a valid
 * message; HandleClient runs it first on the length alone and then on all that came.
 */
#include "platform/single_instance.h"

#include "platform/local_socket.h"
#include "platform/log.h"
#include "platform/text_codec.h"
#include "platform/unix_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace tv {
namespace {

using Clock = std::chrono::steady_clock;

// How long a connected client may take to deliver its hand-over.
constexpr int kClientDeadlineMs = 500;

// A connection to the running instance of this user, or -1.
int ConnectInstance() {
    return ConnectLocal(InstanceSocketPath());
}

// Never negative, because poll takes a negative timeout as no limit; 0 still collects bytes that
// are already there.
int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Needs at least four bytes. 05 01 00 00 gives 5 + 256 = 261; the top byte is cast first so that
// 0x80 or more is not shifted into an int's sign bit.
uint32_t AnnouncedSize(std::string_view bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// Reads until the peer ends its side, size bytes have come or the deadline passes.
size_t ReadUpTo(int fd, char* data, size_t size, Clock::time_point deadline) {
    size_t done = 0;
    while (done < size) {
        pollfd waiter{fd, POLLIN, 0};
        int ready = poll(&waiter, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        ssize_t got = recv(fd, data + done, size - done, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

bool ReadAll(int fd, void* data, size_t size, Clock::time_point deadline) {
    return ReadUpTo(fd, static_cast<char*>(data), size, deadline) == size;
}

} // namespace

HandOverVerdict DecodeHandOver(std::string_view bytes, std::string& path) {
    if (bytes.size() < 4) return HandOverVerdict::Damaged;
    const uint32_t size = AnnouncedSize(bytes);
    if (size == 0 || size > kMaxHandOverBytes) return HandOverVerdict::Ignored;
    std::string_view text = bytes.substr(4);
    // The length must match exactly, so cut and overlong messages both count as damaged. A NUL is
    // refused because it would end the path early in C file calls.
    if (text.size() != size || text.find('\0') != std::string_view::npos || !IsValidUtf8(text))
        return HandOverVerdict::Damaged;
    path.assign(text);
    return HandOverVerdict::Taken;
}

std::string InstanceSocketPath() {
    std::string folder = ChannelFolder();
    return folder.empty() ? std::string() : folder + "/" + kInstanceSocketName;
}

bool InstanceRunning() {
    // A bare connection is enough; the server finds no length in it and drops it without an
    // answer.
    int fd = ConnectInstance();
    if (fd < 0) return false;
    close(fd);
    return true;
}

HandOverResult HandOverToInstance(const std::string& path, int timeoutMs) {
    int fd = ConnectInstance();
    if (fd < 0) return HandOverResult::NoInstance;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const uint32_t size = static_cast<uint32_t>(path.size());
    const unsigned char header[4] = {
        static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
        static_cast<unsigned char>(size >> 16), static_cast<unsigned char>(size >> 24)};
    // The server may refuse an oversize path before reading it; its answer still counts.
    if (WriteAll(fd, header, sizeof header)) WriteAll(fd, path.data(), path.size());
    // Ending the sending side lets the server's read finish at once instead of waiting for its
    // extra byte until the deadline.
    shutdown(fd, SHUT_WR);
    unsigned char answer = 0;
    const bool answered = ReadAll(fd, &answer, 1, deadline);
    close(fd);
    // Either answer byte counts as delivered; a damaged message gets none, so the read fails.
    return answered ? HandOverResult::Delivered : HandOverResult::Failed;
}

InstanceServer::InstanceServer(FileHandler onFile) : InstanceServer(std::move(onFile), geteuid()) {}

InstanceServer::InstanceServer(FileHandler onFile, uid_t allowedUid)
    : onFile_(std::move(onFile)), allowedUid_(allowedUid) {}

InstanceServer::~InstanceServer() {
    Unpublish();
}

bool InstanceServer::Publish() {
    return server_.Open(InstanceSocketPath(),
                        [this](int listenFd, int wakeFd) { Serve(listenFd, wakeFd); });
}

void InstanceServer::Unpublish() {
    server_.Close();
}

void InstanceServer::Serve(int listenFd, int wakeFd) {
    for (;;) {
        pollfd waiters[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        int ready = poll(waiters, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        // wakeFd is tested before the listening socket, so a stop wins over clients still waiting.
        if (ready < 0 || waiters[1].revents != 0) return;
        if (!(waiters[0].revents & POLLIN)) continue;
        int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        if (PeerIs(client, allowedUid_))
            HandleClient(client);
        else
            ods("Single instance: client of another user refused");
        close(client);
    }
}

void InstanceServer::HandleClient(int fd) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kClientDeadlineMs);
    std::string bytes(4, '\0');
    if (!ReadAll(fd, bytes.data(), 4, deadline)) return;
    std::string path;
    // With just the length present, a usable one decodes as Damaged and a zero or oversize one as
    // Ignored, so the buffer below grows to at most 64 KiB + 5 bytes.
    if (DecodeHandOver(bytes, path) != HandOverVerdict::Ignored) {
        // The client ends its side after the path; one byte more than announced is enough
        // to tell a damaged hand-over.
        const size_t announced = AnnouncedSize(bytes);
        bytes.resize(4 + announced + 1);
        // Cuts the buffer to what came. With 5 announced, 5 bytes and an end give 9 in all and
        // pass; a sixth gives 10 and fails the size test.
        bytes.resize(4 + ReadUpTo(fd, bytes.data() + 4, announced + 1, deadline));
    }
    switch (DecodeHandOver(bytes, path)) {
    case HandOverVerdict::Taken:
        // Answered before the handler runs, so a slow handler does not use up the client's waiting
        // time.
        WriteAll(fd, &kHandOverTaken, 1);
        onFile_(path);
        break;
    case HandOverVerdict::Ignored:
        WriteAll(fd, &kHandOverIgnored, 1);
        break;
    case HandOverVerdict::Damaged:
        ods("Single instance: damaged hand-over dropped");
        break;
    }
}

} // namespace tv
