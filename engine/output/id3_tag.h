// ID3v2.3 tags of MP3 files: the tag the MP3 writer puts before the audio, the text encoding
// of its frames and the sync-safe size numbers of the tag header.
#pragma once
#include "engine/output/encoder_tags.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv::engine {

constexpr size_t kId3HeaderSize = 10;

// Whether every character of the text fits ISO-8859-1 (ID3 text encoding 0).
bool FitsLatin1(const std::string& utf8);
// The text in encoding 0 (ISO-8859-1) or, wide, encoding 1 (UTF-16 with byte-order mark),
// followed by the terminator of its encoding when asked.
std::vector<uint8_t> Id3Encode(const std::string& utf8, bool wide, bool terminated);
// A text frame's content: the encoding byte (0 when the text fits ISO-8859-1, else 1), then
// the text without terminator.
std::vector<uint8_t> Id3Text(const std::string& utf8);
// Appends a frame: 4-byte ID, 32-bit big-endian content size, two zero flag bytes, content.
void AppendId3Frame(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body);

// The whole tag: header ("ID3", version 3.0, flags 0, sync-safe size of the frames), then
// TIT2 title, TPE1, TALB, TRCK, TYER year, TCON, TENC "Tonvale2/LAME", TCOP, TSSE
// "Made with Tonvale2", TPUB producer, TSRC ISRC, each only when its text is not empty.
std::vector<uint8_t> BuildId3Tag(const std::string& title, const TXXXTags& tags, int year);

// The tag body size of a 10-byte ID3v2 header (bytes 6..9, 7 bits each).
uint32_t GetTagSize(const uint8_t* header);
// Writes a size below 2^28 as four 7-bit bytes, most significant first.
void PutSyncSafe(uint8_t* p, uint32_t size);
void PutBig32(uint8_t* p, uint32_t v);

} // namespace tv::engine
