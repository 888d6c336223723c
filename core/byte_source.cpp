/*
 * Serves bytes from a window that a subclass provides through Fill. Reads move cur_ towards end_,
 * and when the window is used up ReadByteSlow asks Fill for a new one at the current position.
 * Seek and Skip only set the position, so moving past the data succeeds and the next read fails.
 */
#include "core/byte_source.h"

#include <cstring>
#include <limits>
#include <sys/types.h>

namespace tv {

// pos must lie between basePos and basePos + size, or cur_ would point outside the window.
void ByteSource::SetWindow(const uint8_t* base, size_t size, uint64_t basePos, uint64_t pos) {
    base_ = base;
    end_ = base + size;
    basePos_ = basePos;
    cur_ = base + (pos - basePos);
}

bool ByteSource::ReadByteSlow(uint8_t& b) {
    uint64_t pos = Position();
    if (!Fill(pos) || cur_ >= end_) {
        // Keep the position where the read was tried.
        base_ = cur_ = end_ = nullptr;
        // With the three pointers null, Position() comes from basePos_ alone.
        basePos_ = pos;
        return false;
    }
    b = *cur_++;
    return true;
}

size_t ByteSource::Read(uint8_t* dst, size_t n) {
    size_t done = 0;
    while (done < n) {
        size_t avail = static_cast<size_t>(end_ - cur_);
        if (avail == 0) {
            // Getting one byte this way also refills the window, so the next round copies in bulk.
            uint8_t b;
            if (!ReadByteSlow(b)) break;
            dst[done++] = b;
            continue;
        }
        size_t take = avail < n - done ? avail : n - done;
        std::memcpy(dst + done, cur_, take);
        cur_ += take;
        done += take;
    }
    return done;
}

void ByteSource::Seek(uint64_t pos) {
    // A position exactly at the window's end counts as inside; the next read then calls Fill
    // there.
    if (base_ && pos >= basePos_ && pos <= basePos_ + static_cast<uint64_t>(end_ - base_)) {
        cur_ = base_ + (pos - basePos_);
        return;
    }
    base_ = cur_ = end_ = nullptr;
    basePos_ = pos;
}

void ByteSource::Skip(int64_t delta) {
    uint64_t pos = Position();
    if (delta < 0) {
        // Adding 1 before negating avoids overflow at the lowest int64_t; for -5 it gives 4 + 1 =
        // 5.
        uint64_t back = static_cast<uint64_t>(-(delta + 1)) + 1;
        Seek(back > pos ? 0 : pos - back);
    } else {
        uint64_t fwd = static_cast<uint64_t>(delta);
        Seek(fwd > std::numeric_limits<uint64_t>::max() - pos ? std::numeric_limits<uint64_t>::max()
                                                              : pos + fwd);
    }
}

MemoryByteSource::MemoryByteSource(const uint8_t* data, size_t size) : data_(data), size_(size) {
    SetWindow(data_, size_, 0, 0);
}

bool MemoryByteSource::Fill(uint64_t pos) {
    if (pos >= size_) return false;
    SetWindow(data_, size_, 0, pos);
    return true;
}

FileByteSource::FileByteSource(const std::string& path) : buffer_(kBufferSize) {
    file_ = std::fopen(path.c_str(), "rb");
}

FileByteSource::~FileByteSource() {
    if (file_) std::fclose(file_);
}

bool FileByteSource::Fill(uint64_t pos) {
    if (!file_ || pos > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return false;
    if (fseeko(file_, static_cast<off_t>(pos), SEEK_SET) != 0) return false;
    // A short read just makes a shorter window; no bytes, at the end or after an error, means no
    // data.
    size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    if (got == 0) return false;
    SetWindow(buffer_.data(), got, pos, pos);
    return true;
}

} // namespace tv
