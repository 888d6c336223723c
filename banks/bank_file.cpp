/*
 * Holds one descriptor on a regular file and serves sequential reads by passing its own cursor to
 * the positioned read, so both share one loop and a closed stream just yields zero bytes.
 */
#include "banks/bank_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

bool TBankFile::Open(const std::string& path) {
    Close();
    // Non-blocking, so that a pipe or device is refused instead of waiting for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_LARGEFILE | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat64 st;
    if (::fstat64(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = st.st_size;
    pos_ = 0;
    return true;
}

void TBankFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    pos_ = 0;
}

size_t TBankFile::Read(void* buffer, size_t count) {
    size_t n = ReadAt(pos_, buffer, count);
    pos_ += static_cast<int64_t>(n);
    return n;
}

size_t TBankFile::ReadAt(int64_t pos, void* buffer, size_t count) const {
    if (fd_ < 0 || pos < 0) return 0;
    size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = ::pread64(fd_, out + done, count - done, pos + static_cast<int64_t>(done));
        // A read interrupted by a signal is repeated at the same place. End of file and other
        // errors both end the loop, so the caller sees them only as a short count.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

} // namespace tv
