/*
 * Puts bytes into a file through a POSIX descriptor, one after the other or at a given offset, and
 * turns a failed call into false plus a text. OpenFileSink opens the descriptor and gives it to a
 * FileSink, which owns it until Close or its destructor.
 */
#include "engine/output/output_sink.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tv::engine {

namespace {

class FileSink final : public OutputSink {
public:
    explicit FileSink(int fd) : fd_(fd) {}
    ~FileSink() override {
        if (fd_ >= 0) ::close(fd_);
    }

    bool Write(const void* data, size_t size) override {
        auto p = static_cast<const char*>(data);
        while (size > 0) {
            ssize_t n = ::write(fd_, p, size);
            if (n < 0 && errno == EINTR) continue;
            // A zero return carries no errno and would keep the loop going, so it counts as a full
            // disk.
            if (n <= 0) return Fail(n < 0 ? errno : ENOSPC);
            p += n;
            size -= size_t(n);
        }
        return true;
    }

    bool WriteAt(uint64_t offset, const void* data, size_t size) override {
        auto p = static_cast<const char*>(data);
        while (size > 0) {
            // pwrite leaves the descriptor's own position alone, so the next Write goes on where
            // the last Write ended; PartFile's appended_ relies on this.
            ssize_t n = ::pwrite(fd_, p, size, off_t(offset));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return Fail(n < 0 ? errno : ENOSPC);
            p += n;
            offset += uint64_t(n);
            size -= size_t(n);
        }
        return true;
    }

    bool Close() override {
        int fd = fd_;
        // Cleared first so that the destructor or a second Close cannot close the same number
        // again, which may belong to another file by then.
        fd_ = -1;
        if (fd < 0) return error_.empty();
        // A delayed write error (a full disk over NFS and the like) shows at fsync or close.
        bool ok = ::fsync(fd) == 0 || errno == EINVAL;
        int err = errno;
        if (::close(fd) != 0 && ok) {
            ok = false;
            err = errno;
        }
        return ok ? true : Fail(err);
    }

    const std::string& Error() const override { return error_; }

private:
    bool Fail(int err) {
        error_ = std::strerror(err);
        return false;
    }

    int fd_;
    std::string error_;
};

} // namespace

std::unique_ptr<OutputSink> OpenFileSink(const std::string& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<FileSink>(fd);
}

} // namespace tv::engine
