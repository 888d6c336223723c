// Test-only RIFF writer: chunks and lists as byte vectors, with the stored size under the
// test's control where a fixture needs a damaged or unusual size.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tv::test {

using Bytes = std::vector<uint8_t>;

void PutU16(Bytes& out, uint16_t v);
void PutU32(Bytes& out, uint32_t v);
void PutId(Bytes& out, const std::string& id); // exactly 4 characters
void Append(Bytes& out, const Bytes& more);

// A chunk: id, size, data and a pad byte when the size is odd.
Bytes Chunk(const std::string& id, const Bytes& data);
// A chunk whose stored size is given (no padding added).
Bytes RawChunk(const std::string& id, uint32_t storedSize, const Bytes& data);
// "LIST" (or "RIFF" when riff) with its type and the joined chunks.
Bytes List(const std::string& type, const std::vector<Bytes>& chunks, bool riff = false);
// A zero-terminated text padded to an even length.
Bytes ZText(const std::string& text);

void WriteFile(const std::string& path, const Bytes& bytes);

} // namespace tv::test
