// What the DLS and GigaSampler readers share on top of the chunk walk: the wave pool with
// the entry they keep per wave, and the INFO texts of the bank, its instruments and waves.
#pragma once
#include "banks/riff_walk.h"
#include "banks/sf2_riff.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

// Bank and program of an instrument ("insh"): bank select LSB in bits 0-6 and MSB in bits 8-14
// of bankLo; the top bit of bankHi marks a DLS drum kit.
struct TInstHeader {
    uint16_t bankLo = 0, bankHi = 0, progrm = 0;
};

// The bank text an INFO chunk id names (ICRD, IPRD, IENG, ICOP, ISFT, ICMT), or null.
std::string* BankInfoText(TSf2Riff& bank, uint32_t id);

// A chunk walk that collects the wave pool: every "wave" list is the next wave, whatever order
// its chunks come in.
class TWavePoolWalker : public TRiffWalker {
public:
    static constexpr int kMaxWaves = 65535;

protected:
    static bool IsWaveList(uint32_t type) {
        return type == FourCC("wave") || type == FourCC("WAVE");
    }
    // A "wave" list begins; more waves than a bank can hold set error -2.
    void StartWave();
    // The current wave, or null before the first "wave" list.
    SAMPLE_t* CurrentWave() { return numSample >= 0 ? &samples[numSample] : nullptr; }
    // "fmt " (more than 18 bytes set error -2) and "data" of the current wave.
    void ReadFmt(uint32_t size);
    void ReadData(uint32_t size);
    // The bank and program of an "insh" chunk (any size but 12 sets error -2).
    bool ReadInstHeader(uint32_t size, TInstHeader& header);
    // An INFO chunk: INAM names ownerName (cut to 19 characters; null: the bank when the INFO
    // list is the file's own), the other texts are the bank's when not empty.
    void ReadInfoChunk(uint32_t id, uint32_t size, std::string* ownerName, uint32_t textLimit);

    TSf2Riff* Sf2 = nullptr;
    int32_t numSample = -1;
    std::vector<SAMPLE_t> samples;

private:
    static constexpr uint32_t kNameLimit = 132; // a longer INAM is cut
};

} // namespace tv
