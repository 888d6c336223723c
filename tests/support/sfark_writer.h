// sfArk archives for the tests, written from the format the decoder reads: the header with its
// checksum, then the SoundFont as zlib blocks (of stored deflate blocks) through the decoder's
// bit stream, whose 16-bit words are read high byte first.
#pragma once
#include "tests/support/riff_builder.h"

#include <cstdint>
#include <string>

namespace tv::test {

// The header alone: stored name, flags (1: notes, 2: licence), the original size and file
// checksum the decoder compares with what it wrote.
Bytes SfArkHeader(const std::string& storedName, uint32_t flags = 0, uint32_t originalSize = 0,
                  uint32_t fileCheck = 0);

// A whole archive of a file of at least 100 bytes, in blocks of blockSize bytes: the real
// library decodes it to the same bytes.
Bytes SfArkArchive(const Bytes& file, const std::string& storedName, size_t blockSize = 64 * 1024);

// The bytes of a zlib stream of data in stored (uncompressed) deflate blocks.
Bytes StoredZlib(const Bytes& data);

} // namespace tv::test
