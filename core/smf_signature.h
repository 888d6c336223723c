// The start of a Standard MIDI File: "MThd", or a RIFF "RMID" file whose data chunk holds one.
#pragma once
#include <cstdint>
#include <string>

namespace tv {

class ByteSource;

enum class SmfSignature : uint8_t {
    Plain,   // "MThd" read
    Riff,    // RIFF "RMID" wrapper read up to and including "MThd"
    BadRiff, // RIFF but not an RMID file with an "MThd" in its "data" chunk
    NotMidi,
};

SmfSignature ReadSmfSignature(ByteSource& source);

// Why the file cannot be opened as a Standard MIDI File ("it is not a MIDI file"), or empty
// when it opens and starts with a MIDI header.
std::string SmfFileProblem(const std::string& path);

// Big-endian numbers; false when the source ends first.
bool ReadBigEndian16(ByteSource& source, uint32_t& value);
bool ReadBigEndian32(ByteSource& source, uint32_t& value);

} // namespace tv
