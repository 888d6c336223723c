// The run-time library with Delphi's edge cases.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "options/script/rtl.h"
#include "tests/script/script_fixture.h"

using tv::test::evalText;
using tv::test::mainUnit;
using tv::test::runScript;
using Lines = std::vector<std::string>;

namespace {

// Checks the library routines that scripts can call, largely through tables that pair an
// expression with the text it must log, or with "error: " and the message. Routines that change a
// variable in place, such as Delete and Inc, and those with varying results, such as Random and
// Now, run in whole programs and are judged by their log. Date patterns are also tried by calling
// formatDateTime from C++. The file test works in a temporary folder of its own, and the last test
// follows text from a UTF-8 source into one-byte script strings and out again.
void expectAll(std::initializer_list<tv::test::ExpressionCase> cases) {
    tv::test::expectValues(cases);
}

// StrToInt reads 32 bits: 4294967296 does not wrap to 0 but counts as invalid, so StrToIntDef
// returns its default 5. The decimal sign is a point, which makes '1,5' a fault. Ord(True) is 1,
// although a variant True stored in an Integer becomes -1.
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

// A start below 1 counts as 1 in Copy and does not shorten the count: Copy('hello', -1, 3) gives
// three characters. An end past the string is cut off, and a negative count gives an empty string.
// Searching for an empty string finds nothing and returns 0.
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

// Delete ignores an index of 0, where Copy would start at 1, while Insert moves a position outside
// the string to the nearer end. An element of a variant array can be changed in place too, as a[1]
// shows. n starts at 0 and goes 1, 11, 8, 7; at the top of Integer, Inc wraps.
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

    // Inc has to store its result, so a literal is refused.
    auto bad = runScript(mainUnit("  Inc(3);"));
    ASSERT_TRUE(bad.error);
    EXPECT_EQ(bad.error->message, "Variable required");
}

// Round takes halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The results of Round
// and Trunc are integers, which is why -0.5 and -0.2 show no minus sign. 1e10 fits an Int64, but
// 1e30 does not and is a fault.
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
    // Just a number outside its range is logged within the loop, so the check holds for any seed.
    // The two expected zeros come from Random(1) and Random(0).
    auto r = runScript(mainUnit("  for i := 1 to 200 do begin\n"
                                "    n := Random(10); if (n < 0) or (n > 9) then Log(n);\n"
                                "    x := Random; if (x < 0) or (x >= 1) then Log(x);\n"
                                "  end;\n  Randomize; Log(Random(1)); Log(Random(0));",
                                "var i, n: Integer; x: Double;\n"));
    ASSERT_FALSE(r.error) << r.error->message;
    EXPECT_EQ(r.log, (Lines{"0", "0"}));
}

// Halves round away from zero by their decimal digits: 2.675 gives 2.68 although the double
// nearest to it is slightly smaller, and 2.5 gives 3 where Round gives 2. A value that rounds to
// zero loses its minus sign. In '%1:s %0:s %s' the plain %s continues after the last explicit
// index, 0, and so takes argument 1. %.5g changes to an exponent for 123456 because its six
// integer digits exceed the precision.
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

// An extension starts at the last dot after the last slash, so the dot of a folder name does not
// count: '/a/b.c/d' has none, and ChangeFileExt appends to '/a.d/b' instead of cutting it.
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
    // Clears what an interrupted run may have left; otherwise the first DirectoryExists would log
    // True.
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
    // Written by C++ through its own form of the path. If the script had turned the ä in the
    // folder name into other bytes, it would have made a different folder, and the FileExists
    // below would not find this file.
    std::ofstream(fs::path(dir) / "f.txt") << "x";
    r = runScript(mainUnit("  Log(FileExists('" + dir + "/f.txt'));"));
    EXPECT_EQ(r.log, (Lines{"True"}));
    fs::remove_all(root);
}

TEST(ScriptRtl, DatesAndTimes) {
    // 2024-03-05 07:08:09.010 is day 45356 after 1899-12-30.
    double t = 45356 + (7 * 3600 + 8 * 60 + 9 + 0.010) / 86400.0;
    // mm is the month here, and nn stands for the minutes.
    EXPECT_EQ(tv::script::formatDateTime("yyyy-mm-dd hh:nn:ss.zzz", t), "2024-03-05 07:08:09.010");
    EXPECT_EQ(tv::script::formatDateTime("d/m/yy h:n:s", t), "5-3-24 7:8:9");
    // Right after hh, mm means minutes instead, hence 08; mmm and mmmm are still names of the
    // month.
    EXPECT_EQ(tv::script::formatDateTime("hh:mm \"at\" ddd dddd mmm mmmm", t),
              "07:08 at Tue Tuesday Mar March");
    // Text in quotes is copied as it is, and day 0 is 1899-12-30.
    EXPECT_EQ(tv::script::formatDateTime("'yyyy' yyyy", 0), "yyyy 1899");
    // The current time cannot be compared exactly, so it is enough that it lies after day 45000,
    // in March 2023, and that the year has four digits.
    auto r = runScript(mainUnit(
        "  t := Now; Log(t > 45000); Log(Length(FormatDateTime('yyyy', t)));", "var t: Double;\n"));
    ASSERT_FALSE(r.error) << r.error->message;
    EXPECT_EQ(r.log, (Lines{"True", "4"}));
    EXPECT_EQ(evalText("FormatDateTime('yyyy', 1e300)"), "error: Invalid date-time value");
    // DateToStr ignores the time of day, so 45356.99 is still the same date, and TimeToStr ignores
    // the whole days.
    expectAll({
        {"DateToStr(45356)", "5-3-24"},
        {"DateToStr(45356.99)", "5-3-24"},
        {"TimeToStr(0.5)", "12:00:00"},
        {"TimeToStr(45356 + (7 * 3600 + 8 * 60 + 9) / 86400)", "07:08:09"},
        {"Frac(Date)", "0"},
        {"(Date <= Now) and (Now < Date + 1)", "True"},
        {"(Time >= 0) and (Time < 1)", "True"},
    });
    // The steady clock is not moved by changes of the system time. Just a lower bound is checked
    // below, since a busy machine may take longer than the 30 ms asked for; the zero and negative
    // sleeps have to return without a fault.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(tv::test::logOf(mainUnit("  Sleep(30); Sleep(0); Sleep(-5); Log('woke');")),
              (Lines{"woke"}));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

// Edge cases of the run-time library, Delphi's answer for each.
TEST(ScriptRtl, OrdinalAndStringRoutines) {
    // Where characters differ, the result is the distance of their codes: '_' against 'A' is 95 -
    // 65 = 30, 'a' against 'B' is 97 - 66 = 31, and #200 against 'z' is 200 - 122 = 78. Replaced
    // text is not searched again, or 'a' to 'aa' would never end. Succ wraps a character from 255
    // to 0 but faults on True. Copy counts array elements from 0, unlike characters, so Copy([1,
    // 2, 3], 1) keeps two.
    expectAll({
        {"Succ(41)", "42"},
        {"Pred(-2147483647 - 1)", "2147483647"}, // wraps like Integer arithmetic
        {"Succ('a')", "b"},
        {"Ord(Succ(#255))", "0"},
        {"Pred('b')", "a"},
        {"Succ(False)", "True"},
        {"Succ(True)", "error: Range check error"},
        {"Succ(3000000000)", "3000000001"},
        {"Odd(3)", "True"},
        {"Odd(-3)", "True"},
        {"Odd(0)", "False"},
        {"Odd(3000000001)", "True"},
        {"UpCase('q') + UpCase('Q') + UpCase('5') + UpCase(#233)", "QQ5\xE9"},
        {"StringOfChar('*', 3)", "***"},
        {"StringOfChar('*', 0) + StringOfChar('*', -1)", ""},
        {"StringOfChar(#0, 2) = #0#0", "True"},
        {"QuotedStr('it''s')", "'it''s'"},
        {"QuotedStr('')", "''"},
        {"CompareText('abc', 'ABD')", "-1"},
        {"CompareText('Hello', 'hELLO')", "0"},
        {"CompareText('ab', 'abc')", "-1"},
        {"CompareText('_', 'a')", "30"}, // compared in upper case: '_' after 'A'
        {"CompareStr('a', 'B')", "31"},
        {"CompareStr('abc', 'abcd')", "-1"},
        {"CompareStr(#200, 'z')", "78"}, // bytes, unsigned
        {"SameText('Ab', 'aB')", "True"},
        {"SameText('a', 'a ')", "False"},
        {"StringReplace('aXbxc', 'x', '-', [rfReplaceAll, rfIgnoreCase])", "a-b-c"},
        {"StringReplace('aXbxc', 'x', '-', [])", "aXb-c"},
        {"StringReplace('aaa', 'a', 'aa', [rfReplaceAll])", "aaaaaa"},
        {"StringReplace('abc', '', '-', [rfReplaceAll])", "abc"},
        // Windows-1252 letters fold too: e acute and E acute.
        {"StringReplace('x' + #233 + #201, #201, '!', [rfIgnoreCase, rfReplaceAll])", "x!!"},
        {"StringReplace('abab', 'b', '', [rfReplaceAll])", "aa"},
        {"'[' + TrimLeft('  a b  ') + ']'", "[a b  ]"},
        {"'[' + TrimRight('  a b  ') + ']'", "[  a b]"},
        {"'[' + TrimLeft(#9#10#13' x') + TrimRight('y'#0#31) + ']'", "[xy]"},
        {"Pos('an', 'banana', 3)", "4"},
        {"Pos('an', 'banana', 5)", "0"},
        {"Pos('a', 'banana', 6)", "6"},
        {"Pos('a', 'banana', 7)", "0"},
        {"Pos('a', 'banana', 0)", "0"},
        {"Pos('a', 'banana', -5)", "0"},
        {"PosEx('an', 'banana')", "2"},
        {"PosEx('an', 'banana', 3)", "4"},
        {"PosEx('', 'banana', 1)", "0"},
        {"Length(Copy([1, 2, 3], 1))", "2"},
        {"Copy([1, 2, 3], 1, 1)[0]", "2"},
        {"Length(Copy([1, 2, 3], 5, 1))", "0"},
        {"Length(Copy([1, 2, 3], -1, 9))", "3"},
    });
}

// The digits given to IntToHex are a minimum: 300 with 1 still gives 12C, and -1 fills the 8 or 16
// digits of its type. StrToInt allows spaces in front but not behind, while StrToFloat takes both.
// Results too large for a Double are faults, yet Exp(-1000) quietly becomes 0. Ceil(2.1) +
// Floor(-2.1) is 3 - 3, and Int cuts towards zero.
TEST(ScriptRtl, ConversionAndNumberRoutines) {
    expectAll({
        {"IntToHex(255, 4)", "00FF"},
        {"IntToHex(-1, 2)", "FFFFFFFF"},
        {"IntToHex(-1, 0) + ' ' + IntToHex(Int64(-1), 0)", "FFFFFFFF FFFFFFFFFFFFFFFF"},
        {"IntToHex(0, 0)", "0"},
        {"IntToHex(300, 1)", "12C"},
        {"BoolToStr(True)", "-1"},
        {"BoolToStr(False)", "0"},
        {"BoolToStr(True, True) + BoolToStr(False, True)", "TrueFalse"},
        {"VarToStr(Unassigned)", ""},
        {"VarToStr(2.5) + VarToStr(7) + VarToStr('s')", "2.57s"},
        {"StrToInt('  -17')", "-17"},
        {"StrToInt('12 ')", "error: '12 ' is not a valid integer value"},
        {"StrToInt('')", "error: '' is not a valid integer value"},
        {"StrToInt('2147483648')", "error: '2147483648' is not a valid integer value"},
        {"StrToIntDef('12 ', -1)", "-1"},
        {"StrToFloat(' -1.25e3 ')", "-1250"},
        {"StrToFloat('.5')", "0.5"},
        {"StrToFloat('$10')", "error: '$10' is not a valid floating point value"},
        {"StrToFloat('INF')", "error: 'INF' is not a valid floating point value"},
        {"StrToFloat('nan')", "error: 'nan' is not a valid floating point value"},
        {"StrToFloat('1e')", "error: '1e' is not a valid floating point value"},
        {"StrToFloat('1e400')", "error: '1e400' is not a valid floating point value"},
        {"Frac(2.75)", "0.75"},
        {"Frac(-2.75)", "-0.75"},
        {"Int(-2.75)", "-2"},
        {"Int(3)", "3"},
        {"Ceil(2.1) + Floor(-2.1)", "0"},
        {"Ceil(-2.9)", "-2"},
        {"Floor(2)", "2"},
        {"Ceil(1e10)", "10000000000"},
        {"Floor(1e300)", "error: Invalid floating point operation"},
        {"Power(2, 10)", "1024"},
        {"Power(2, -1)", "0.5"},
        {"Power(0, 0)", "1"},
        {"Power(-8, 1 / 3)", "error: Invalid floating point operation"},
        {"Power(10, 400)", "error: Floating point overflow"},
        {"Exp(0)", "1"},
        {"Exp(-1000)", "0"},
        {"Exp(1000)", "error: Floating point overflow"},
        {"Ln(1)", "0"},
        {"Ln(0)", "error: Floating point division by zero"},
        {"Ln(-1)", "error: Invalid floating point operation"},
        {"Sin(0) + Cos(0)", "1"},
        {"ArcTan(1) * 4 = Pi", "True"},
        {"Pi", "3.14159265358979"},
        {"Sqrt(-1)", "error: Invalid floating point operation"},
    });
}

// The precision of %e counts all digits of the mantissa, so %.3e gives 1.23, but at least two are
// shown. Rounding can carry into the exponent: 9.96 becomes 1.0E+001. A * takes its width or
// precision from the arguments ahead of the value, so '%*d' with [3] uses up the 3 and has nothing
// left to print. Argument types are not converted: %f refuses the integer 3, and %s refuses a
// number.
TEST(ScriptRtl, FormatConversionsAndRefusals) {
    expectAll({
        {"Format('%e', [1234.5678])", "1.23456780000000E+003"},
        {"Format('%.3e|%10.2e|%-12.4e|', [0.000123, 5.0, -1e100])",
         "1.23E-004|  5.0E+000|-1.000E+100 |"},
        {"Format('%.1e|%e', [9.96, 0.0])", "1.0E+001|0.00000000000000E+000"},
        {"Format('%n|%.0n|%.3n|%n', [1234567.891, 1234567.5, 12.3456, 999.999])",
         "1,234,567.89|1,234,568|12.346|1,000.00"},
        {"Format('%n|%n', [-1234.5, -0.001])", "-1,234.50|0.00"},
        {"Format('%m|%.0m|%m|%m', [1234.5, 99.5, -3.25, -0.001])", "1,234.50$|100$|-3.25$|0.00$"},
        {"Format('[%*d] [%-*d] [%.*f] [%*.*f] [%*s]', [5, 42, 4, 7, 2, 3.14159, 8, 3, 2.5, 6, "
         "'ab'])",
         "[   42] [7   ] [3.14] [   2.500] [    ab]"},
        {"Format('[%*d]', [-4, 7])", "[7   ]"}, // a negative width aligns left
        {"Format('%d|%u|%x', [3000000000, -1, Int64(-1)])",
         "3000000000|4294967295|FFFFFFFFFFFFFFFF"},
        {"Format('%s|%s', ['x', Unassigned])", "x|"},
        {"Format('%f', [3])", "error: Format '%f' invalid or incompatible with argument"},
        {"Format('%e', [3])", "error: Format '%e' invalid or incompatible with argument"},
        {"Format('%n', ['1'])", "error: Format '%n' invalid or incompatible with argument"},
        {"Format('%d', [True])", "error: Format '%d' invalid or incompatible with argument"},
        {"Format('%s', [1])", "error: Format '%s' invalid or incompatible with argument"},
        {"Format('%s', [False])", "error: Format '%s' invalid or incompatible with argument"},
        {"Format('%x', [2.0])", "error: Format '%x' invalid or incompatible with argument"},
        {"Format('%*d', [1.5, 2])", "error: Format '%*d' invalid or incompatible with argument"},
        {"Format('%*d', [3])", "error: No argument for format '%*d'"},
    });
}

// Sections stand for positive, negative and zero values and are chosen before rounding: 0.4 prints
// "0", not "zero", and -0.001 takes the "neg" section. A negative section prints the value without
// its sign; an empty one falls back to the first section, with the minus. Unlike Format, '0.00'
// keeps the sign of -0.001. Literals between digit places stay put, so 5 in '00-00' is 00-05, and
// digits beyond the pattern are still printed in front.
TEST(ScriptRtl, FormatFloatPatterns) {
    expectAll({
        {"FormatFloat('0.00', 3.14159)", "3.14"},
        {"FormatFloat('0.00', -3.14159)", "-3.14"},
        {"FormatFloat('#.##', 0.5)", ".5"},
        {"FormatFloat('#.##', 0)", ""},
        {"FormatFloat('0.##', 2)", "2"},
        {"FormatFloat('#,##0.00', 1234567.891)", "1,234,567.89"},
        {"FormatFloat('#,##0', -1234567.5)", "-1,234,568"},
        {"FormatFloat('000', 7)", "007"},
        {"FormatFloat('00-00', 1234)", "12-34"},
        {"FormatFloat('00-00', 5)", "00-05"},
        {"FormatFloat('0.00E+00', 12345.678)", "1.23E+04"},
        {"FormatFloat('0.00E-00', 0.00012345)", "1.23E-04"},
        {"FormatFloat('00.0E+0', 12345.678)", "12.3E+3"},
        {"FormatFloat('0.0E+0', 9.96)", "1.0E+1"},
        {"FormatFloat('0.##E+0', 1)", "1E+0"},
        {"FormatFloat('0E+000', -5)", "-5E+000"},
        {"FormatFloat('0;(0);zero', -5)", "(5)"},
        {"FormatFloat('0;(0);zero', 0)", "zero"},
        {"FormatFloat('0;(0);zero', 0.4)", "0"},
        {"FormatFloat('0;;zero', -5)", "-5"},
        {"FormatFloat('0.00;neg', -0.001)", "neg"},
        {"FormatFloat('0.00', -0.001)", "-0.00"},
        {"FormatFloat('\"x\"0', -5)", "-x5"},
        {"FormatFloat('''q;''0', 3)", "q;3"}, // a quoted ";" starts no section
        {"FormatFloat('\"open', 3)", "open"},
        {"FormatFloat('abc', 5)", "abc"},
        {"FormatFloat('', 1.5)", "1.5"},
        {"FormatFloat('0.0', 0.25)", "0.3"},
        {"FormatFloat('0', 2.5)", "3"},
        {"FormatFloat('0', -2.5)", "-3"},
        {"FormatFloat('$#,##0.00', 1234.5)", "$1,234.50"},
        {"FormatFloat('0 %', 12)", "12 %"},
        {"FormatFloat('#,##0.00', 999.999)", "1,000.00"},
        {"FormatFloat('#', 1234567.5)", "1234568"},
        {"FormatFloat('.00', 0.456)", ".46"},
        {"FormatFloat('##0.0#', 0.5)", "0.5"},
        {"FormatFloat('0.00', 1e-10)", "0.00"},
    });
}

TEST(ScriptRtl, ByteStringsMeetTheHostInItsEncodings) {
    // A UTF-8 source's text is one byte per character in the script; the prompt gets UTF-8
    // again.
    tv::script::Engine engine;
    std::vector<std::string> log, shown;
    tv::test::registerLog(engine, log);
    // The handler keeps a reference to shown, so that vector has to live as long as the engine may
    // call it.
    engine.setPromptHandler([&shown](const std::string& text) { shown.push_back(text); });
    // The first literal is five bytes of UTF-8 for three characters. Length 3 and Ord 233 show
    // that each é became one byte while compiling.
    ASSERT_FALSE(engine.compile(mainUnit("  Log(Length('\xC3\xA9t\xC3\xA9'));\n"
                                         "  Log(Ord('\xC3\xA9')); Log('\xC3\xA9' = #233);\n"
                                         "  ShowMessage('caf\xC3\xA9 ' + #128 + Chr(255));")));
    ASSERT_FALSE(engine.run("Main"));
    EXPECT_EQ(log, (Lines{"3", "233", "True"}));
    // On the way out each byte turns into UTF-8 again: 233 gives C3 A9, 128 is the euro sign in
    // Windows-1252 and gives E2 82 AC, and 255 gives C3 BF.
    EXPECT_EQ(shown, (Lines{"caf\xC3\xA9 \xE2\x82\xAC\xC3\xBF"}));
}

} // namespace
