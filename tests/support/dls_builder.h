// Test-only pieces of DLS and GigaSampler files: the chunks the readers look at, built from
// plain values, to be joined with the RIFF writer (riff_builder.h) into whole or damaged files.
#pragma once
#include "tests/support/riff_builder.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tv::test {

// "wsmp": unity note, fine tune, attenuation (16.16 centibels) and at most one loop.
Bytes Wsmp(uint16_t unity, int16_t fine = 0, int32_t attenuation = 0, bool loop = false,
           uint32_t start = 0, uint32_t length = 0);
// "smpl" with the given loops (start, end).
Bytes Smpl(uint32_t unity, uint32_t fraction,
           const std::vector<std::pair<uint32_t, uint32_t>>& loops);
// "fmt " of 16 bytes.
Bytes Fmt(uint16_t channels, uint16_t bits, uint32_t rate = 22050, uint16_t tag = 1);

// A "wave" list: fmt, data and the optional extra chunks, with the name in an INFO list.
Bytes WaveList(const std::string& name, uint16_t channels, uint16_t bits, const Bytes& data,
               const std::vector<Bytes>& extra = {});
// A list "INFO" of id/text pairs.
Bytes InfoList(const std::vector<std::pair<std::string, std::string>>& texts);

Bytes Insh(uint32_t regions, uint32_t bank, uint32_t program);
// An "ins " list: name, header, the region lists in "lrgn", then the extra chunks.
Bytes InstrumentList(const std::string& name, uint32_t bank, uint32_t program,
                     const std::vector<Bytes>& regions, const std::vector<Bytes>& extra = {});
Bytes Rgnh(uint8_t keyLo, uint8_t keyHi, uint8_t velLo = 0, uint8_t velHi = 127);
Bytes Wlnk(uint32_t waveIndex);

// One DLS connection block.
struct DlsBlock {
    uint16_t source = 0, control = 0, dest = 0, transform = 0;
    int32_t scale = 0;
};
// An "art1" chunk in a "lart" list.
Bytes Lart(const std::vector<DlsBlock>& blocks);

// "RIFF" form "DLS " over the given chunks.
Bytes DlsForm(const std::vector<Bytes>& chunks);
// "vers" of a GigaSampler file: version 3 or 2.
Bytes GigVers(bool version3);

// One GigaSampler dimension definition.
struct GigDim {
    uint8_t kind = 0, bits = 0, zones = 0;
};
// "3lnk": the definitions (5 slots for version 2, 8 for version 3) and one wave index per
// dimension region (the table padded to 32 or 256 entries).
Bytes Lnk3(const std::vector<GigDim>& dims, const std::vector<uint32_t>& waves, bool version3);
// "3ewa" of 148 bytes (version 3) or 140 (version 2) with the given 32-bit words set.
Bytes Ewa3(const std::vector<std::pair<int, uint32_t>>& words, bool version3);
// "3ewg" with the dimension key range.
Bytes Ewg3(uint8_t keyLow, uint8_t keyHigh);
// A region list: header, 3lnk and one "3ewl" (wsmp when given, 3ewa) per dimension region.
Bytes GigRegion(uint8_t keyLo, uint8_t keyHi, const Bytes& lnk, const std::vector<Bytes>& ewls);
// One "3ewl" list.
Bytes Ewl(const Bytes& ewa, const Bytes& wsmp = {});

} // namespace tv::test
