// What the DLS and GigaSampler readers share besides the chunk walk: the entry they keep for
// each wave of the pool, the "fmt " decoding, and the bank INFO texts their INFO chunks name.
#pragma once
#include "banks/sf2_riff.h"

#include <array>
#include <cstdint>
#include <string>

namespace tv {

// One wave of the pool; its data stay in the file.
struct SAMPLE_t {
    int64_t offset = 0; // byte position of the data
    uint32_t bytes = 0;
    uint16_t formatTag = 0;
    uint32_t rate = 0;
    uint16_t chan = 0, bits = 0;
    std::string Name;
    std::array<uint8_t, 36> wsmp{}; // header and first loop
    bool hasWsmp = false;
    std::array<uint8_t, 60> smpl{}; // header and first loop
    bool hasSmpl = false;
    bool compressed = false; // GigaSampler "ewav"

    // The fields of a "fmt " chunk (18 bytes, zero-filled when shorter).
    void SetFormat(const uint8_t (&fmt)[18]);
    // Integer PCM (plain or extensible format tag).
    bool IsPcm() const { return formatTag == 1 || formatTag == 0xFFFE; }
};

// The bank text an INFO chunk id names (ICRD, IPRD, IENG, ICOP, ISFT, ICMT), or null.
std::string* BankInfoText(TSf2Riff& bank, uint32_t id);

} // namespace tv
