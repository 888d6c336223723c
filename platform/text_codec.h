// Text conversions: UTF-8 checks, the Windows-1252 code page that MIDI texts and files made on
// Windows use (lossless for all 256 byte values), and case folding for names.
#pragma once
#include <string>
#include <string_view>

namespace tv {

bool IsValidUtf8(std::string_view text);

// Every byte maps to one code point; the five bytes 1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 controls of the same value, so bytes -> UTF-8 -> bytes is exact.
std::string Cp1252ToUtf8(std::string_view bytes);
// Code points 1252 cannot hold, and broken UTF-8 sequences, become "?".
std::string Utf8ToCp1252(std::string_view utf8);

// UTF-16 text (without its byte-order mark) as UTF-8; a broken surrogate becomes U+FFFD and an
// odd last byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// UTF-8 as is; any other byte string taken as Windows-1252. A leading UTF-8 byte-order mark
// is dropped.
std::string DecodeTextFile(std::string_view bytes);

// Lower case for comparisons: ASCII letters and the Latin-1 letters U+00C0..U+00DE.
std::string FoldCase(std::string_view utf8);
// Case-insensitive equality in the sense of FoldCase.
bool SameText(std::string_view a, std::string_view b);

// A line of a text file without the blanks and tabs at its ends and a trailing carriage
// return.
std::string_view TrimLine(std::string_view line);
// Text without blanks and control characters (bytes up to 32) at its ends.
std::string_view TrimControls(std::string_view text);

} // namespace tv
