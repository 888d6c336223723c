// Lexer: comments, strings with '' and #codes in the script's code page, numbers in all
// notations, lines.
#include <gtest/gtest.h>

#include "options/script/lexer.h"

using tv::script::Tok;
using tv::script::tokenize;

namespace {

TEST(ScriptLexer, CommentsDoNotNest) {
    // The first closing mark ends a comment; the rest is source again.
    auto r = tokenize("{ a { b } c (* p (* q *) y // z\nw");
    ASSERT_TRUE(r.error.empty());
    std::vector<std::string> words;
    for (const auto& t : r.tokens)
        if (t.kind == Tok::Identifier) words.push_back(t.text);
    EXPECT_EQ(words, (std::vector<std::string>{"c", "y", "w"}));
    EXPECT_EQ(r.tokens[0].kind, Tok::Identifier);
}

TEST(ScriptLexer, StringsAndCharacterCodes) {
    struct Case {
        const char* source;
        std::string text;
    } cases[] = {
        {"'it''s'", "it's"},
        {"''''", "'"},
        {"''", ""},
        {"#13#10", "\r\n"},
        {"'a'#13#10'b'", "a\r\nb"},
        {"#$41'B'", "AB"},
        // One byte per character code; beyond 255 the code page's byte, or "?".
        {"#233", "\xE9"},
        {"#200#255", "\xC8\xFF"},
        {"#$20AC", "\x80"},
        {"#$263A", "?"},
        // UTF-8 source text comes out in Windows-1252; a source that is no UTF-8 is taken as is.
        {"'\xC3\xA9t\xC3\xA9 \xE2\x82\xAC'", "\xE9t\xE9 \x80"},
        {"'\xE9t\xE9'", "\xE9t\xE9"},
    };
    for (const auto& c : cases) {
        auto r = tokenize(c.source);
        ASSERT_TRUE(r.error.empty()) << c.source;
        ASSERT_EQ(r.tokens.size(), 2u) << c.source;
        EXPECT_EQ(r.tokens[0].kind, Tok::String) << c.source;
        EXPECT_EQ(r.tokens[0].text, c.text) << c.source;
    }
}

TEST(ScriptLexer, Numbers) {
    auto r = tokenize("$FF 255 1.5e3 2E-2 3.25 1..5 $FFFFFFFF 3000000000 $100000000 "
                      "9223372036854775807 9223372036854775808 $FFFFFFFFFFFFFFFF");
    ASSERT_TRUE(r.error.empty());
    EXPECT_EQ(r.tokens[0].kind, Tok::Integer);
    EXPECT_EQ(r.tokens[0].integer, 255);
    EXPECT_EQ(r.tokens[1].integer, 255);
    EXPECT_EQ(r.tokens[2].kind, Tok::Real);
    EXPECT_DOUBLE_EQ(r.tokens[2].real, 1500.0);
    EXPECT_DOUBLE_EQ(r.tokens[3].real, 0.02);
    EXPECT_DOUBLE_EQ(r.tokens[4].real, 3.25);
    EXPECT_EQ(r.tokens[5].kind, Tok::Integer); // 1..5 is a range, not a real
    EXPECT_EQ(r.tokens[6].kind, Tok::DotDot);
    EXPECT_EQ(r.tokens[7].integer, 5);
    EXPECT_EQ(r.tokens[8].integer, 4294967295); // $FFFFFFFF is an Int64, as Delphi reads it
    EXPECT_EQ(r.tokens[9].kind, Tok::Integer);  // Int64 values beyond 32 bits
    EXPECT_EQ(r.tokens[9].integer, 3000000000);
    EXPECT_EQ(r.tokens[10].integer, 4294967296);
    EXPECT_EQ(r.tokens[11].integer, INT64_MAX);
    EXPECT_EQ(r.tokens[12].kind, Tok::Real); // beyond 64 bits the value is kept as a real
    EXPECT_DOUBLE_EQ(r.tokens[12].real, 9223372036854775808.0);
    EXPECT_EQ(r.tokens[13].integer, -1);
}

TEST(ScriptLexer, KeywordsIgnoreCaseAndLinesCount) {
    auto r = tokenize("BEGIN\n  x := 1;\r\n{ two\nlines }\nEnd");
    ASSERT_TRUE(r.error.empty());
    EXPECT_EQ(r.tokens[0].kind, Tok::Begin);
    EXPECT_EQ(r.tokens[1].line, 2);
    EXPECT_EQ(r.tokens[5].kind, Tok::End_);
    EXPECT_EQ(r.tokens[5].line, 5);
}

TEST(ScriptLexer, ErrorsCarryTheirLine) {
    struct Case {
        const char* source;
        int line;
        const char* message;
    } cases[] = {
        {"x\n'open", 2, "Unterminated string"},
        {"x\n{ never closed\n\n", 2, "Unterminated comment"},
        {"\n\n(* never closed", 3, "Unterminated comment"},
        {"a ? b", 1, "Illegal character in input file: '?' ($3F)"},
        {"\n#", 2, "Invalid character code"},
        {"#1114112", 1, "Invalid character code"},
        {"$10000000000000000", 1, "Integer constant too large"},
    };
    for (const auto& c : cases) {
        auto r = tokenize(c.source);
        EXPECT_EQ(r.error, c.message) << c.source;
        EXPECT_EQ(r.errorLine, c.line) << c.source;
    }
}

} // namespace
