// The run-time library with Delphi's edge cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "options/script/rtl.h"
#include "tests/script/script_fixture.h"

using tv::test::evalText;
using tv::test::mainUnit;
using tv::test::runScript;
using Lines = std::vector<std::string>;

namespace {

struct Case {
    const char* expression;
    const char* result;
};

void expectAll(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(evalText(c.expression), c.result) << c.expression;
}

TEST(ScriptRtl, Conversions) {
    expectAll({
        {"IntToStr(-42)", "-42"},
        {"StrToInt(' 17')", "17"},
        {"StrToInt('$1F')", "31"},
        {"StrToInt('12x')", "error: '12x' is not a valid integer value"},
        {"StrToInt('1.5')", "error: '1.5' is not a valid integer value"},
        {"StrToIntDef('12x', -1)", "-1"},
        {"StrToIntDef('', 5)", "5"},
        {"StrToIntDef('99', 5)", "99"},
        {"StrToIntDef('4294967296', 5)", "5"},
        {"FloatToStr(0.1 + 0.2)", "0.3"},
        {"FloatToStr(1e20)", "1E20"},
        {"FloatToStr(-1.5e-7)", "-1.5E-7"},
        {"FloatToStr(-0.0)", "0"},
        {"FloatToStr(100)", "100"},
        {"StrToFloat('2.5') * 2", "5"},
        {"StrToFloat('1,5')", "error: '1,5' is not a valid floating point value"},
        {"Ord('A')", "65"},
        {"Ord(True)", "1"},
        {"Ord('')", "error: Ord needs one character"},
        {"Chr(66) + Chr(67)", "BC"},
    });
}

TEST(ScriptRtl, Strings) {
    expectAll({
        {"Length('hello')", "5"},
        {"Length('')", "0"},
        {"Length([1, 2, 3])", "3"},
        {"Copy('hello', 2, 3)", "ell"},
        {"Copy('hello', 3, 100)", "llo"},
        {"Copy('hello', 10, 2)", ""},
        {"Copy('hello', 0, 2)", "he"},
        {"Copy('hello', -1, 3)", "hel"},
        {"Copy('hello', 2, -1)", ""},
        {"Copy('hello', 4)", "lo"},
        {"Pos('lo', 'hello')", "4"},
        {"Pos('z', 'hello')", "0"},
        {"Pos('', 'hello')", "0"},
        {"Pos('bc', 'abcbc')", "2"},
        {"'[' + Trim(#9'  a b  '#13#10) + ']'", "[a b]"},
        {"UpperCase('abc1ä')", "ABC1\xE4"}, // only ASCII letters; ä in the code page
        {"LowerCase('ABC')", "abc"},
    });
}

TEST(ScriptRtl, DeleteInsertIncDec) {
    auto r = runScript(mainUnit("  s := 'hello'; Delete(s, 2, 2); Log(s);\n"
                                "  s := 'hello'; Delete(s, 10, 2); Log(s);\n"
                                "  s := 'hello'; Delete(s, 0, 2); Log(s);\n"
                                "  s := 'hello'; Delete(s, 4, 100); Log(s);\n"
                                "  s := 'hello'; Delete(s, 2, -1); Log(s);\n"
                                "  s := 'hello'; Insert('XY', s, 0); Log(s);\n"
                                "  s := 'hello'; Insert('XY', s, 100); Log(s);\n"
                                "  s := 'hello'; Insert('XY', s, 3); Log(s);\n"
                                "  a := [1, 'ab']; Insert('-', a[1], 2); Log(a[1]);\n"
                                "  Inc(n); Inc(n, 10); Dec(n, 3); Dec(n); Log(n);\n"
                                "  n := 2147483647; Inc(n); Log(n);",
                                "var s: String; n: Integer; a: Variant;\n"));
    ASSERT_FALSE(r.error) << r.error->message;
    EXPECT_EQ(r.log, (Lines{"hlo", "hello", "hello", "hel", "hello", "XYhello", "helloXY",
                            "heXYllo", "a-b", "7", "-2147483648"}));

    auto bad = runScript(mainUnit("  Inc(3);"));
    ASSERT_TRUE(bad.error);
    EXPECT_EQ(bad.error->message, "Variable required");
}

TEST(ScriptRtl, Numbers) {
    expectAll({
        {"Round(2.5)", "2"},
        {"Round(3.5)", "4"},
        {"Round(-2.5)", "-2"},
        {"Round(-0.5)", "0"},
        {"Round(2.6)", "3"},
        {"Round(7)", "7"},
        {"Round(1e10)", "10000000000"}, // an Int64
        {"Round(1e30)", "error: Invalid floating point operation"},
        {"Trunc(-2.7)", "-2"},
        {"Trunc(2.7)", "2"},
        {"Trunc(-0.2)", "0"},
        {"Abs(-5)", "5"},
        {"Abs(-2.5)", "2.5"},
        {"Sqr(7)", "49"},
        {"Sqr(1.5)", "2.25"},
        {"Sqrt(16)", "4"},
        {"Sqrt(-1)", "error: Invalid floating point operation"},
        {"Min(3, 9)", "3"},
        {"Max(2.5, 1)", "2.5"},
        {"Max(-1, -7)", "-1"},
    });
    auto r = runScript(mainUnit("  for i := 1 to 200 do begin\n"
                                "    n := Random(10); if (n < 0) or (n > 9) then Log(n);\n"
                                "    x := Random; if (x < 0) or (x >= 1) then Log(x);\n"
                                "  end;\n  Randomize; Log(Random(1)); Log(Random(0));",
                                "var i, n: Integer; x: Double;\n"));
    ASSERT_FALSE(r.error) << r.error->message;
    EXPECT_EQ(r.log, (Lines{"0", "0"}));
}

TEST(ScriptRtl, Format) {
    expectAll({
        {"Format('%d|%5d|%-5d|%.3d|%d', [42, 42, 42, 7, -7])", "42|   42|42   |007|-7"},
        {"Format('%x|%X|%4x|%x', [255, 255, 10, -1])", "FF|FF|   A|FFFFFFFF"},
        {"Format('%s|%5s|%-5s|%.2s', ['ab', 'ab', 'ab', 'abcdef'])", "ab|   ab|ab   |ab"},
        {"Format('%.2f|%.2f|%.1f|%f|%.0f|%.0f|%.0f', [2.675, 1.005, 0.25, 1/3, 0.5, 1.5, 2.5])",
         "2.68|1.01|0.3|0.33|1|2|3"},
        {"Format('%f|%.3f|%.2f|%8.3f', [-1.005, 1e10, -0.001, 3.14159])",
         "-1.01|10000000000.000|0.00|   3.142"},
        {"Format('%g|%g|%.3g|%.5g|%.2g', [1.5, 1.5e20, 3.14159, 123456.0, 0.000123])",
         "1.5|1.5E20|3.14|1.2346E5|0.00012"},
        {"Format('%f', [3.0])", "3.00"},
        {"Format('100%% %s', ['sure'])", "100% sure"},
        {"Format('%1:s %0:s %s', ['a', 'b'])", "b a b"},
        {"Format('no args', [])", "no args"},
        {"Format('%d %d', [1])", "error: No argument for format '%d %d'"},
        {"Format('%d', [1.5])", "error: Format '%d' invalid or incompatible with argument"},
        {"Format('%q', [1])", "error: Format '%q' invalid or incompatible with argument"},
        {"Format('%', [1])", "error: Format '%' invalid or incompatible with argument"},
        {"Format('%d', 5)", "error: Format needs an array of arguments: [...]"},
    });
}

TEST(ScriptRtl, FileNames) {
    expectAll({
        {"ExtractFileName('/a/b/c.mid')", "c.mid"},
        {"ExtractFilePath('/a/b/c.mid')", "/a/b/"},
        {"ExtractFileExt('/a/b.tar.gz')", ".gz"},
        {"ExtractFileExt('/a/b.c/d')", ""},
        {"ChangeFileExt('/a/b.txt', '.mid')", "/a/b.mid"},
        {"ChangeFileExt('/a.d/b', '.mid')", "/a.d/b.mid"},
        {"IncludeTrailingPathDelimiter('a')", "a/"},
        {"IncludeTrailingPathDelimiter('a' + PathDelim)", "a/"},
    });
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "rtl_files_täst";
    fs::remove_all(root);
    std::string dir = (root / "x" / "y").string();
    auto r = runScript(mainUnit("  d := '" + dir +
                                    "';\n"
                                    "  Log(DirectoryExists(d)); Log(ForceDirectories(d));\n"
                                    "  Log(DirectoryExists(d)); Log(FileExists(d));\n"
                                    "  Log(FileExists(IncludeTrailingPathDelimiter(d) + 'f.txt'));",
                                "var d: String;\n"));
    ASSERT_FALSE(r.error) << r.error->message;
    EXPECT_EQ(r.log, (Lines{"False", "True", "True", "False", "False"}));
    std::ofstream(fs::path(dir) / "f.txt") << "x";
    r = runScript(mainUnit("  Log(FileExists('" + dir + "/f.txt'));"));
    EXPECT_EQ(r.log, (Lines{"True"}));
    fs::remove_all(root);
}

TEST(ScriptRtl, DatesAndTimes) {
    // 2024-03-05 07:08:09.010 is day 45356 after 1899-12-30.
    double t = 45356 + (7 * 3600 + 8 * 60 + 9 + 0.010) / 86400.0;
    EXPECT_EQ(tv::script::formatDateTime("yyyy-mm-dd hh:nn:ss.zzz", t), "2024-03-05 07:08:09.010");
    EXPECT_EQ(tv::script::formatDateTime("d/m/yy h:n:s", t), "5-3-24 7:8:9");
    EXPECT_EQ(tv::script::formatDateTime("hh:mm \"at\" ddd dddd mmm mmmm", t),
              "07:08 at Tue Tuesday Mar March");
    EXPECT_EQ(tv::script::formatDateTime("'yyyy' yyyy", 0), "yyyy 1899");
    auto r = runScript(mainUnit(
        "  t := Now; Log(t > 45000); Log(Length(FormatDateTime('yyyy', t)));", "var t: Double;\n"));
    ASSERT_FALSE(r.error) << r.error->message;
    EXPECT_EQ(r.log, (Lines{"True", "4"}));
    EXPECT_EQ(evalText("FormatDateTime('yyyy', 1e300)"), "error: Invalid date-time value");
}

} // namespace
