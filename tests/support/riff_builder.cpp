/*
 * Builds RIFF data from the inside out: the number and id writers append to a buffer, RawChunk
 * joins them into a chunk, and Chunk and List call RawChunk with the size they work out. Numbers
 * are stored low byte first.
 */
#include "tests/support/riff_builder.h"

#include <fstream>
#include <stdexcept>

namespace tv::test {

void PutU16(Bytes& out, uint16_t v) {
    out.push_back(v & 0xFF);
    out.push_back(v >> 8);
}

void PutU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back((v >> (8 * i)) & 0xFF);
}

void PutId(Bytes& out, const std::string& id) {
    if (id.size() != 4) throw std::invalid_argument("RIFF id: " + id);
    out.insert(out.end(), id.begin(), id.end());
}

void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

Bytes Chunk(const std::string& id, const Bytes& data) {
    // The pad byte is not counted: 3 bytes of data store size 3 but take up 4.
    Bytes out = RawChunk(id, static_cast<uint32_t>(data.size()), data);
    if (data.size() % 2) out.push_back(0);
    return out;
}

Bytes RawChunk(const std::string& id, uint32_t storedSize, const Bytes& data) {
    Bytes out;
    PutId(out, id);
    PutU32(out, storedSize);
    Append(out, data);
    return out;
}

Bytes List(const std::string& type, const std::vector<Bytes>& chunks, bool riff) {
    Bytes body;
    // The type is part of the body, so a list without chunks stores size 4.
    PutId(body, type);
    for (const Bytes& c : chunks)
        Append(body, c);
    return RawChunk(riff ? "RIFF" : "LIST", static_cast<uint32_t>(body.size()), body);
}

Bytes ZText(const std::string& text) {
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    // "ab" becomes 4 bytes, two of them zero; "abc" needs only its terminator.
    if (out.size() % 2) out.push_back(0);
    return out;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one check covers both.
    if (!out) throw std::runtime_error("cannot write " + path);
}

} // namespace tv::test
