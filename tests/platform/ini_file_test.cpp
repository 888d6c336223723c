/*
 * Tests reading, editing and saving INI text. MemIniFile keeps the text in memory, where edits
 * stay until UpdateFile writes them out, while DirectIniFile puts each change into its file at
 * once. Most checks compare the complete text, because lines that an edit does not concern must
 * survive it. TMPDIR must name a writable folder, and the failed-save test expects it to be empty
 * at the start.
 */
#include "platform/file_util.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tv {
namespace {

std::string TempPath(const std::string& name) {
    return std::string(std::getenv("TMPDIR")) + "/" + name;
}

std::string WriteText(const std::string& name, const std::string& text) {
    std::string path = TempPath(name);
    EXPECT_TRUE(WriteFileAtomic(path, text));
    return path;
}

std::string ReadText(const std::string& path) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(path, text));
    return text;
}

TEST(IniFile, ChangesKeepUntouchedSectionsKeysAndLines) {
    const std::string original = "; settings\n"
                                 "[Options]\n"
                                 "Volume = 80\n"
                                 "  odd line without equals\n"
                                 "; a comment\n"
                                 "Name=Grand  Piano \n"
                                 "\n"
                                 "[Files]\n"
                                 "Last 1=C:\\Songs\\a.mid\n"
                                 "=no key\n"
                                 "Last 2=/home/u/b.mid\n";
    std::string path = WriteText("a.ini", original);
    MemIniFile ini(path);
    ASSERT_TRUE(ini.Loaded());
    EXPECT_EQ(ini.ReadInteger("options", "VOLUME", 0), 80);
    // Blanks around the value are dropped, those inside it stay: the two spaces in "Grand  Piano"
    // survive, the one at the end does not.
    EXPECT_EQ(ini.ReadString("Options", "Name"), "Grand  Piano");
    EXPECT_EQ(ini.ReadString("Files", "Last 1"), "C:\\Songs\\a.mid");
    // A line without an equals sign is no key, and neither is one with nothing before it; both are
    // kept in the text but left out of ReadSection.
    EXPECT_FALSE(ini.ValueExists("Options", "odd line without equals"));
    EXPECT_EQ(ini.ReadSection("Options"), (std::vector<std::string>{"Volume", "Name"}));
    EXPECT_EQ(ini.ReadSection("Files"), (std::vector<std::string>{"Last 1", "Last 2"}));

    // Names are matched without regard to case. The line is rebuilt with the spelling from the
    // file, so "Volume = 80" becomes "Volume=90" without the blanks.
    ini.WriteInteger("OPTIONS", "volume", 90);
    // A new key goes below the last filled line of its section, ahead of the blank line that
    // separates it from the next one.
    ini.WriteString("Options", "New", "x");
    // The section does not exist yet, so it is added at the end after a blank line.
    ini.WriteBool("Audio Output", "Enabled", true);
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadText(path), "; settings\n"
                              "[Options]\n"
                              "Volume=90\n" // the key keeps its spelling
                              "  odd line without equals\n"
                              "; a comment\n"
                              "Name=Grand  Piano \n"
                              "New=x\n"
                              "\n"
                              "[Files]\n"
                              "Last 1=C:\\Songs\\a.mid\n"
                              "=no key\n"
                              "Last 2=/home/u/b.mid\n"
                              "\n"
                              "[Audio Output]\n"
                              "Enabled=1\n");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Options", "Files", "Audio Output"}));
}

TEST(IniFile, EraseSectionAndDeleteKey) {
    MemIniFile ini;
    ini.SetText("[A]\nx=1\ny=2\nX=3\n[B]\nz=1\n[a]\nw=4\n");
    // Removes x=1 and X=3 from the first section and leaves y=2.
    ini.DeleteKey("a", "X"); // every line of the key
    EXPECT_FALSE(ini.ValueExists("A", "x"));
    EXPECT_EQ(ini.ReadString("A", "y"), "2");
    // Takes both [A] and [a] with their lines, so only [B] is left.
    ini.EraseSection("A"); // every section of the name
    EXPECT_FALSE(ini.SectionExists("a"));
    EXPECT_EQ(ini.GetText(), "[B]\nz=1\n");
    // Deleting what does not exist must change nothing, as the check on B confirms.
    ini.DeleteKey("missing", "k");
    ini.EraseSection("missing");
    EXPECT_EQ(ini.ReadSectionValues("B"),
              (std::vector<std::pair<std::string, std::string>>{{"z", "1"}}));
}

TEST(IniFile, RepeatedKeysAndSectionsReadTheFirst) {
    MemIniFile ini;
    ini.SetText("[S]\nk=1\nK=2\n[s]\nk=3\nonly=4\n");
    EXPECT_EQ(ini.ReadString("S", "k"), "1");
    // The second [s] is hidden completely: even a key that occurs only there is not found.
    EXPECT_FALSE(ini.ValueExists("S", "only"));
    EXPECT_EQ(ini.ReadSection("S"), (std::vector<std::string>{"k"}));
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"S"}));
    // Writing follows the same rule as reading: k=1, the first match, becomes k=9 and the repeats
    // stay as they are.
    ini.WriteString("s", "K", "9");
    EXPECT_EQ(ini.GetText(), "[S]\nk=9\nK=2\n[s]\nk=3\nonly=4\n");
}

TEST(IniFile, NumbersAndBooleans) {
    MemIniFile ini;
    // Both $ and 0x mark hex, so $1F is 31 and 0x10 is 16. Trailing letters, an empty value or a
    // number too large for 32 bits, such as 99999999999, give the default.
    ini.SetText("[N]\na=12\nb=-7\nc=$1F\nd=0x10\ne=12a\nf=\ng=99999999999\nh=$FFFFFFFF\n"
                "t=1\nu=0\nv=2\nw=yes\nx=1,5\ny=2.25\nz=abc\n");
    struct {
        const char* key;
        int32_t value;
    } ints[] = {{"a", 12}, {"b", -7}, {"c", 31}, {"d", 16},      {"e", -1},
                {"f", -1}, {"g", -1}, {"h", -1}, {"missing", -1}};
    for (auto c : ints)
        EXPECT_EQ(ini.ReadInteger("N", c.key, -1), c.value) << c.key;
    EXPECT_TRUE(ini.ReadBool("N", "t", false));
    EXPECT_FALSE(ini.ReadBool("N", "u", true));
    // Any number other than 0 counts as true, here 2.
    EXPECT_TRUE(ini.ReadBool("N", "v", false));
    EXPECT_TRUE(ini.ReadBool("N", "w", true)); // not a number: the default
    EXPECT_FALSE(ini.ReadBool("N", "w", false));
    // A decimal comma is read like a point, so "1,5" is 1.5.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "x", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "y", 0), 2.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "z", 7), 7);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "missing", 3), 3);

    ini.WriteFloat("W", "f", 0.1);
    ini.WriteFloat("W", "g", -2.5);
    ini.WriteFloat("W", "h", 1e20);
    ini.WriteBool("W", "b", false);
    // The smallest 32-bit value. The LL suffix is there because 2147483648 does not fit an int
    // before the minus is applied.
    ini.WriteInteger("W", "i", -2147483648LL);
    EXPECT_EQ(ini.ReadString("W", "f"), "0.1");
    EXPECT_EQ(ini.ReadString("W", "g"), "-2.5");
    // The spelling of 1e20 is left open; it just has to read back as the same value.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("W", "h", 0), 1e20);
    EXPECT_EQ(ini.ReadString("W", "b"), "0");
    EXPECT_EQ(ini.ReadInteger("W", "i", 0), INT32_MIN);
}

TEST(IniFile, BytesAsHex) {
    const uint8_t data[] = {0x00, 0x0F, 0xA5, 0xFF, 0x7E};
    MemIniFile ini;
    ini.WriteBytes("Midi", "Block000", data, sizeof data);
    // Two upper-case digits per byte, with leading zeros kept: 0x0F becomes "0F".
    EXPECT_EQ(ini.ReadString("Midi", "Block000"), "000FA5FF7E");
    EXPECT_EQ(ini.ReadBytes("midi", "BLOCK000"), std::vector<uint8_t>(data, data + 5));

    ini.SetText("[M]\nlower=0fa5ff\nodd=0FA\nbad=0FZZ11\nempty=\n");
    EXPECT_EQ(ini.ReadBytes("M", "lower"), (std::vector<uint8_t>{0x0F, 0xA5, 0xFF}));
    // Decoding takes pairs and stops at the first incomplete or invalid one: "0FA" loses its lone
    // A, and in "0FZZ11" the 11 after the bad pair is not read.
    EXPECT_EQ(ini.ReadBytes("M", "odd"), (std::vector<uint8_t>{0x0F}));
    EXPECT_EQ(ini.ReadBytes("M", "bad"), (std::vector<uint8_t>{0x0F}));
    EXPECT_TRUE(ini.ReadBytes("M", "empty").empty());
    EXPECT_TRUE(ini.ReadBytes("M", "missing").empty());
}

TEST(IniFile, WriterKeepsEveryEntryOnOneLine) {
    MemIniFile ini;
    // An equals sign in the key would move the split and a line break would start a new line. The
    // sign becomes the character C2 BB, and CR and LF become one space each, so "\r\n" turns into
    // two.
    ini.WriteString("S", "a=b\r\nc", "line1\r\nline2\nline3");
    // The literal is split after \xBB because the following b is a hex digit and would be taken
    // into the escape.
    EXPECT_EQ(ini.GetText(), "[S]\na\xC2\xBB"
                             "b  c=line1  line2 line3\n");
    MemIniFile back;
    back.SetText(ini.GetText());
    // The key is found under its replaced form, which is what the text now holds.
    EXPECT_EQ(back.ReadString("S", "a\xC2\xBB"
                                   "b  c"),
              "line1  line2 line3");
    ini.WriteString("S", "k", "M\xFCller"); // Windows-1252 bytes are stored as UTF-8
    EXPECT_EQ(ini.ReadString("S", "k"), "M\xC3\xBCller");
    ini.WriteString("S", "", "lost"); // no line could hold an empty key
    // The two keys are the replaced one and k; the write with the empty key added nothing.
    EXPECT_EQ(ini.ReadSection("S").size(), 2u);
}

TEST(IniFile, CrLfFilesStayCrLf) {
    std::string path = WriteText("crlf.ini", "[A]\r\nk=v\r\n\r\n[B]\r\nx=1\r\n");
    MemIniFile ini(path);
    EXPECT_EQ(ini.ReadString("A", "k"), "v");
    EXPECT_EQ(ini.ReadString("B", "x"), "1");
    // The added line must take the CRLF ending of its file and go ahead of the blank line.
    ini.WriteString("A", "n", "2");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadText(path), "[A]\r\nk=v\r\nn=2\r\n\r\n[B]\r\nx=1\r\n");

    MemIniFile lf;
    lf.SetText("[A]\nk=v\r\n");
    EXPECT_EQ(lf.ReadString("A", "k"), "v"); // stray CR dropped
    lf.SetText("[B]\r\r\nx=1\r\r\n");
    EXPECT_EQ(lf.ReadString("b", "x"), "1"); // as many CRs as a broken writer left
    // However many CRs stood before the LF, the text comes out with one CRLF per line.
    EXPECT_EQ(lf.GetText(), "[B]\r\nx=1\r\n");
}

TEST(IniFile, Windows1252FilesAreReadAsText) {
    // "Müller" and "€" in Windows-1252 bytes: not valid UTF-8.
    std::string path = WriteText("cp.ini", "[Track names]\n1=M\xFCller \x80\n");
    MemIniFile ini(path);
    // Byte FC becomes C3 BC and byte 80, the euro sign in Windows-1252, becomes E2 82 AC.
    EXPECT_EQ(ini.ReadString("track names", "1"), "M\xC3\xBCller \xE2\x82\xAC");
    // No value was written, yet saving stores the converted text.
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadText(path), "[Track names]\n1=M\xC3\xBCller \xE2\x82\xAC\n"); // saved as UTF-8

    MemIniFile utf8;
    // The byte order mark must not hide the section header behind it, and it is still there when
    // the text is taken out again.
    utf8.SetText("\xEF\xBB\xBF[\xC3\x84nderung]\nSch\xC3\xBCssel=1\n");
    // Section and key differ from the text in the case of their umlauts too, so the comparison has
    // to fold more than ASCII letters.
    EXPECT_EQ(utf8.ReadInteger("\xC3\xA4NDERUNG", "SCH\xC3\x9CSSEL", 0), 1); // Ä/ä, Ü/ü
    EXPECT_EQ(utf8.GetText().substr(0, 3), "\xEF\xBB\xBF");
}

TEST(IniFile, FailedSaveKeepsTheOldFile) {
    std::string path = WriteText("keep.ini", "[A]\nk=old\n");
    MemIniFile ini(path);
    ini.WriteString("A", "k", "new");
    // Only the save fails; the edit stays in memory, so the second UpdateFile can still write
    // "new".
    FailNextFileWrites(1);
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(ReadText(path), "[A]\nk=old\n");
    EXPECT_EQ(ListFiles(std::getenv("TMPDIR"), "*", false).size(), 1u); // no temp file left
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadText(path), "[A]\nk=new\n");

    MemIniFile nowhere(TempPath("no/such/folder/x.ini"));
    // A missing file counts as loaded and empty, so a new one can be started, but saving fails
    // here because its folder does not exist.
    EXPECT_TRUE(nowhere.Loaded()); // missing file: empty
    nowhere.WriteString("A", "k", "v");
    EXPECT_FALSE(nowhere.UpdateFile());
    // This path exists but cannot be read as a file, which is the case that clears Loaded.
    MemIniFile folder(std::getenv("TMPDIR"));
    EXPECT_FALSE(folder.Loaded());
}

TEST(IniFile, DirectWritesGoStraightToTheFile) {
    std::string path = TempPath("direct.ini");
    DirectIniFile direct(path);
    // The file does not exist yet; the first write creates it, and no UpdateFile is needed.
    EXPECT_TRUE(direct.WriteString("File", "Version2", "2.6.0.0"));
    EXPECT_TRUE(direct.WriteInteger("File", "Version", 2600));
    EXPECT_TRUE(direct.WriteBool("Options", "Flag", true));
    EXPECT_TRUE(direct.WriteFloat("Options", "Factor", 1.5));
    EXPECT_EQ(ReadText(path),
              "[File]\nVersion2=2.6.0.0\nVersion=2600\n\n[Options]\nFlag=1\nFactor=1.5\n");
    EXPECT_EQ(direct.ReadInteger("file", "version", 0), 2600);
    EXPECT_TRUE(direct.ReadBool("Options", "Flag", false));
    EXPECT_DOUBLE_EQ(direct.ReadFloat("Options", "Factor", 0), 1.5);
    EXPECT_EQ(direct.ReadString("File", "Version2"), "2.6.0.0");
    EXPECT_TRUE(direct.ValueExists("Options", "flag"));
    EXPECT_EQ(direct.ReadSection("Options"), (std::vector<std::string>{"Flag", "Factor"}));
    EXPECT_TRUE(direct.DeleteKey("Options", "Flag"));
    EXPECT_TRUE(direct.EraseSection("File"));
    // Erasing the first section also takes the blank line after it, so the text starts with
    // [Options].
    EXPECT_EQ(ReadText(path), "[Options]\nFactor=1.5\n");
    // A failed direct write returns false and leaves the file with its former value.
    FailNextFileWrites(1);
    EXPECT_FALSE(direct.WriteString("Options", "Factor", "2"));
    EXPECT_EQ(ReadText(path), "[Options]\nFactor=1.5\n");
    DirectIniFile locked(std::getenv("TMPDIR")); // a folder cannot be written as a file
    EXPECT_FALSE(locked.WriteString("File", "Version2", "x"));
}

} // namespace
} // namespace tv
