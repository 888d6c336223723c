// The header of an sfArk archive, read by us before any decoder sees the file. The library
// names the notes and licence files it writes after the file name stored in the header, so an
// archive whose stored name could reach outside the decoding folder is refused here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tv {

// The fixed part of the header (the stored name follows it), where its signature lies, and how
// far into the file a header may start (self-extracting archives carry code before it).
inline constexpr std::size_t kSfArkFixedHeader = 42;
inline constexpr std::size_t kSfArkSignatureAt = 26;
inline constexpr std::size_t kSfArkNameField = 256;
inline constexpr std::size_t kSfArkSearchExtent = 128 * 1024;
inline constexpr std::uint8_t kSfArkFirstV2Method = 3;

struct TSfArkHeader {
    std::uint32_t Flags = 0; // bit 0: notes file, bit 1: licence file
    std::uint32_t OriginalSize = 0;
    std::uint8_t CompMethod = 0;
    std::string FileName;   // the stored name, as the library will use it
    std::size_t Offset = 0; // where the header starts in the file
};

enum class SfArkHeaderStatus { Ok, Damaged, Unsafe };

// Finds the header the way the library does (at 0, then backwards from the search extent;
// bytes past the end count as zero) and checks its stored name. Damaged when no header with a
// matching checksum is there.
SfArkHeaderStatus ReadSfArkHeader(std::span<const std::uint8_t> bytes, TSfArkHeader& header);
// The same on the start of a file; Damaged for a file that cannot be read or is no regular file.
SfArkHeaderStatus ReadSfArkHeader(const std::string& path, TSfArkHeader& header);

// A stored name that stays a plain name inside the decoding folder: no path separator, no
// "..", no drive and no control character.
bool SfArkNameSafe(std::string_view name);

// zlib's Adler-32 of bytes, continued from adler (the archive's checksums start at 0).
std::uint32_t SfArkAdler32(std::uint32_t adler, std::span<const std::uint8_t> bytes);

} // namespace tv
