/*
 * Builds pieces of DLS and GigaSampler files from the inside out. The leaf functions lay out their
 * fields in a byte vector in file order and wrap it with Chunk; the list functions join finished
 * pieces with List. Results are plain bytes that nest, up to DlsForm, and nothing is kept between
 * calls.
 */
#include "tests/support/dls_builder.h"

namespace tv::test {

Bytes Wsmp(uint16_t unity, int16_t fine, int32_t attenuation, bool loop, uint32_t start,
           uint32_t length) {
    Bytes d;
    // The size of the fixed part, this field included: 4+2+2+4+4+4 = 20. A loop adds a record of
    // 16 bytes that starts with its own size, so the payload is 20 or 36 bytes.
    PutU32(d, 20);
    PutU16(d, unity);
    PutU16(d, static_cast<uint16_t>(fine));
    PutU32(d, static_cast<uint32_t>(attenuation));
    PutU32(d, 0);
    PutU32(d, loop ? 1 : 0);
    if (loop) {
        PutU32(d, 16);
        PutU32(d, 0);
        PutU32(d, start);
        PutU32(d, length);
    }
    return Chunk("wsmp", d);
}

Bytes Smpl(uint32_t unity, uint32_t fraction,
           const std::vector<std::pair<uint32_t, uint32_t>>& loops) {
    Bytes d;
    // The third word is the sample period in nanoseconds, 1000000000 / 22050 = 45351, which
    // matches the default rate of Fmt and does not follow another one.
    for (uint32_t v : {0u, 0u, 45351u, unity, fraction, 0u, 0u})
        PutU32(d, v);
    PutU32(d, static_cast<uint32_t>(loops.size()));
    PutU32(d, 0);
    // Each loop takes 24 bytes and stores an end position, where Wsmp stores a length.
    for (const auto& [start, end] : loops)
        for (uint32_t v : {0u, 0u, start, end, 0u, 0u})
            PutU32(d, v);
    return Chunk("smpl", d);
}

Bytes Fmt(uint16_t channels, uint16_t bits, uint32_t rate, uint16_t tag) {
    Bytes d;
    PutU16(d, tag);
    PutU16(d, channels);
    PutU32(d, rate);
    // Bytes per second, then bytes per frame: 16-bit stereo at 22050 gives 88200 and 4.
    PutU32(d, rate * channels * bits / 8);
    PutU16(d, static_cast<uint16_t>(channels * bits / 8));
    PutU16(d, bits);
    return Chunk("fmt ", d);
}

Bytes WaveList(const std::string& name, uint16_t channels, uint16_t bits, const Bytes& data,
               const std::vector<Bytes>& extra) {
    std::vector<Bytes> chunks = {InfoList({{"INAM", name}}), Fmt(channels, bits),
                                 Chunk("data", data)};
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    return List("wave", chunks);
}

Bytes InfoList(const std::vector<std::pair<std::string, std::string>>& texts) {
    std::vector<Bytes> chunks;
    for (const auto& [id, text] : texts)
        chunks.push_back(Chunk(id, ZText(text)));
    return List("INFO", chunks);
}

Bytes Insh(uint32_t regions, uint32_t bank, uint32_t program) {
    Bytes d;
    PutU32(d, regions);
    PutU32(d, bank);
    PutU32(d, program);
    return Chunk("insh", d);
}

Bytes InstrumentList(const std::string& name, uint32_t bank, uint32_t program,
                     const std::vector<Bytes>& regions, const std::vector<Bytes>& extra) {
    // The header's region count is taken from the list itself, so the two agree.
    std::vector<Bytes> chunks = {InfoList({{"INAM", name}}),
                                 Insh(static_cast<uint32_t>(regions.size()), bank, program),
                                 List("lrgn", regions)};
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    return List("ins ", chunks);
}

Bytes Rgnh(uint8_t keyLo, uint8_t keyHi, uint8_t velLo, uint8_t velHi) {
    Bytes d;
    for (uint16_t v : {keyLo, keyHi, velLo, velHi})
        PutU16(d, v);
    PutU16(d, 0);
    PutU16(d, 0);
    return Chunk("rgnh", d);
}

Bytes Wlnk(uint32_t waveIndex) {
    Bytes d;
    PutU16(d, 0);
    PutU16(d, 0);
    PutU32(d, 1);
    PutU32(d, waveIndex);
    return Chunk("wlnk", d);
}

Bytes Lart(const std::vector<DlsBlock>& blocks) {
    Bytes d;
    // The 8 covers this field and the block count; each block then adds 12 bytes.
    PutU32(d, 8);
    PutU32(d, static_cast<uint32_t>(blocks.size()));
    for (const DlsBlock& b : blocks) {
        PutU16(d, b.source);
        PutU16(d, b.control);
        PutU16(d, b.dest);
        PutU16(d, b.transform);
        PutU32(d, static_cast<uint32_t>(b.scale));
    }
    return List("lart", {Chunk("art1", d)});
}

Bytes DlsForm(const std::vector<Bytes>& chunks) {
    return List("DLS ", chunks, true);
}

Bytes GigVers(bool version3) {
    Bytes d;
    // The low half of a 32-bit version word comes first, so version 3 reads as 3 << 16.
    PutU16(d, 0);
    PutU16(d, version3 ? 3 : 2);
    PutU32(d, 0);
    return Chunk("vers", d);
}

Bytes Lnk3(const std::vector<GigDim>& dims, const std::vector<uint32_t>& waves, bool version3) {
    // Payload sizes follow from these: 4 + 5*8 + 32*4 = 172 bytes for version 2, and 4 + 8*8 +
    // 256*4 = 1092 for version 3. Definitions beyond the slots are dropped, and missing ones are
    // written as zeros.
    const size_t slots = version3 ? 8 : 5, table = version3 ? 256 : 32;
    Bytes d;
    PutU32(d, static_cast<uint32_t>(waves.size()));
    for (size_t s = 0; s < slots; ++s) {
        const GigDim dim = s < dims.size() ? dims[s] : GigDim{};
        for (uint8_t b : {dim.kind, dim.bits, uint8_t{0}, uint8_t{0}, dim.zones, uint8_t{0},
                          uint8_t{0}, uint8_t{0}})
            d.push_back(b);
    }
    for (size_t i = 0; i < table; ++i)
        PutU32(d, i < waves.size() ? waves[i] : 0xFFFFFFFFu);
    return Chunk("3lnk", d);
}

Bytes Ewa3(const std::vector<std::pair<int, uint32_t>>& words, bool version3) {
    std::vector<uint32_t> w(version3 ? 37 : 35, 0);
    w[9] = 1000u << 16; // sustain 100 %
    // The number is a word index, so word 9 lies at byte 36, and an entry for it replaces the
    // default sustain. An index outside the chunk, such as 35 in version 2, makes at() throw.
    for (const auto& [n, v] : words)
        w.at(n) = v;
    Bytes d;
    for (uint32_t v : w)
        PutU32(d, v);
    return Chunk("3ewa", d);
}

Bytes Ewg3(uint8_t keyLow, uint8_t keyHigh) {
    Bytes d(12, 0);
    // The low key sits one bit up, leaving bit 0 clear: key 60 is stored as 120. The high key is
    // stored unshifted.
    d[10] = static_cast<uint8_t>(keyLow << 1);
    d[11] = keyHigh;
    return Chunk("3ewg", d);
}

Bytes Ewl(const Bytes& ewa, const Bytes& wsmp) {
    std::vector<Bytes> chunks;
    if (!wsmp.empty()) chunks.push_back(wsmp);
    chunks.push_back(ewa);
    return List("3ewl", chunks);
}

Bytes GigRegion(uint8_t keyLo, uint8_t keyHi, const Bytes& lnk, const std::vector<Bytes>& ewls) {
    return List("rgn ", {Rgnh(keyLo, keyHi), lnk, List("3prg", ewls)});
}

} // namespace tv::test
