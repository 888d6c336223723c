#include "core/wave_info.h"

#include "platform/file_util.h"

#include <cstring>
#include <fstream>
#include <limits>

namespace tv {
namespace {

uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

bool ReadBytes(std::istream& in, uint8_t* dst, size_t n) {
    in.read(reinterpret_cast<char*>(dst), static_cast<std::streamsize>(n));
    return static_cast<size_t>(in.gcount()) == n;
}

// A sample of 1..64 bits and a frame of at most what the 16-bit block align can state; the
// product is taken in 64 bits since both factors may be 65535.
bool SaneFrame(const TWaveFormatEx& f) {
    const uint64_t frameBits = uint64_t{f.wBitsPerSample} * f.nChannels;
    return f.wBitsPerSample >= 1 && f.wBitsPerSample <= 64 && frameBits != 0 &&
           (frameBits + 7) / 8 <= UINT16_MAX;
}

} // namespace

bool GetWaveInfo(std::istream& in, TWaveFormatEx& format, uint32_t& dataSize, int32_t& dataOffset) {
    in.seekg(0, std::ios::end);
    const int64_t fileSize = static_cast<int64_t>(in.tellg());
    in.seekg(0, std::ios::beg);
    if (!in || fileSize < 20) return false;

    uint8_t head[20];
    if (!ReadBytes(in, head, sizeof head)) return false;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0 ||
        std::memcmp(head + 12, "fmt ", 4) != 0)
        return false;
    const uint32_t fmtSize = Le32(head + 16);
    if (fmtSize < 16) return false;

    uint8_t fmt[18] = {};
    const size_t take = fmtSize >= 18 ? 18 : 16;
    if (!ReadBytes(in, fmt, take)) return false;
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
        in.clear();
        in.seekg(pos, std::ios::beg);
        uint8_t chunk[8];
        if (!ReadBytes(in, chunk, sizeof chunk)) return false;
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

bool GetWaveInfo(const std::string& fileName, TWaveFormatEx& format, uint32_t& dataSize,
                 int32_t& dataOffset) {
    if (!FileExists(fileName)) return false; // a pipe or device would block or never end
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    return GetWaveInfo(in, format, dataSize, dataOffset);
}

} // namespace tv
