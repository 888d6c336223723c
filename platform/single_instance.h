// The single running instance: the running program listens on the local socket
// "TonvaleHandle" in the user's private runtime folder; a later start of the same user hands
// its file name over and ends. A hand-over is a 4-byte little-endian length and that many
// bytes of UTF-8 path (at most 64 KiB), answered with one acknowledgement byte.
#pragma once
#include "platform/local_socket.h"

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace tv {

inline constexpr const char* kInstanceSocketName = "TonvaleHandle";
inline constexpr size_t kMaxHandOverBytes = 64 * 1024;
// Acknowledgement bytes: the path was taken, or it was empty or oversize and is ignored.
inline constexpr unsigned char kHandOverTaken = 1;
inline constexpr unsigned char kHandOverIgnored = 0;

// What one client sent: a path to open, an empty or oversize path (answered, not opened), or
// bytes that are no hand-over (connection dropped).
enum class HandOverVerdict { Taken, Ignored, Damaged };
// Decodes everything one client sent; path is set for Taken.
HandOverVerdict DecodeHandOver(std::string_view bytes, std::string& path);

// The socket path; empty when the runtime folder cannot be made private.
std::string InstanceSocketPath();

// Whether a program of this user listens on the socket.
bool InstanceRunning();

enum class HandOverResult { Delivered, NoInstance, Failed };
// Hands path to the running instance and waits up to timeoutMs for its acknowledgement.
HandOverResult HandOverToInstance(const std::string& path, int timeoutMs = 1000);

// The running program's side. Each path handed over reaches onFile on the server's own
// thread; empty, oversize, damaged and foreign hand-overs never do.
class InstanceServer {
public:
    using FileHandler = std::function<void(const std::string& path)>;
    // allowedUid: the user whose clients are accepted (this user; tests choose another).
    explicit InstanceServer(FileHandler onFile);
    InstanceServer(FileHandler onFile, uid_t allowedUid);
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // Takes the socket name and starts listening. A socket left by a crashed run is removed;
    // false while another instance listens or the folder is unusable.
    bool Publish();
    // Stops listening and removes the name (only when it is still ours).
    void Unpublish();
    bool Published() const { return server_.IsOpen(); }

private:
    void Serve(int listenFd, int wakeFd);
    void HandleClient(int fd);

    FileHandler onFile_;
    uid_t allowedUid_;
    LocalServer server_;
};

} // namespace tv
