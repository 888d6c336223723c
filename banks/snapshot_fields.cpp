/*
 * Turns the fields of a snapshot into bytes and back. TSnapOut appends to one string and builds
 * wider numbers from narrower ones, low part first. TSnapIn moves a position over bytes it does
 * not own, which must outlive it, and each of its reads ends in Take, which throws TSnapShort when
 * too little is left. The bytes carry no field names or types, so a reader must ask for the same
 * fields in the same order as they were written. Text16 passes through the two UTF converters at
 * the end.
 */
#include "banks/snapshot_fields.h"

#include <algorithm>

namespace tv {

namespace {

// Limits the text handed back, not the bytes consumed: the position still moves past the whole
// field.
constexpr size_t kMaxKept = 5000;

// Expects a valid code point, which Utf16ToUtf8 ensures by replacing lone surrogates first. U+20AC
// becomes E2 82 AC.
void PutUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

void TSnapOut::U16(uint16_t v) {
    U8(static_cast<uint8_t>(v & 0xFF));
    U8(static_cast<uint8_t>(v >> 8));
}

void TSnapOut::U32(uint32_t v) {
    U16(static_cast<uint16_t>(v & 0xFFFF));
    U16(static_cast<uint16_t>(v >> 16));
}

void TSnapOut::U64(uint64_t v) {
    U32(static_cast<uint32_t>(v & 0xFFFFFFFFu));
    U32(static_cast<uint32_t>(v >> 32));
}

void TSnapOut::WriteAnsi(std::string_view text) {
    // With the closing zero 65534 becomes 65535, the largest count 16 bits can hold. Without a
    // zero in the text, find gives npos and the limit decides.
    text = text.substr(0, std::min(text.find('\0'), size_t{65534}));
    U16(static_cast<uint16_t>(text.size() + 1));
    if (text.empty()) return;
    Raw(text);
    U8(0);
}

void TSnapOut::WriteString(std::string_view utf8) {
    std::u16string units = Utf8ToUtf16(utf8);
    // Cut after the conversion, because the count is in UTF-16 units and not in UTF-8 bytes.
    units = units.substr(0, std::min(units.find(u'\0'), size_t{65534}));
    U16(static_cast<uint16_t>(units.size() + 1));
    if (units.empty()) return;
    for (char16_t u : units)
        U16(u);
    U16(0);
}

// Comparing with Left() avoids a sum that could overflow, and a failed read leaves the position
// where it was.
const uint8_t* TSnapIn::Take(size_t n) {
    if (n > Left()) throw TSnapShort{};
    const auto* p = reinterpret_cast<const uint8_t*>(bytes_.data() + pos_);
    pos_ += n;
    return p;
}

uint8_t TSnapIn::U8() {
    return *Take(1);
}

uint16_t TSnapIn::U16() {
    const uint8_t* p = Take(2);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t TSnapIn::U32() {
    // A statement of its own: within one expression the order of the two U16 calls would not be
    // fixed, and the halves could swap.
    const uint32_t lo = U16();
    return lo | (static_cast<uint32_t>(U16()) << 16);
}

uint64_t TSnapIn::U64() {
    const uint64_t lo = U32();
    return lo | (static_cast<uint64_t>(U32()) << 32);
}

void TSnapIn::Skip(size_t n) {
    Take(n);
}

std::string TSnapIn::ReadAnsi() {
    const uint16_t n = U16();
    // Counts 0 and 1 both mean empty text with no bytes after them.
    if (n < 2) return {};
    const uint8_t* p = Take(n);
    std::string text(reinterpret_cast<const char*>(p), n);
    text.resize(std::min({text.find('\0'), text.size(), kMaxKept}));
    return text;
}

std::string TSnapIn::ReadString() {
    const uint16_t n = U16();
    if (n < 2) return {};
    const uint8_t* p = Take(size_t{n} * 2);
    std::u16string units;
    for (size_t i = 0; i < n && units.size() < kMaxKept; ++i) {
        const char16_t u = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        if (u == 0) break;
        units.push_back(u);
    }
    return Utf16ToUtf8(units);
}

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<uint8_t>(s[i]);
        // The lead byte gives the length: 0xE2 >> 4 is 14, so 3 bytes. A stray continuation byte
        // gives 0 and counts as broken.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto t = static_cast<uint8_t>(s[i + k]);
            ok = (t & 0xC0) == 0x80;
            c = (c << 6) | (t & 0x3F);
        }
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so a good character right after a broken one survives: C3
            // 41 gives U+FFFD and "A".
            i += 1;
            continue;
        }
        i += len;
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper bits give D83D and whose lower ten give DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            // The low half has been used up; without this step it would come out again as U+FFFD.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        PutUtf8(out, c);
    }
    return out;
}

} // namespace tv
