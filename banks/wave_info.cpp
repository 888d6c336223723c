/*
 * Reads the format of a WAV file and finds where its wave data lie, without loading them. The
 * fixed header and the format chunk are read first, then the chunks after them are skipped one by
 * one until "data" turns up.
 */
#include "banks/wave_info.h"

#include "banks/bank_file.h"
#include "banks/le_bytes.h"

#include <cstring>

namespace tv {

using le::U16;
using le::U32;

bool GetWaveInfo(const std::string& FileName, TWaveFormatEx& Format, uint32_t& DataSize,
                 int64_t& DataOffset) {
    TBankFile f;
    if (!f.Open(FileName)) return false;
    // Covers the 12-byte RIFF header and the 8-byte header of the format chunk, which must
    // therefore be the first chunk.
    uint8_t head[20];
    if (f.Read(head, sizeof head) != sizeof head) return false;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVEfmt ", 8) != 0)
        return false;
    const uint32_t fmtSize = U32(head + 16);
    if (fmtSize < 16) return false;
    uint8_t fmt[18] = {};
    if (f.Read(fmt, fmtSize == 16 ? 16 : 18) < 16) return false;
    Format.wFormatTag = U16(fmt);
    Format.nChannels = U16(fmt + 2);
    Format.nSamplesPerSec = U32(fmt + 4);
    Format.nAvgBytesPerSec = U32(fmt + 8);
    Format.nBlockAlign = U16(fmt + 12);
    Format.wBitsPerSample = U16(fmt + 14);
    Format.cbSize = 0;
    // The format body starts at 20, so a 16-byte one puts the next chunk at 36 and a 40-byte one
    // at 60.
    f.Seek(20 + static_cast<int64_t>(fmtSize) + (fmtSize & 1));
    // Values of 32 bits pass only as float, tag 3.
    if (Format.wBitsPerSample == 32 && Format.wFormatTag != 3) return false;

    uint8_t id[4];
    while (f.Read(id, 4) == 4) {
        if (std::memcmp(id, "data", 4) == 0) {
            uint8_t size[4];
            if (f.Read(size, 4) != 4) return false;
            DataSize = U32(size);
            DataOffset = f.Position();
            const int64_t left = f.Size() - DataOffset;
            if (DataSize == 0 || DataSize > left) DataSize = static_cast<uint32_t>(left);
            // The outputs are already filled when zero bits or channels make this false.
            return Format.wBitsPerSample * Format.nChannels != 0;
        }
        // Every other chunk is skipped by its size.
        uint8_t size[4];
        if (f.Read(size, 4) != 4) return false;
        const uint32_t n = U32(size);
        f.Seek(f.Position() + n + (n & 1));
    }
    return false;
}

} // namespace tv
