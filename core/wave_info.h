// The header of a RIFF WAVE file: the sample format and where the samples are (audio tracks).
#pragma once
#include <cstdint>
#include <istream>
#include <string>

namespace tv {

// The format block of a WAVE file, field for field.
struct TWaveFormatEx {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
};

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatIeeeFloat = 3;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;

// "RIFF", size, "WAVE", then "fmt " (at least 16 bytes); the chunks after it are walked by
// their sizes up to "data". DataSize is cut to the bytes the file holds; DataOffset is the
// first sample byte. False for anything else, for 32-bit integer samples and for a format
// without bits or channels, with more than 64 bits a sample or a frame over 65535 bytes.
bool GetWaveInfo(const std::string& fileName, TWaveFormatEx& format, uint32_t& dataSize,
                 int32_t& dataOffset);
bool GetWaveInfo(std::istream& in, TWaveFormatEx& format, uint32_t& dataSize, int32_t& dataOffset);

} // namespace tv
