// Little-endian numbers and fixed-size texts from the bytes of a file record.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

namespace tv::le {

inline uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t U32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline float F32(const uint8_t* p) {
    const uint32_t bits = U32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
inline double F64(const uint8_t* p) {
    const uint64_t bits = U32(p) | static_cast<uint64_t>(U32(p + 4)) << 32;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// The text of a fixed-size field, up to its first zero byte.
inline std::string FixedText(const uint8_t* p, size_t size) {
    size_t len = 0;
    while (len < size && p[len] != 0)
        ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

} // namespace tv::le
