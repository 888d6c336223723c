// Conversion of the engine's float samples (16-bit scale, full scale ±32767) into the frames
// of a file block: 16-bit, 24-bit (3 bytes little-endian) or 32-bit float, left then right.
#pragma once
#include <cstdint>

namespace tv::engine {

// Largest 24-bit value: full scale 32767 × 256, not 8388607.
constexpr int32_t kMax24 = 8388352;

int16_t ToPcm16(float x);
int32_t ToPcm24(float x);
// A sample of a float block (full scale 1.0) as the 24-bit depth has the same sound.
int32_t FloatTo24(float x);

// Each frame i of l and r scaled by gl and gr; float output is divided by 32767 unless raw
// (the raw render keeps the 16-bit scale).
void ConvertBlock16(const float* l, const float* r, uint32_t frames, float gl, float gr,
                    int16_t* out);
void ConvertBlock24(const float* l, const float* r, uint32_t frames, float gl, float gr,
                    uint8_t* out);
void ConvertBlockFloat(const float* l, const float* r, uint32_t frames, float gl, float gr,
                       bool raw, float* out);
// Bytes of one block of frames at a depth (4, 6 or 8 per frame).
uint32_t BlockBytes(int bitDepth, uint32_t frames);

} // namespace tv::engine
