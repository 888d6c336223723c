// The field forms of a snapshot file: little-endian numbers, Text8 and Text16 (a 16-bit count
// n, then n bytes or UTF-16 units holding the text and a zero; the empty text is the count 1
// alone) and Count (a 16-bit count and two zero bytes). The reader checks every length against
// the bytes left.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

class TSnapOut {
public:
    void U8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void U64(uint64_t v);
    void Raw(std::string_view b) { bytes_.append(b); }
    void Count(uint16_t n) {
        U16(n);
        U16(0);
    }
    // Text8 of the bytes up to the first zero.
    void WriteAnsi(std::string_view text);
    // Text16 of UTF-8 text.
    void WriteString(std::string_view utf8);
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// A read past the end of the snapshot bytes.
struct TSnapShort {};

class TSnapIn {
public:
    explicit TSnapIn(std::string_view bytes) : bytes_(bytes) {}
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    uint64_t U64();
    void Skip(size_t n);
    size_t Left() const { return bytes_.size() - pos_; }
    // Text8 and Text16 (as UTF-8); at most 5,000 characters are kept.
    std::string ReadAnsi();
    std::string ReadString();

private:
    const uint8_t* Take(size_t n);
    std::string_view bytes_;
    size_t pos_ = 0;
};

// UTF-16 units to UTF-8 and back; unpaired surrogates and broken sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

} // namespace tv
