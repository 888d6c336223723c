// The packed event record of MIDI data inside an arrangement: 12 bytes, little-endian, then
// the payload of texts, chords and SysEx. Bytes 6..7 carry the high 16 bits of a note length
// or payload length (0 in files whose lengths fit 16 bits).
#pragma once
#include <cstddef>
#include <cstdint>

namespace tv::arrmidi {

constexpr size_t kRecordSize = 12;
constexpr size_t kBlockFlush = 4095; // a block is written once the buffer exceeds this
constexpr const char* kSection = "Midi data";
constexpr const char* kTrackSection = "Midi track ";

inline void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}
inline uint32_t Get16(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8);
}
inline uint32_t Get32(const uint8_t* p) {
    return Get16(p) | (Get16(p + 2) << 16);
}

// Meta texts whose payload is the text (types 1..7 but the track name, and the program and
// device names 8 and 9).
inline bool IsPayloadText(uint8_t type) {
    return (type >= 1 && type <= 9 && type != 3);
}

} // namespace tv::arrmidi
