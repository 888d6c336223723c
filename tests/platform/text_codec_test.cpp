/*
 * Converts text between Windows-1252 bytes and UTF-8 and back, and checks the UTF-8 validator, the
 * decoding of text files, the folding of case and the reading and printing of floating-point
 * numbers. The conversions are run in both directions on the same data, so a mapping changed on
 * one side alone fails.
 */
#include "platform/number_text.h"
#include "platform/text_codec.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(TextCodec, AllBytesRoundTripThroughUtf8) {
    std::string bytes;
    // Byte 0 is part of the string too, so the conversions must go by its length and not stop at a
    // NUL.
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    std::string utf8 = Cp1252ToUtf8(bytes);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToCp1252(utf8), bytes);
}

TEST(TextCodec, KnownCodePoints) {
    struct {
        unsigned char byte;
        const char* utf8;
    } cases[] = {
        {0x80, "\xE2\x82\xAC"}, // €
        {0x81, "\xC2\x81"},     // undefined in 1252: U+0081
        {0x8D, "\xC2\x8D"},     {0x8F, "\xC2\x8F"}, {0x90, "\xC2\x90"}, {0x9D, "\xC2\x9D"},
        {0x9F, "\xC5\xB8"},     // Ÿ
        {0x99, "\xE2\x84\xA2"}, // ™
        {0xA0, "\xC2\xA0"},     {0xE9, "\xC3\xA9"}, {0xFF, "\xC3\xBF"}, {'A', "A"},
    };
    for (auto c : cases) {
        std::string b(1, static_cast<char>(c.byte));
        // The cast prints the failing byte as a number; an unsigned char would be streamed as a
        // raw character.
        EXPECT_EQ(Cp1252ToUtf8(b), c.utf8) << int(c.byte);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), b) << int(c.byte);
    }
}

TEST(TextCodec, UnmappableAndBrokenUtf8BecomeQuestionMarks) {
    // One mark stands for one broken or unmappable sequence, not for one byte: these three bytes
    // give a single mark.
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");       // a CJK character
    EXPECT_EQ(Utf8ToCp1252("\xC2\x80"), "?");           // U+0080 has no byte of its own
    EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");             // cut sequence
    EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x8E\xB9x"), "?x"); // emoji
}

TEST(TextCodec, Utf8Validation) {
    struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"plain", true},
        {"\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x8E\xB9", true},
        {"\xC3", false},
        {"\x80", false},
        {"\xC0\xAF", false},         // overlong "/"
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\xFC\x80\x80\x80\x80\x80", false},
    };
    for (auto c : cases)
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(TextCodec, DecodeTextFile) {
    // A byte order mark is dropped and valid UTF-8 stays as it is. A lone E9 is not valid UTF-8,
    // so it is read as 1252 and becomes C3 A9.
    EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBFk=v"), "k=v");
    EXPECT_EQ(DecodeTextFile("k=\xC3\xA9"), "k=\xC3\xA9");
    EXPECT_EQ(DecodeTextFile("k=\xE9"), "k=\xC3\xA9");
}

TEST(TextCodec, CaseFolding) {
    EXPECT_TRUE(SameText("Options", "OPTIONS"));
    EXPECT_TRUE(SameText("\xC3\x84pfel", "\xC3\xA4PFEL")); // Äpfel
    // Their code points, D7 and F7, differ by 0x20 just as letter pairs do, so folding by offset
    // alone would join them.
    EXPECT_FALSE(SameText("\xC3\x97", "\xC3\xB7"));        // × and ÷ are no letter pair
    EXPECT_FALSE(SameText("a", "ab"));
    EXPECT_EQ(FoldCase("Track [1]"), "track [1]");
}

TEST(NumberText, FloatTextRoundTrips) {
    for (double v : {0.0, 1.5, -2.25, 0.1, 1e-7, 123456789.125, 1e300}) {
        std::string text = FloatToText(v);
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        // The comparison is exact: the text must carry enough digits to give the same double back.
        EXPECT_EQ(GetFloatVal(text), v) << text;
    }
    EXPECT_FALSE(ParseFloatText("").has_value());
    EXPECT_FALSE(ParseFloatText("-").has_value());
    EXPECT_FALSE(ParseFloatText(".").has_value());
    EXPECT_EQ(ParseFloatText("+.5"), 0.5);
    EXPECT_EQ(ParseFloatText("1e999"), std::nullopt); // out of range is no number
}

} // namespace
} // namespace tv
