// A whole file mapped into memory: an audio track's samples are read by the render as one
// block without loading the file.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace tv {

enum TAccessMode { amRead, amReadWrite };
enum TCreationDistribution {
    cdCreateNew,
    cdCreateAlways,
    cdOpenExisting,
    cdOpenAlways,
    cdTruncateExisting
};
// Kept for callers; files are not locked against other processes here.
enum TShareMode { smNone, smRead, smWrite, smReadWrite };

class EMemoryMappedFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TMemoryMappedFile {
public:
    TMemoryMappedFile() = default;
    ~TMemoryMappedFile();
    TMemoryMappedFile(const TMemoryMappedFile&) = delete;
    TMemoryMappedFile& operator=(const TMemoryMappedFile&) = delete;

    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    // Writes the mapped bytes back to the file.
    void Flush();

    TAccessMode AccessMode() const { return accessMode_; }
    void SetAccessMode(TAccessMode mode) { accessMode_ = mode; }
    TCreationDistribution CreationDistribution() const { return creation_; }
    void SetCreationDistribution(TCreationDistribution c) { creation_ = c; }
    TShareMode ShareMode() const { return shareMode_; }
    void SetShareMode(TShareMode mode) { shareMode_ = mode; }
    bool Active() const { return active_; }
    // Maps the file (true) or unmaps it (false); the file stays open until the next open.
    void SetActive(bool active);
    const std::string& FileName() const { return fileName_; }
    // Ignored while active. Opens the file to measure it (except cdCreateNew) and closes it.
    void SetFileName(const std::string& name);
    uint32_t Size() const { return size_; }
    void* FileData() const { return data_; }

private:
    void OpenFile();
    void CloseHandle();
    void Fail(const std::string& what, int error);

    TAccessMode accessMode_ = amReadWrite;
    TCreationDistribution creation_ = cdOpenAlways;
    TShareMode shareMode_ = smRead;
    bool active_ = false;
    void* data_ = nullptr;
    std::string fileName_;
    uint32_t size_ = 0;
    uint32_t highWord_ = 0;
    int fd_ = -1;
};

} // namespace tv
