/*
 * Identifies a MIDI file by reading its first bytes in sequence, so the order of the reads
 * matters. For both accepted forms the signature reader stops just behind "MThd". The file check
 * relies on that position to read the header length next.
 */
#include "core/smf_signature.h"

#include "core/byte_source.h"

#include <cerrno>
#include <cstring>

namespace tv {
namespace {

bool ReadTag(ByteSource& source, const char* tag) {
    uint8_t b[4];
    return source.Read(b, 4) == 4 && std::memcmp(b, tag, 4) == 0;
}

bool ReadBigEndian(ByteSource& source, int bytes, uint32_t& value) {
    uint8_t b[4];
    if (source.Read(b, static_cast<size_t>(bytes)) != static_cast<size_t>(bytes)) return false;
    // Reached only after a full read, so a short source leaves value unchanged. The bytes 00 00 01
    // E0 give 480.
    value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | b[i];
    return true;
}

} // namespace

bool ReadBigEndian16(ByteSource& source, uint32_t& value) {
    return ReadBigEndian(source, 2, value);
}

bool ReadBigEndian32(ByteSource& source, uint32_t& value) {
    return ReadBigEndian(source, 4, value);
}

SmfSignature ReadSmfSignature(ByteSource& source) {
    uint8_t id[4];
    if (source.Read(id, 4) != 4) return SmfSignature::NotMidi;
    if (std::memcmp(id, "MThd", 4) == 0) return SmfSignature::Plain;
    if (std::memcmp(id, "RIFF", 4) != 0) return SmfSignature::NotMidi;
    uint32_t size;
    // Both sizes are read only to step over them; the second read overwrites the first.
    if (!ReadBigEndian32(source, size) || !ReadTag(source, "RMID") || !ReadTag(source, "data") ||
        !ReadBigEndian32(source, size) || !ReadTag(source, "MThd"))
        return SmfSignature::BadRiff;
    return SmfSignature::Riff;
}

std::string SmfFileProblem(const std::string& path) {
    // Cleared so that an error left by an earlier call is not reported for this file.
    errno = 0;
    FileByteSource source(path);
    if (!source.IsOpen())
        return std::string("it cannot be read (") + std::strerror(errno ? errno : EIO) + ")";
    switch (ReadSmfSignature(source)) {
    case SmfSignature::BadRiff:
        return "it is a RIFF file without MIDI data";
    case SmfSignature::NotMidi:
        return "it is not a MIDI file";
    default:
        break;
    }
    uint32_t headerLength = 0;
    if (!ReadBigEndian32(source, headerLength) || headerLength != 6)
        return "its MIDI header is damaged";
    return {};
}

} // namespace tv
