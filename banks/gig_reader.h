// TGIGAFile reads a GigaSampler bank (".gig": a DLS-style RIFF file with the chunks "3lnk",
// "3ewl", "3ewa", "3ewg" and "ewav") and builds one preset and one instrument per GigaSampler
// instrument, one split per dimension region, with the dimension slots in each split's
// GigaDims. Wave data stay in the file: sample positions are byte positions (FileType 4).
#pragma once
#include "banks/dls_wave.h"
#include "banks/gig_dimensions.h"
#include "banks/riff_walk.h"
#include "banks/sf2_riff.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tv {

class TGIGAFile : private TWavePoolWalker {
public:
    // Reads fileName into bank's presets, instruments and samples; sets FileType 4 and
    // SampleFPos 0 on success. Returns 0, -1 (no file stream, or the walk failed
    // unexpectedly), -2 (a read failed or a size is refused), -3 (short read) or -4 (missing
    // file, no "RIFF").
    int ReadFile(TSf2Riff& bank, const std::string& fileName);

    static constexpr int kMaxInstruments = 65535;

private:
    struct intrument_t : TInstHeader {
        std::string name;
        std::vector<TREGION> regions; // one per dimension region
        // First dimension region and count of each region ("3lnk").
        std::vector<std::pair<size_t, size_t>> groups;
        uint8_t DimensionKeyRange_low = 0, DimensionKeyRange_high = 0;
    };

    void OnList(uint32_t type) override;
    void OnChunk(uint32_t listType, uint32_t id, uint32_t size) override;
    void ReadInsh(uint32_t size);
    void Read3ewg(uint32_t size);
    void ReadRgnh(uint32_t size);
    void Read3lnk(uint32_t size);
    void ReadWsmp(uint32_t listType, uint32_t size);
    void Read3ewa(uint32_t size);
    void ReadInfo(uint32_t id, uint32_t size);
    intrument_t* Current() { return instrnum >= 0 ? &instruments[instrnum] : nullptr; }
    // The dimension region the current "3ewl" list describes, or null.
    TREGION* CurrentDimRegion();

    void CreateAllSamples();
    void CreateInstruments();
    void AddSplit(RInstData& inst, const TREGION& r, bool stereoSlot);

    int32_t instrnum = -1;
    std::vector<intrument_t> instruments;
    TREGION BaseRegion;
    size_t RegionNum = 0; // the dimension region the next "3ewl" describes
    size_t RegionEnd = 0; // end of the current region's dimension regions
    bool version3 = false;
    // Dimension regions by the wave they link to, for the waves' own "wsmp"; rebuilt after
    // every "3lnk".
    std::unordered_map<uint32_t, std::vector<TREGION*>> regionsByWave;
    bool regionsIndexed = false;
};

} // namespace tv
