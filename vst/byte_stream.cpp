/*
 * The memory stream works on a vector whose position stays between 0 and its size; the file stream
 * takes its size once at opening and keeps its own position beside that of the C library.
 */
#include "vst/byte_stream.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace tv {

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
    // With 10 bytes held, position 8 and count 5, n is 2; the subtraction cannot wrap because
    // position_ never exceeds the size.
    std::size_t n = std::min(count, bytes_.size() - position_);
    if (n) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

bool TMemoryStream::Write(const void* data, std::size_t count) {
    if (count == 0) return true;
    // Compared by subtraction, since position_ + count could overflow.
    if (count > bytes_.max_size() - position_) return false;
    if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
    std::memcpy(bytes_.data() + position_, data, count);
    position_ += count;
    return true;
}

void TMemoryStream::Seek(std::uint64_t position) {
    position_ = static_cast<std::size_t>(std::min<std::uint64_t>(position, bytes_.size()));
}

TFileStream::~TFileStream() {
    if (file_) std::fclose(file_);
}

bool TFileStream::Open(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "rb");
    // Reset before the checks, so a failed reopening leaves an empty stream.
    size_ = position_ = 0;
    if (!file_) return false;
    struct stat info {};
    if (fstat(fileno(file_), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
    return true;
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
    if (!file_) return 0;
    std::size_t n = std::fread(buffer, 1, count, file_);
    position_ += n;
    return n;
}

void TFileStream::Seek(std::uint64_t position) {
    if (!file_) return;
    position = std::min(position, size_);
    // A failed seek keeps the old position.
    if (fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0) position_ = position;
}

} // namespace tv
