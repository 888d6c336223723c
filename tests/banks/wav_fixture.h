// WAV files for the bank tests: format, chunks around "fmt " and "data", and the stored data
// size under the test's control.
#pragma once
#include "tests/support/riff_builder.h"

#include <optional>
#include <vector>

namespace tv::test {

struct WavSpec {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    uint32_t fmtSize = 16; // 18 and more add cbSize and zero bytes
    Bytes data;
    std::vector<Bytes> beforeFmt;      // chunks between "WAVE" and "fmt "
    std::vector<Bytes> beforeData;     // chunks between "fmt " and "data"
    std::optional<uint32_t> dataField; // stored "data" size when not the real one

    Bytes Build() const {
        Bytes fmt;
        PutU16(fmt, tag);
        PutU16(fmt, channels);
        PutU32(fmt, rate);
        PutU32(fmt, rate * channels * bits / 8);
        PutU16(fmt, static_cast<uint16_t>(channels * bits / 8));
        PutU16(fmt, bits);
        if (fmtSize >= 18) PutU16(fmt, static_cast<uint16_t>(fmtSize - 18));
        fmt.resize(fmtSize, 0);
        std::vector<Bytes> chunks = beforeFmt;
        chunks.push_back(Chunk("fmt ", fmt));
        chunks.insert(chunks.end(), beforeData.begin(), beforeData.end());
        chunks.push_back(dataField ? RawChunk("data", *dataField, data) : Chunk("data", data));
        return List("WAVE", chunks, true);
    }
};

} // namespace tv::test
