/*
 * Turns a Bank404 description into the bytes of a bank. Write404 appends in file order: a lead
 * tag, the patch part with its closing tag, then zones and samples between two "Ms10100R" tags.
 * Helpers with "At" in their names overwrite bytes that already exist; the others append.
 */
#include "tests/support/bank404_writer.h"

#include <cstring>

namespace tv::test {

namespace {

// Longer text is cut at size and shorter text is padded with zeros, so a text of exactly size
// bytes ends without a zero.
void PutText(Bytes& out, const std::string& text, size_t size) {
    for (size_t i = 0; i < size; ++i)
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}
// Copies eight bytes whatever the string's length, so the tag needs at least eight characters.
void PutTag(Bytes& out, const char* tag) {
    out.insert(out.end(), tag, tag + 8);
}
void PutFloat(Bytes& out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutU32(out, bits);
}
// Stores the least significant byte first, into bytes that must already exist, because nothing
// here grows the vector.
void PutDoubleAt(Bytes& out, size_t at, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i)
        out[at + i] = static_cast<uint8_t>(bits >> (8 * i));
}
void PutU32At(Bytes& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutZone(Bytes& out, const Bank404Zone& z) {
    for (uint32_t v :
         {z.sampleId, uint32_t{z.keyLo}, uint32_t{z.keyHi}, uint32_t{z.velLo}, uint32_t{z.velHi}})
        PutU32(out, v);
}

} // namespace

Bytes Write404(const Bank404& bank) {
    Bytes out;
    const char* lead = bank.multi ? "Ms10100B" : "Ms10100M";
    PutTag(out, bank.leadTag.empty() ? lead : bank.leadTag.c_str());
    if (bank.multi) {
        const uint32_t timbres = 2;
        for (uint32_t v :
             {1u, static_cast<uint32_t>(bank.patches.size()), 0u, timbres, 0u, 0u, 35u, 0u, 0u})
            PutU32(out, v);
        PutText(out, "Multi", 256);
        PutText(out, "multi patch", 64);
        out.resize(out.size() + 32 * timbres + 4, 0);
        // The names of all patches precede all parameters: two patches give 512 bytes of names,
        // then 280 bytes of floats.
        for (const Bank404Patch& p : bank.patches)
            PutText(out, p.name, 256);
        for (const Bank404Patch& p : bank.patches)
            for (float f : p.params)
                PutFloat(out, f);
        PutTag(out, "Ms10100B");
    } else {
        PutU32(out, 35);
        PutText(out, bank.patches[0].name, 256);
        for (float f : bank.patches[0].params)
            PutFloat(out, f);
        PutTag(out, "Ms10100M");
    }
    PutTag(out, "Ms10100R");
    if (bank.multi) {
        PutU32(out, bank.keyMaps.size());
        PutU32(out, bank.samples.size());
        for (const Bank404KeyMap& m : bank.keyMaps) {
            PutU32(out, m.channel);
            PutU32(out, m.zones.size());
        }
        // Zones start only after every map's channel and zone count, so a reader needs those
        // counts to split the run.
        for (const Bank404KeyMap& m : bank.keyMaps)
            for (const Bank404Zone& z : m.zones)
                PutZone(out, z);
    } else {
        const auto& zones =
            bank.keyMaps.empty() ? std::vector<Bank404Zone>{} : bank.keyMaps[0].zones;
        PutU32(out, zones.size());
        PutU32(out, bank.samples.size());
        for (const Bank404Zone& z : zones)
            PutZone(out, z);
    }
    for (const Bank404Sample& s : bank.samples) {
        const size_t at = out.size();
        // The header is zero-filled first, so offsets not written below stay zero.
        out.resize(at + 360, 0);
        // At most 255 bytes are copied, which keeps the last of the 256 name bytes zero.
        std::memcpy(&out[at], s.name.data(), std::min<size_t>(s.name.size(), 255));
        PutU32At(out, at + 256, s.id);
        // The value count less 2, and less 1 at offset 296: four values give 2 and 3. Fewer than
        // two values would wrap around.
        PutU32At(out, at + 260, static_cast<uint32_t>(s.data.size()) - 2);
        PutU32At(out, at + 264, s.stereo ? 1 : 0);
        out[at + 268] = s.partner & 0xFF;
        out[at + 269] = s.partner >> 8;
        out[at + 280] = s.rootKey;
        out[at + 284] = static_cast<uint8_t>(s.correction);
        out[at + 288] = s.keyTracking & 0xFF;
        PutU32At(out, at + 292, 0xDEADBEEF); // replaced by the reader
        PutU32At(out, at + 296, static_cast<uint32_t>(s.data.size()) - 1);
        out[at + 300] = s.loopMode & 0xFF;
        PutDoubleAt(out, at + 320, s.level);
        PutDoubleAt(out, at + 328, s.pan);
        out[at + 336] = s.rate & 0xFF;
        out[at + 337] = s.rate >> 8;
        PutU32At(out, at + 348, s.loopStart);
        PutU32At(out, at + 352, s.loopEnd);
        for (int16_t v : s.data)
            PutU16(out, static_cast<uint16_t>(v));
    }
    PutTag(out, "Ms10100R");
    return out;
}

} // namespace tv::test
