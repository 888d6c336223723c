// The release-note converter: its plain text against unrtf's for the same fixtures, the HTML of
// each formatting the notes use, and the bounds on bad input.
#include "options/support/rtf_to_html.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace tv {
namespace {

// The words of a text; Latin-1 bytes (as unrtf writes "\'hh") become UTF-8 first.
std::vector<std::string> Words(const std::string& text, bool latin1) {
    std::string utf8;
    // The loop reads unsigned char because on platforms where plain char is signed a byte such as
    // 0xE9 would be negative and never reach the 0x80 test.
    for (unsigned char c : text) {
        // Each high byte becomes two UTF-8 bytes: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 =
        // 0xA9, which is é.
        if (latin1 && c >= 0x80)
            utf8 += char(0xC0 | (c >> 6)), utf8 += char(0x80 | (c & 0x3F));
        else
            utf8 += char(c);
    }
    std::istringstream in(utf8);
    std::vector<std::string> words;
    // Splitting at whitespace lets the comparison ignore how the two converters break lines and
    // space out tabs.
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::string UnrtfText(const std::string& rtf) {
    const std::string file = test::TempPath("note.rtf");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before unrtf reads it.
    std::ofstream(file, std::ios::binary) << rtf;
    std::istringstream out(test::Run("unrtf --text '" + file + "' 2>/dev/null"));
    std::string text, line;
    bool body = false;
    while (std::getline(out, line)) {
        // The append comes before the flag is set, so the rule line itself stays out of the text.
        // Output without a rule gives an empty string.
        if (body) text += line + "\n";
        if (line.starts_with("-----")) body = true; // the header ends with a rule
    }
    return text;
}

// Several fixtures hold text that is not part of the note's body, such as font tables, a title,
// starred groups and a page header. The expected words are not written down here, as unrtf's
// output decides them.
const char* const kFixtures[] = {
    R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1 Courier;}}{\colortbl;\red0\green0\blue0;}\f0\fs24 Hello {\b bold} and {\i italic}\par Second line\par})",
    R"({\rtf1\ansi\deff0{\stylesheet{\s0 Normal;}}{\info{\title Note}{\author Maker}}New in 2.1:\par\pard{\b\fs32 Fixes}\par - caf\'e9 and na\'efve\line more\par})",
    R"({\rtf1{\*\generator Writer;}{\*\unknowndest hidden text}Visible {\ul under}{\ulnone plain} \{braces\} back\\slash\par})",
    R"({\rtf1 One\tab Two\par{\*\bkmkstart x}Three {\header Page header}Four\par})",
};

TEST(RtfToHtml, PlainTextMatchesUnrtf) {
    if (!test::HaveTool("unrtf")) GTEST_SKIP() << "unrtf is not installed";
    for (const char* rtf : kFixtures) {
        const auto ours = RtfToPlainText(rtf);
        ASSERT_TRUE(ours) << rtf;
        // Our text is already UTF-8, so it must not be converted a second time; unrtf's Latin-1
        // output must be.
        EXPECT_EQ(Words(*ours, false), Words(UnrtfText(rtf), true)) << rtf;
    }
}

// Sizes in \fs are half-points: \fs36 gives 18pt and \fs21 gives 10.5pt, while text without \fs
// comes out at 12pt. \'80 must become the euro sign, so hex bytes are read as Windows-1252 rather
// than Latin-1.
TEST(RtfToHtml, FormattingBecomesHtml) {
    struct Case {
        const char* rtf;
        const char* html; // a part the HTML must hold
    } const cases[] = {
        {R"({\rtf1 {\b bold}})", "<b>bold</b>"},
        {R"({\rtf1 {\i it}})", "<i>it</i>"},
        {R"({\rtf1 {\ul under}})", "<u>under</u>"},
        {R"({\rtf1 {\b bold\b0 plain}})", "<b>bold</b></span><span style=\"font-size:12pt\">plain"},
        {R"({\rtf1 {\fs36 big}})", "font-size:18pt\">big"},
        {R"({\rtf1 {\fs21 odd}})", "font-size:10.5pt\">odd"},
        {R"({\rtf1 a\line b})", "a<br>b"},
        {R"({\rtf1 a{\pict\wmetafile8 0123abcd}b})", ">ab</span>"},
        {R"({\rtf1 a\par b})", "a</span></p>\n<p"},
        {R"({\rtf1 x\u8364?y})", "x\u20ACy"},
        {R"({\rtf1\uc2 x\u8364??y})", "x\u20ACy"},
        {R"({\rtf1\uc0 x\u-3913 y})", "x\uF0B7y"},
        {R"({\rtf1 \'80 \'e9})", "\u20AC \u00E9"},
        {R"({\rtf1 <a&b>})", "&lt;a&amp;b&gt;"},
        {R"({\rtf1 {\field{\*\fldinst HYPERLINK "https://tonvale.invalid/new"}{\fldrslt here}}})",
         "<a href=\"https://tonvale.invalid/new\"><span style=\"font-size:12pt\">here</span></a>"},
        {R"({\rtf1 {\field{\*\fldinst HYPERLINK "mailto:a@b.invalid"}{\fldrslt mail}}})",
         "<a href=\"mailto:a@b.invalid\">"},
    };
    for (const Case& c : cases) {
        const auto html = RtfToHtml(c.rtf);
        ASSERT_TRUE(html) << c.rtf;
        EXPECT_NE(html->find(c.html), std::string::npos) << c.rtf << "\n" << *html;
    }
    // Links of other schemes show their text only.
    const auto script = RtfToHtml(
        R"x({\rtf1 {\field{\*\fldinst HYPERLINK "javascript:alert(1)"}{\fldrslt click}}})x");
    ASSERT_TRUE(script);
    // The link text must survive while the anchor goes, so a refused scheme costs the reader no
    // words.
    EXPECT_EQ(script->find("<a "), std::string::npos);
    EXPECT_NE(script->find("click"), std::string::npos);
}

TEST(RtfToHtml, BadInputIsBounded) {
    EXPECT_FALSE(RtfToHtml("plain text, no rich text"));
    EXPECT_FALSE(RtfToHtml(""));
    // The wrapper adds 8 bytes to kMaxRtfBytes, so this input is just over the bound and is
    // refused whole rather than cut.
    EXPECT_FALSE(RtfToHtml("{\\rtf1 " + std::string(kMaxRtfBytes, 'a') + "}"));
    // Nested beyond the bound: the text up to there, nothing after.
    std::string deep = "{\\rtf1 start";
    for (int i = 0; i < 100000; ++i)
        deep += "{";
    deep += "inside";
    const auto text = RtfToPlainText(deep);
    // Too deep a nesting is not a refusal: a result must come back, holding what was read before
    // the bound.
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "start");
    // Unclosed groups, a lone backslash, a cut "\'" and a huge number end cleanly.
    for (const char* rtf :
         {"{\\rtf1 a{\\b b", "{\\rtf1 a\\", "{\\rtf1 a\\'4", "{\\rtf1 \\u99999999999 z"})
        EXPECT_TRUE(RtfToPlainText(rtf)) << rtf;
    EXPECT_EQ(*RtfToPlainText("{\\rtf1 a}b c"), "a"); // nothing after the document's group
}

TEST(RtfToHtml, OpenableLinks) {
    // The scheme is matched without regard to case, and a bare "https:" with nothing behind it
    // does not count as a link.
    for (const char* url : {"http://a.invalid", "HTTPS://a.invalid", "mailto:x@y.invalid"})
        EXPECT_TRUE(IsOpenableLink(url)) << url;
    for (const char* url : {"file:///etc/passwd", "javascript:x", "ftp://a", "", "https:", "/x"})
        EXPECT_FALSE(IsOpenableLink(url)) << url;
}

} // namespace
} // namespace tv
