#include "tests/support/sfark_writer.h"

#include "banks/sfark_decoder/sfark_header.h"

#include <algorithm>

namespace tv::test {

namespace {

void Put32(Bytes& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

Bytes StoredZlib(const Bytes& data) {
    Bytes out{0x78, 0x01};
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(data.size() - at, 65535);
        const bool last = at + n == data.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(~n));
        out.push_back(static_cast<uint8_t>(~n >> 8));
        out.insert(out.end(), data.begin() + static_cast<long>(at),
                   data.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < data.size());
    // zlib's Adler-32 starts at 1 and is stored high byte first.
    const uint32_t adler = SfArkAdler32(1, data);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(adler >> shift));
    return out;
}

Bytes SfArkHeader(const std::string& storedName, uint32_t flags, uint32_t originalSize,
                  uint32_t fileCheck) {
    Bytes h(kSfArkFixedHeader, 0);
    Put32(h, 0, flags);
    Put32(h, 4, originalSize);
    Put32(h, 12, fileCheck);
    h[20] = 20; // needs version 2.0
    std::copy_n(" 2.10sfArk", 10, h.begin() + 21);
    h[31] = 5;                  // "Fast": no audio blocks follow, so any V2 method reads the same
    Put32(h, 34, originalSize); // audio starts (and ends) at the end: all of it is non-audio
    Put32(h, 38, originalSize);
    h.insert(h.end(), storedName.begin(), storedName.end());
    h.push_back(0);
    Put32(h, 16, SfArkAdler32(0, h));
    return h;
}

Bytes SfArkArchive(const Bytes& file, const std::string& storedName, size_t blockSize) {
    // Each block: its length in four bytes (low first), then its zlib bytes; all read byte by
    // byte from the bit stream.
    Bytes stream;
    for (size_t at = 0; at < file.size(); at += blockSize) {
        const Bytes block(file.begin() + static_cast<long>(at),
                          file.begin() + static_cast<long>(std::min(file.size(), at + blockSize)));
        const Bytes z = StoredZlib(block);
        for (int i = 0; i < 4; ++i)
            stream.push_back(static_cast<uint8_t>(z.size() >> (8 * i)));
        stream.insert(stream.end(), z.begin(), z.end());
    }
    if (stream.size() % 2) stream.push_back(0);
    // The decoder reads 16-bit words stored low byte first and takes their bits high first.
    for (size_t i = 0; i < stream.size(); i += 2)
        std::swap(stream[i], stream[i + 1]);
    Bytes archive =
        SfArkHeader(storedName, 0, static_cast<uint32_t>(file.size()), SfArkAdler32(0, file));
    archive.insert(archive.end(), stream.begin(), stream.end());
    return archive;
}

} // namespace tv::test
