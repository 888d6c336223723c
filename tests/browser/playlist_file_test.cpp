#include "browser/playlist_file.h"

#include "platform/file_util.h"
#include "tests/browser/file_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace tv {
namespace {

using Entries = std::vector<std::string>;

// UTF-16 bytes of an ASCII-or-BMP UTF-8 text (enough for the names below).
std::string Utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        // U+0436 splits into 04 and 36, written as 36 04 in little-endian order. Working on single
        // units keeps the result independent of the machine's own byte order.
        const char hi = char(c >> 8), lo = char(c & 0xFF);
        bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
}

TEST(PlayListFile, ReadsEveryFormOfEntryAndEncoding) {
    const struct {
        const char* what;
        // A string made from a plain literal stops at the first zero byte, and ASCII text in
        // UTF-16 is full of them; those cases are therefore built with Utf16.
        std::string bytes;
        Entries expected;
    } cases[] = {
        {"files and both folder forms, CR LF",
         "/m/a.mid\r\n/m/b/*\r\n/m/c/**\r\n",
         {"/m/a.mid", "/m/b/*", "/m/c/**"}},
        {"forms written on Windows",
         "C:\\m\\*\r\nC:\\m\\**\r\nC:\\n\\*.*\r\n/p/*.*\n",
         {"C:\\m/*", "C:\\m/**", "C:\\n/*", "/p/*"}},
        {"empty lines, blanks and control characters",
         "\r\n  /m/a.mid  \r\n\x01\x02\r\n/m/\tb.mid\n\n",
         {"/m/a.mid", "/m/b.mid"}},
        {"no line end at the end", "/m/a.mid", {"/m/a.mid"}},
        {"UTF-8 byte-order mark",
         "\xEF\xBB\xBF/m/\xC3\xA9t\xC3\xA9.mid\r\n",
         {"/m/\xC3\xA9t\xC3\xA9.mid"}},
        {"UTF-16LE mark", Utf16(u"/m/\u0436.mid\r\n/x/*\r\n", false), {"/m/\xD0\xB6.mid", "/x/*"}},
        {"UTF-16BE mark", Utf16(u"/m/\u0436.mid\r\n", true), {"/m/\xD0\xB6.mid"}},
        {"Windows-1252 without mark", "/m/\xE9t\xE9.mid\r\n", {"/m/\xC3\xA9t\xC3\xA9.mid"}},
        {"nothing", "", {}},
        {"a lone UTF-16 mark and an odd byte", "\xFF\xFE\x41", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePlayList(c.bytes), c.expected) << c.what;
}

TEST(PlayListFile, WritesUtf8WithCrLfAndNoMark) {
    const Entries entries = {"/m/\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mid", "/m/f/**"};
    // The last entry gets its CR LF too.
    EXPECT_EQ(FormatPlayList(entries),
              "/m/\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mid\r\n/m/f/**\r\n");
}

TEST(PlayListFile, CyrillicNameSurvivesARoundTripThroughTheFile) {
    test::FileTree tree("cyrillic");
    const std::string song = tree.File("\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mid");
    const std::string list = tree.Root() + "list.playlist";
    ASSERT_TRUE(WritePlayListFile(list, {song, FolderEntryText(tree.Root(), true)}));
    // The old entry must be gone after a successful read: the list is replaced, not extended.
    Entries read = {"kept?"};
    ASSERT_TRUE(ReadPlayListFile(list, read));
    EXPECT_EQ(read, (Entries{song, tree.Root().substr(0, tree.Root().size() - 1) + "/**"}));
    EXPECT_FALSE(ReadPlayListFile(tree.Root() + "missing.playlist", read));
    EXPECT_EQ(read.size(), 2u) << "an unreadable file leaves the entries as they were";
}

TEST(PlayListFile, ReadsAWindows1252FileMadeByIconv) {
    test::FileTree tree("iconv");
    // The euro sign is a telling character: Windows-1252 has it at 0x80, where Latin-1 has a
    // control character.
    const std::string utf8 = tree.File("utf8.txt", "/m/Caf\xC3\xA9 \xE2\x82\xAC.mid\r\n");
    const std::string cp = tree.Root() + "cp1252.playlist";
    // An outside program makes the 8-bit file, so the reader is not checked against this project's
    // own conversion.
    const std::string command = "iconv -f UTF-8 -t WINDOWS-1252 '" + utf8 + "' > '" + cp + "'";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "iconv is not installed";
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(cp, bytes));
    // Makes sure the input really is 8-bit text, so that a failure further down points to the
    // reader.
    ASSERT_EQ(bytes, "/m/Caf\xE9 \x80.mid\r\n") << "iconv wrote 8-bit text";
    Entries read;
    ASSERT_TRUE(ReadPlayListFile(cp, read));
    EXPECT_EQ(read, (Entries{"/m/Caf\xC3\xA9 \xE2\x82\xAC.mid"}));
}

TEST(PlayListFile, FolderEntries) {
    EXPECT_EQ(FolderEntryText("/m/songs/", false), "/m/songs/*");
    EXPECT_EQ(FolderEntryText("/m/songs", true), "/m/songs/**");
    // The root is nothing but a slash, which must not be doubled.
    EXPECT_EQ(FolderEntryText("/", true), "/**");
    const auto f = ParseFolderEntry("/m/songs/**");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Folder, "/m/songs");
    EXPECT_TRUE(f->Recursive);
    EXPECT_FALSE(ParseFolderEntry("/m/a.mid"));
    // A star without a "/" before it names no folder.
    EXPECT_FALSE(ParseFolderEntry("*"));
}

} // namespace
} // namespace tv
