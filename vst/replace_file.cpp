/*
 * Writes to a uniquely named temporary file in the target's folder, which keeps the rename within
 * one directory.
 */
#include "vst/replace_file.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

bool WriteFileReplacing(const std::string& file, const void* data, std::size_t size) {
    std::string temp = file + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    // umask can only be read by setting it, hence the second call; with mask 022 the file gets
    // 0644 instead of mkstemp's 0600.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask); // the permissions of an ordinary new file
    const char* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    while (written < size) {
        ssize_t n = write(fd, bytes + written, size - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    bool ok = close(fd) == 0 && written == size && std::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

} // namespace tv
