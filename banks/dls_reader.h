// TDLSFile reads a DLS Level 1/2 bank (form "DLS ") into the raw SoundFont 2 records of a read
// and builds the bank from them, so that the rest of the program treats it as a SoundFont.
// Wave data stay in the file: sample positions are byte positions (FileType 3).
#pragma once
#include "banks/dls_wave.h"
#include "banks/riff_walk.h"
#include "banks/sf2_records.h"
#include "banks/sf2_riff.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tv {

// A DLS connection block as stored in the file (12 bytes).
struct connblock_t {
    uint16_t source = 0;
    uint16_t ctrl = 0;
    uint16_t dest = 0;
    uint16_t trans = 0;
    int32_t scale = 0; // 16.16 fixed point
};
using TBlocks = std::vector<connblock_t>;

// Appends the generators a list of connection blocks maps onto (the supported source and
// destination pairs; others are skipped) to gens.
void AddBlock(const TBlocks& blocks, std::vector<sfInstGenList>& gens);
// A DLS sustain level (tenths of a percent) as centibels of attenuation; false when the
// volume envelope's sustain is so high that no generator is written.
bool DlsSustainToCentibels(int amount, bool volumeEnvelope, int16_t& centibels);

class TDLSFile : private TWavePoolWalker {
public:
    // Reads fileName into bank: INFO texts, PHDR and the records of raw; unless the bank is
    // opened only for its preset list, builds the presets (BuildPresets) and empties raw.
    // Sets FileType 3 and SampleFPos 0 on success. Returns 0, -1 (no file stream), -2 (a read
    // failed or a size is refused), -3 (short read) or -4 (missing file, no "RIFF").
    int ReadFile(TSf2Riff& bank, const std::string& fileName, TSf2RawData& raw);

    static constexpr int kMaxRegions = 65535;

private:
    struct intrument_t : TInstHeader {
        int32_t firstSplits = 0; // first region in region
        int32_t numRegions = 0;  // regions read inside this instrument's list
        std::string name;
        TBlocks blocks; // instrument-level articulation
        bool IsDrum() const { return bankHi & 0x8000; }
    };
    struct REGION_t {
        uint32_t sampleIx = 0;
        uint8_t keyLo = 0, keyHi = 0, velLo = 0, velHi = 0;
        int32_t root = -1; // -1: neither the region nor its wave gave one
        int32_t dBgain = 0;
        bool hasloop = false;
        uint32_t loopStart = 0, loopEnd = 0; // frames from the wave start, end exclusive
        bool wsmpDone = false;
        TBlocks blocks; // region-level articulation (drum kits)
    };

    void OnList(uint32_t type) override;
    void OnChunk(uint32_t listType, uint32_t id, uint32_t size) override;
    void ReadInsh(uint32_t size);
    void ReadRgnh(uint32_t size);
    void ReadWlnk(uint32_t size);
    void ReadRegionWsmp(uint32_t size);
    void ReadArticulation(uint32_t size);
    void ReadWaveSmpl(uint32_t size);
    void ReadWaveWsmp(uint32_t size);
    void ReadInfo(uint32_t id, uint32_t size);
    bool ReadWsmp(uint32_t size, std::array<uint8_t, 36>& copy);
    static void TakeWsmp(REGION_t& r, const std::array<uint8_t, 36>& w, bool limitRoot);
    // Bytes per value of a wave whose data can be played: 2 (16-bit PCM), 1 (8-bit PCM,
    // widened on load) or 0 (no data are offered).
    static int PlayableBytes(const SAMPLE_t& s);

    int CreateSHDR(TSf2RawData& raw);
    int CreateIgensImods(TSf2RawData& raw);
    void CreatePresets(TSf2RawData& raw);

    int32_t instrnum = -1;
    int32_t LayerNum = -1;
    std::vector<intrument_t> instruments;
    std::vector<REGION_t> region;
    // Regions by the wave they link to, for the waves' own "wsmp".
    std::unordered_map<uint32_t, std::vector<int32_t>> regionsOfWave;
    std::vector<int32_t> instBag; // first bag of each instrument
};

} // namespace tv
