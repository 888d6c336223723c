// The address of a Unix-domain socket at a path, shared by the channel and the single-instance
// lock.
#pragma once
#include <sys/un.h>

#include <string>

namespace tv {

// Fills address for path; false when the path is empty or too long for a socket address.
bool FillSocketAddress(const std::string& path, sockaddr_un& address);

} // namespace tv
