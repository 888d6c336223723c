/*
 * Turns a path into a zeroed Unix-domain address, refusing one that does not fit whole.
 */
#include "platform/socket_address.h"

#include <sys/socket.h>

#include <cstring>

namespace tv {

bool FillSocketAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The >= keeps one byte for the closing NUL.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace tv
