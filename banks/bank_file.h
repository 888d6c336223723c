// The read stream a bank keeps open on its file: 64-bit positions in every build, a
// sequential cursor for the readers and positioned reads that need no shared cursor.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tv {

class TBankFile {
public:
    TBankFile() = default;
    ~TBankFile() { Close(); }
    TBankFile(const TBankFile&) = delete;
    TBankFile& operator=(const TBankFile&) = delete;

    // Opens the file read-only; others may keep reading and writing it.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int64_t Size() const { return size_; }

    int64_t Position() const { return pos_; }
    void Seek(int64_t pos) { pos_ = pos; }
    // Reads at the cursor and moves it; returns the bytes read (short at the end of file).
    size_t Read(void* buffer, size_t count);
    // Reads at pos without touching the cursor.
    size_t ReadAt(int64_t pos, void* buffer, size_t count) const;

private:
    int fd_ = -1;
    int64_t pos_ = 0;
    int64_t size_ = 0;
};

} // namespace tv
