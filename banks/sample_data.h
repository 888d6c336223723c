// Where a sample's wave data lie and how their values become 16-bit: the conversions used by
// TSf2Riff::GetRSampleDataWav (defined in sample_data.cpp) and by the WAV-file bank.
#pragma once
#include "banks/sf2_riff.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tv {

// How the values of a sample lie in a file.
struct TWaveLayout {
    uint32_t Frames = 0;     // frames to read
    uint8_t ValueBytes = 2;  // bytes per channel value: 1, 2, 3 or 4
    uint8_t Channels = 1;    // values per frame in the file
    bool AllChannels = true; // every value of a frame, or only the first
    bool Float = false;      // 4-byte values are IEEE float, else integers

    size_t FrameBytes() const { return size_t{ValueBytes} * Channels; }
    // Bytes that must be read: the last frame only as far as its values are used.
    uint64_t BytesNeeded() const;
    size_t ValueCount() const { return size_t{Frames} * (AllChannels ? Channels : 1); }
};

// Whether the sample's data lie in the file its own record names (banks of SoundFont 2,
// sfArk, group and SFZ type) rather than in the bank's file.
bool UsesOtherFileRecord(const TSf2Riff& bank, const RSampleData& sample);

// The file, position and layout of a sample's data; false when it has none to read (ROM
// samples, data marked offline, a record with an impossible value size).
struct TWaveSource {
    std::string FileName;
    int64_t Position = 0;
    TWaveLayout Layout;
};
bool FindWaveSource(const TSf2Riff& bank, const RSampleData& sample, TWaveSource& source);

// Number of 16-bit values GetRSampleDataWav produces for the sample; 0 when it has none.
size_t WaveValueCount(const TSf2Riff& bank, const RSampleData& sample);

// Conversions to 16 bits.
inline int16_t Wave8To16(uint8_t b) {
    return static_cast<int16_t>((b - 128) * 256);
}
// The upper 16 bits of a signed 24-bit little-endian value.
inline int16_t Wave24To16(const uint8_t* p) {
    return static_cast<int16_t>(p[1] | (p[2] << 8));
}
int16_t Wave32To16(int32_t v); // v / 65535, clamped
int16_t FloatTo16(float x);    // clamped to -1..1 (NaN as 1), rounded x * 32767

// Converts layout.ValueCount() values from bytes (layout.BytesNeeded() of them) into out.
void DecodeWave(const uint8_t* bytes, const TWaveLayout& layout, int16_t* out);

} // namespace tv
