// Small byte streams for the plug-in program and bank files: a growing memory buffer and a
// read-only file. Reads never go past the end; a short read returns what there was.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tv {

class TByteStream {
public:
    virtual ~TByteStream() = default;
    // Bytes read into buffer: fewer than count at the end of the stream.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    // False when the stream cannot take the bytes.
    virtual bool Write(const void* data, std::size_t count) = 0;
    virtual std::uint64_t Size() const = 0;
    virtual std::uint64_t Position() const = 0;
    // A position past the end is taken as the end.
    virtual void Seek(std::uint64_t position) = 0;
};

class TMemoryStream : public TByteStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::size_t Read(void* buffer, std::size_t count) override;
    // Writes at the position, growing the buffer as needed.
    bool Write(const void* data, std::size_t count) override;
    std::uint64_t Size() const override { return bytes_.size(); }
    std::uint64_t Position() const override { return position_; }
    void Seek(std::uint64_t position) override;

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// A file opened for reading.
class TFileStream : public TByteStream {
public:
    TFileStream() = default;
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // False when the file is missing, not a regular file or cannot be read.
    bool Open(const std::string& path);

    std::size_t Read(void* buffer, std::size_t count) override;
    bool Write(const void*, std::size_t) override { return false; }
    std::uint64_t Size() const override { return size_; }
    std::uint64_t Position() const override { return position_; }
    void Seek(std::uint64_t position) override;

private:
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
};

} // namespace tv
