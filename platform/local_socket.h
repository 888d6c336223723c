// Unix-domain sockets in this user's private runtime folder, shared by the single-instance
// marker and the DDE server: listening under a name, connecting, and the peer's user.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace tv {

// Whether the peer of a connected socket runs as uid.
bool PeerIs(int fd, uid_t uid);
// A connection to the socket at path whose peer is this user, or -1.
int ConnectLocal(const std::string& path);
// Sends every byte (no SIGPIPE); false when the peer is gone.
bool WriteAll(int fd, const void* data, size_t size);

// A listening socket that owns its name.
struct LocalListener {
    int fd = -1;
    ino_t inode = 0;
};
// Takes the name at path (owner-only) and listens. A socket left by a crashed run is removed;
// fd -1 while a live server answers under the name or the folder is unusable.
LocalListener ListenLocal(const std::string& path);
// Closes the socket and removes the name when it is still this listener's.
void CloseListener(LocalListener& listener, const std::string& path);

} // namespace tv
