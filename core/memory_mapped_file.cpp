/*
 * Measures a file and maps it whole into memory with POSIX calls. SetFileName opens the file to
 * take its size and closes it again; SetActive(true) reopens and maps it with that stored size,
 * and SetActive(false) unmaps it. The access mode and creation setting must be chosen before
 * SetFileName, which already opens with them. Failures are thrown as EMemoryMappedFile.
 */
#include "core/memory_mapped_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

TMemoryMappedFile::~TMemoryMappedFile() {
    if (active_) {
        ::munmap(data_, size_);
        active_ = false;
    }
    CloseHandle();
}

void TMemoryMappedFile::CloseHandle() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void TMemoryMappedFile::Fail(const std::string& what, int error) {
    throw EMemoryMappedFile(what + " failed with Error Code: " + std::to_string(error));
}

void TMemoryMappedFile::OpenFile() {
    CloseHandle();
    size_ = 0;
    // O_NONBLOCK keeps a read-only open from waiting when the name is a FIFO.
    int flags = (accessMode_ == amRead ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_LARGEFILE | O_NONBLOCK;
    switch (creation_) {
    case cdCreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    case cdCreateAlways:
        flags |= O_CREAT | O_TRUNC;
        break;
    case cdOpenExisting:
        break;
    case cdOpenAlways:
        flags |= O_CREAT;
        break;
    case cdTruncateExisting:
        flags |= O_TRUNC;
        break;
    }
    fd_ = ::open(fileName_.c_str(), flags, 0644);
    if (fd_ < 0) {
        // Saved first, because clearing the name could change errno.
        const int error = errno;
        fileName_.clear();
        Fail("CreateFile", error);
    }
}

void TMemoryMappedFile::SetFileName(const std::string& name) {
    if (active_) return;
    fileName_ = name;
    if (creation_ == cdCreateNew) {
        // Measuring would create the file, and the O_EXCL open in SetActive would then fail.
        size_ = highWord_ = 0;
        return;
    }
    OpenFile();
    struct stat64 st {};
    const bool ok = ::fstat64(fd_, &st) == 0;
    CloseHandle();
    const uint64_t bytes = ok && st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
    size_ = static_cast<uint32_t>(bytes);
    highWord_ = static_cast<uint32_t>(bytes >> 32);
    // Sizes are kept in 32 bits: a file of 4294967296 bytes has high word 1 and is refused.
    if (highWord_ != 0) {
        fileName_.clear();
        size_ = highWord_ = 0;
        throw EMemoryMappedFile("Files larger than 4gig not supported");
    }
}

void TMemoryMappedFile::SetActive(bool active) {
    if (active == active_) return;
    if (!active) {
        ::munmap(data_, size_);
        data_ = nullptr;
        active_ = false;
        return;
    }
    // OpenFile resets size_, so the measured size is carried over.
    const uint32_t size = size_;
    OpenFile();
    size_ = size;
    // A mapping needs bytes to map (an empty file cannot be mapped).
    if (size_ == 0) Fail("CreateFileMapping", EINVAL);
    const int prot = accessMode_ == amRead ? PROT_READ : PROT_READ | PROT_WRITE;
    void* data = ::mmap(nullptr, size_, prot, MAP_SHARED, fd_, 0);
    if (data == MAP_FAILED) Fail("MapViewOfFile", errno);
    data_ = data;
    active_ = true;
}

void TMemoryMappedFile::Flush() {
    if (active_) ::msync(data_, size_, MS_SYNC);
}

} // namespace tv
