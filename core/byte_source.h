// Byte sources for the file readers: a file read through a 32 KB buffer, or bytes in memory
// (tests, fuzzing). Reads are byte-wise with a fast inline path; positions may move back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tv {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // One byte; false at the end of the data.
    bool ReadByte(uint8_t& b) {
        if (cur_ < end_) {
            b = *cur_++;
            return true;
        }
        return ReadByteSlow(b);
    }
    // Up to n bytes; returns how many were read.
    size_t Read(uint8_t* dst, size_t n);
    uint64_t Position() const { return basePos_ + static_cast<uint64_t>(cur_ - base_); }
    void Seek(uint64_t pos);
    // Moves by delta bytes (negative: back); a move before the start stops at the start.
    void Skip(int64_t delta);

protected:
    // Makes the bytes from pos on readable: sets base_/cur_/end_ and basePos_ so that cur_ is
    // at pos. Returns false when there is nothing at pos.
    virtual bool Fill(uint64_t pos) = 0;
    void SetWindow(const uint8_t* base, size_t size, uint64_t basePos, uint64_t pos);

private:
    bool ReadByteSlow(uint8_t& b);

    const uint8_t* base_ = nullptr;
    const uint8_t* cur_ = nullptr;
    const uint8_t* end_ = nullptr;
    uint64_t basePos_ = 0;
};

// Bytes held by the caller for the lifetime of the source.
class MemoryByteSource : public ByteSource {
public:
    MemoryByteSource(const uint8_t* data, size_t size);
    explicit MemoryByteSource(const std::vector<uint8_t>& bytes)
        : MemoryByteSource(bytes.data(), bytes.size()) {}

protected:
    bool Fill(uint64_t pos) override;

private:
    const uint8_t* data_;
    size_t size_;
};

// A file opened read-only, read through a 32 KB buffer.
class FileByteSource : public ByteSource {
public:
    static constexpr size_t kBufferSize = 0x8000;

    explicit FileByteSource(const std::string& path);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    bool IsOpen() const { return file_ != nullptr; }

protected:
    bool Fill(uint64_t pos) override;

private:
    std::FILE* file_ = nullptr;
    std::vector<uint8_t> buffer_;
};

} // namespace tv
