/*
 * Builds a patch in memory from front to back: file header, instrument header, layer header, then
 * a header and the wave data for each sample. Fields are appended in file order and nothing is
 * written back later, so their order and widths are the layout. A resize then fills each header
 * with zeros to its fixed length.
 */
#include "tests/support/gus_builder.h"

#include <cstring>

namespace tv::test {

namespace {

// Writes exactly size bytes: short text is filled up with zeros, long text is cut and gets no
// terminator.
void PutText(Bytes& out, const std::string& text, size_t size) {
    for (size_t i = 0; i < size; ++i)
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

} // namespace

Bytes GusPatch(const std::vector<GusSample>& samples, const std::string& instName, int layers) {
    Bytes out;
    PutText(out, "GF1PATCH110", 12);
    PutText(out, "ID#000002", 10);
    PutText(out, "test patch", 60);
    out.push_back(1);            // instruments (byte 82)
    out.push_back(14);           // voices
    out.push_back(0);            // channels
    PutU16(out, samples.size()); // wave forms
    PutU16(out, 127);            // master volume
    PutU32(out, 0);              // data size
    out.resize(129, 0);

    PutU16(out, 0); // instrument id
    PutText(out, instName, 16);
    PutU32(out, 0);
    out.push_back(static_cast<uint8_t>(layers));
    out.resize(129 + 63, 0);
    if (layers == 0) return out;

    const size_t layerStart = out.size();
    out.push_back(0);
    out.push_back(0);
    PutU32(out, 0);
    out.push_back(static_cast<uint8_t>(samples.size()));
    out.resize(layerStart + 47, 0);

    for (const GusSample& s : samples) {
        const size_t start = out.size();
        PutText(out, s.name, 7);
        out.push_back(0);
        // A storedSize of 0 or more is written as given while the data still follows in full, so
        // the two can disagree.
        PutU32(out, s.storedSize >= 0 ? static_cast<uint32_t>(s.storedSize) : s.data.size());
        PutU32(out, s.loopStart);
        PutU32(out, s.loopEnd);
        PutU16(out, s.rate);
        PutU32(out, s.lowFreq);
        PutU32(out, s.highFreq);
        PutU32(out, s.rootFreq);
        PutU16(out, 512);
        out.push_back(s.balance);
        for (uint8_t r : s.rates)
            out.push_back(r);
        // The fields above end at byte 43 of the sample header; the zeros bring modes to byte 55.
        out.resize(start + 55, 0);
        out.push_back(s.modes);
        out.resize(start + 96, 0);
        Append(out, s.data);
    }
    return out;
}

} // namespace tv::test
