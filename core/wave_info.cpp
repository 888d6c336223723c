#include "core/wave_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace tv {
namespace {

uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// A sample of 1..64 bits and a frame of at most what the 16-bit block align can state; the
// product is taken in 64 bits since both factors may be 65535.
bool SaneFrame(const TWaveFormatEx& f) {
    const uint64_t frameBits = uint64_t{f.wBitsPerSample} * f.nChannels;
    return f.wBitsPerSample >= 1 && f.wBitsPerSample <= 64 && frameBits != 0 &&
           (frameBits + 7) / 8 <= UINT16_MAX;
}

// Reads n bytes at pos of the file; false when they are not all there.
using ReadAt = std::function<bool(int64_t pos, uint8_t* dst, size_t n)>;

bool ParseWave(const ReadAt& read, int64_t fileSize, TWaveFormatEx& format, uint32_t& dataSize,
               int32_t& dataOffset) {
    if (fileSize < 20) return false;
    uint8_t head[20];
    if (!read(0, head, sizeof head)) return false;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0 ||
        std::memcmp(head + 12, "fmt ", 4) != 0)
        return false;
    const uint32_t fmtSize = Le32(head + 16);
    if (fmtSize < 16) return false;

    uint8_t fmt[18] = {};
    const size_t take = fmtSize >= 18 ? 18 : 16;
    if (!read(20, fmt, take)) return false;
    format = TWaveFormatEx{};
    format.wFormatTag = Le16(fmt);
    format.nChannels = Le16(fmt + 2);
    format.nSamplesPerSec = Le32(fmt + 4);
    format.nAvgBytesPerSec = Le32(fmt + 8);
    format.nBlockAlign = Le16(fmt + 12);
    format.wBitsPerSample = Le16(fmt + 14);
    format.cbSize = take == 18 ? Le16(fmt + 16) : 0;
    if (format.wBitsPerSample == 32 && format.wFormatTag != kWaveFormatIeeeFloat) return false;

    // Chunks after "fmt " (padded to an even size) up to "data".
    int64_t pos = 20 + static_cast<int64_t>(fmtSize) + (fmtSize & 1);
    while (pos + 8 <= fileSize) {
        uint8_t chunk[8];
        if (!read(pos, chunk, sizeof chunk)) return false;
        const uint32_t size = Le32(chunk + 4);
        pos += 8;
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (pos > std::numeric_limits<int32_t>::max()) return false;
            const int64_t left = fileSize - pos;
            dataSize = size == 0 || size > left
                           ? static_cast<uint32_t>(std::min<int64_t>(left, UINT32_MAX))
                           : size;
            dataOffset = static_cast<int32_t>(pos);
            return SaneFrame(format);
        }
        pos += static_cast<int64_t>(size) + (size & 1);
    }
    return false;
}

} // namespace

bool GetWaveInfo(std::istream& in, TWaveFormatEx& format, uint32_t& dataSize, int32_t& dataOffset) {
    in.seekg(0, std::ios::end);
    const int64_t fileSize = static_cast<int64_t>(in.tellg());
    if (!in) return false;
    const ReadAt read = [&in](int64_t pos, uint8_t* dst, size_t n) {
        in.clear();
        in.seekg(pos, std::ios::beg);
        in.read(reinterpret_cast<char*>(dst), static_cast<std::streamsize>(n));
        return static_cast<size_t>(in.gcount()) == n;
    };
    return ParseWave(read, fileSize, format, dataSize, dataOffset);
}

bool GetWaveInfo(const std::string& fileName, TWaveFormatEx& format, uint32_t& dataSize,
                 int32_t& dataOffset) {
    // Non-blocking: a pipe or device is refused at once instead of waited for.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // The header usually lies in the first few kilobytes: one read serves it.
        std::vector<uint8_t> start(4096);
        const ssize_t got = ::pread(fd, start.data(), start.size(), 0);
        start.resize(got > 0 ? static_cast<size_t>(got) : 0);
        const ReadAt read = [&](int64_t pos, uint8_t* dst, size_t n) {
            if (pos >= 0 && static_cast<uint64_t>(pos) + n <= start.size()) {
                std::memcpy(dst, start.data() + pos, n);
                return true;
            }
            return ::pread(fd, dst, n, pos) == static_cast<ssize_t>(n);
        };
        ok = ParseWave(read, info.st_size, format, dataSize, dataOffset);
    }
    ::close(fd);
    return ok;
}

} // namespace tv
