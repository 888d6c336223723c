// TStringList files: LoadFromFile reads UTF-8 (with or without its byte-order mark) or
// Windows-1252 into the script's code page; SaveToFile writes the code page's bytes, or UTF-8
// when asked; a file that cannot be opened is an EInOutError with its name, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/script/script_fixture.h"

using tv::test::logOf;
using tv::test::mainUnit;
using tv::test::runScript;

namespace {

// Binary mode prevents newline translation, so the comparison sees the exact bytes on disk. A file
// that cannot be opened yields an empty string and not an error.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
// closed before a script opens it.
void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives a test its own scratch directory, created before the body and removed with its contents
// afterwards.
class StringListFiles : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("tonvale_string_list_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Returns a string because the tests splice the path into a quoted literal in the script
    // source.
    std::string path(const char* name) const { return (dir / name).string(); }
};

TEST_F(StringListFiles, LoadsUtf8AndWindows1252AsTheCodePage) {
    // The first literal is split after \xBF because c, a and f are hex digits and would otherwise
    // be taken into the escape. In the last entry \xE9 is followed by a carriage return, which
    // cannot be valid UTF-8, so it has to be read as Windows-1252.
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"bom.txt", "\xEF\xBB\xBF"
                    "caf\xC3\xA9\r\nna\xC3\xAFve\r\n"},
        {"utf8.txt", "caf\xC3\xA9\nna\xC3\xAFve"},
        {"cp1252.txt", "caf\xE9\r\nna\xEFve\r\n"},
    };
    for (const auto& f : files) {
        writeBytes(dir / f.name, f.bytes);
        auto log =
            logOf(mainUnit("  list := TStringList.Create;\n  list.LoadFromFile('" + path(f.name) +
                               "');\n  Log(IntToStr(list.Count) + ' ' + "
                               "IntToStr(Ord(list[0][4])) + ' ' + IntToStr(Ord(list[1][3])));",
                           "var list: TStringList;\n"));
        // Lists count from 0 and strings from 1, so the script reads the fourth character of the
        // first line, 0xE9 = 233, and the third of the second, 0xEF = 239. Undecoded UTF-8 would
        // give 0xC3 = 195. The count stays 2 whether or not the text ends in a newline.
        EXPECT_EQ(log, (std::vector<std::string>{"2 233 239"})) << f.name;
    }
}

// The second argument True selects UTF-8; without it Chr(233) is written as the single byte E9.
TEST_F(StringListFiles, SavesCodePageBytesOrUtf8) {
    auto log = logOf(mainUnit("  list := TStringList.Create;\n  list.Add('caf' + Chr(233));\n"
                              "  list.Add('x');\n  list.SaveToFile('" +
                                  path("plain.txt") + "');\n  list.SaveToFile('" +
                                  path("utf8.txt") + "', True);\n  Log('saved');",
                              "var list: TStringList;\n"));
    EXPECT_EQ(log, (std::vector<std::string>{"saved"}));
    EXPECT_EQ(readBytes(dir / "plain.txt"), "caf\xE9\nx\n");
    // The same character takes two bytes here, no byte-order mark is put in front, and the last
    // line also ends in a newline.
    EXPECT_EQ(readBytes(dir / "utf8.txt"), "caf\xC3\xA9\nx\n");
}

// The subdirectory `missing` is never created, so both loading and saving fail to open the file.
// The first failure is caught and logged; the second is left uncaught and must end the run with
// the same message.
TEST_F(StringListFiles, UnopenableFileIsAnErrorWithItsName) {
    std::string missing = path("missing/none.txt");
    auto r = runScript(mainUnit("  list := TStringList.Create;\n  try\n    list.LoadFromFile('" +
                                    missing +
                                    "');\n  except\n    on E: EInOutError do "
                                    "Log(E.Message);\n  end;\n  list.SaveToFile('" +
                                    missing + "');",
                                "var list: TStringList;\n"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.log, (std::vector<std::string>{"Unable to open file \"" + missing + "\""}));
    EXPECT_EQ(r.error->message, "Unable to open file \"" + missing + "\"");
    EXPECT_EQ(r.error->line, 14);
}

// A TStringList variable is nil until Create is called. In the second script the list holds one
// item at index 0, so index 1 is the first one outside.
TEST(StringListErrors, NilListAndIndexOutOfBoundsAreErrors) {
    auto nil = runScript(mainUnit("  list.Add('x');", "var list: TStringList;\n"));
    ASSERT_TRUE(nil.error);
    EXPECT_EQ(nil.error->message, "Object is nil");
    auto outside =
        runScript(mainUnit("  list := TStringList.Create;\n  list.Add('x');\n  Log(list[1]);",
                           "var list: TStringList;\n"));
    ASSERT_TRUE(outside.error);
    EXPECT_EQ(outside.error->message, "List index (1) out of bounds");
    EXPECT_EQ(outside.error->line, 10);
}

} // namespace
