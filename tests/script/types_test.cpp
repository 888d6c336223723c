// Declared types: records copied on assignment, enumerations, subranges, aliases, typed
// constants and casts, and the compile errors of type declarations.
#include <gtest/gtest.h>

#include "tests/script/script_fixture.h"

using tv::test::logOf;
using tv::test::mainUnit;
using tv::test::runScript;
using Lines = std::vector<std::string>;

namespace {

// These five lines are counted in the expected error positions: placed before Main and followed by
// one line of variables, they put the body's first line on 13. Adding or removing a line here
// shifts those numbers.
const std::string kTypes = "type\n"
                           "  TColor = (Red, Green, Blue);\n"
                           "  TPoint = record X, Y: Integer; end;\n"
                           "  TBox = record TopLeft, Size: TPoint; Tag: string; end;\n"
                           "  TRow = array[1..3] of TPoint;\n";

// Row[2] takes a copy of a.TopLeft, so setting its Y to 7 leaves a.TopLeft.Y at 0, and changing
// other[2].X to 9 leaves row[2].X at 1. Change works on its own copy and a.Size.X stays 0, while
// SetSize takes a var parameter and makes it 60. Made is called again for the last Log, so it
// gives 1 and not the 5 stored in b.
TEST(ScriptTypes, RecordsAreValuesAtEveryLevel) {
    // Copies made by assignment, by value parameters, by function results and inside arrays
    // never share their fields with the original.
    EXPECT_EQ(logOf(mainUnit("  a.TopLeft.X := 1; a.Tag := 't';\n"
                             "  b := a; b.TopLeft.X := 2; b.Tag := b.Tag + 'u';\n"
                             "  Log(a.TopLeft.X); Log(b.TopLeft.X); Log(a.Tag); Log(b.Tag);\n"
                             "  row[2] := a.TopLeft; row[2].Y := 7; Log(a.TopLeft.Y);\n"
                             "  other := row; other[2].X := 9; Log(row[2].X); Log(other[2].X);\n"
                             "  Change(a); Log(a.Size.X);\n"
                             "  SetSize(a); Log(a.Size.X);\n"
                             "  b := Made; b.Size.Y := 5; Log(Made.Size.Y);",
                             "var a, b: TBox; row, other: TRow;\n",
                             kTypes + "procedure Change(box: TBox); begin box.Size.X := 50 end;\n"
                                      "procedure SetSize(var box: TBox); begin box.Size.X := 60 "
                                      "end;\n"
                                      "function Made: TBox; begin Result.Size.Y := 1 end;\n")),
              (Lines{"1", "2", "t", "tu", "0", "1", "9", "0", "60", "1"}));
}

// Low and High depend on the type and not on the current value: Low(c) is 0 even though c is Blue,
// and High(d) is 9 by the subrange's bound. The enumeration and Boolean loops end on the last
// value of their type, so they must stop without stepping beyond it.
TEST(ScriptTypes, OrdinalTypesAndCasts) {
    // Casts to a narrower type keep the low bits: Byte(300) is 300 - 256 = 44, Word(-1) is 65535,
    // and ShortInt(200) is 200 - 256 = -56. Boolean(2) counts as True because it is nonzero.
    // Int64(5) makes the product 64 bits wide, as 5000000000 does not fit in 32.
    EXPECT_EQ(
        logOf(mainUnit(
            "  c := Blue; Log(Ord(c)); Log(Ord(High(TColor))); Log(Ord(Low(c)));\n"
            "  Log(Ord(TColor(1))); Log(Integer('A')); Log(Char(66)); Log(Byte(300));\n"
            "  Log(Word(-1)); Log(ShortInt(200)); Log(Boolean(2)); Log(Int64(5) * 1000000000);\n"
            "  d := 9; Log(High(TDigit)); Log(High(d)); Log(Low(Byte)); Log(High(Cardinal));\n"
            "  Log(High(Char) = #255); Log(Low(Boolean)); Log(Low(Int64));\n"
            "  for c := Green to Blue do Log(Ord(c));\n"
            "  for ch := 'x' to 'z' do Log(ch);\n"
            "  for b := False to True do Log(b);\n"
            "  n := 7; Log(n * 2); s := 'alias'; Log(s);",
            "var c: TColor; d: TDigit; ch: Char; b: Boolean; n: TNumber; s: TText;\n",
            kTypes + "type TDigit = 0..9; TNumber = Integer; TText = string;\n")),
        (Lines{"2",    "2",     "0",          "1",    "65",         "B",
               "44",   "65535", "-56",        "True", "5000000000", "9",
               "9",    "0",     "4294967295", "True", "False",      "-9223372036854775808",
               "1",    "2",     "x",          "y",    "z",          "False",
               "True", "14",    "alias"}));
}

// Names is indexed by the enumeration, so Green, ordinal 1, selects the second string. Primes
// starts at index 1, which makes Primes[3] equal 5. TPair is declared inside Local and used only
// there, giving 20 + 22 = 42.
TEST(ScriptTypes, TypedConstantsAndLocalTypes) {
    EXPECT_EQ(logOf(mainUnit("  Log(Names[Green]); Log(Corner.Y); Log(Primes[3]);\n"
                             "  Log(Local);",
                             "",
                             kTypes + "const Names: array[TColor] of string = ('r', 'g', 'b');\n"
                                      "  Corner: TPoint = (X: 1; Y: 2);\n"
                                      "  Primes: array[1..4] of Integer = (2, 3, 5, 7);\n"
                                      "function Local: Integer;\n"
                                      "type TPair = record A, B: Integer; end;\n"
                                      "var p: TPair;\n"
                                      "begin p.A := 20; p.B := 22; Result := p.A + p.B end;\n")),
              (Lines{"g", "2", "5", "42"}));
}

TEST(ScriptTypes, TypesComeFromUsedUnits) {
    tv::script::Engine engine;
    std::vector<std::string> log;
    tv::test::registerLog(engine, log);
    // The handler ignores the name and returns the same text for any unit, which is enough because
    // Shapes is the only unit named.
    engine.setUnitSourceHandler([](const std::string&) -> std::optional<std::string> {
        return "unit Shapes; interface\n"
               "type TSide = (Left, Right); TSpan = record A, B: Integer; end;\n"
               "function Width(const s: TSpan): Integer;\n"
               "implementation\n"
               "function Width(const s: TSpan): Integer; begin Result := s.B - s.A end;\n"
               "end.";
    });
    // The record type, the enumeration and the function all come from the interface of Shapes.
    // Width gives 10 - 3 = 7, and Right has ordinal 1.
    ASSERT_FALSE(engine.compile("unit T; interface procedure Main; implementation uses Shapes;\n"
                                "procedure Main; var s: TSpan; side: TSide;\n"
                                "begin s.A := 3; s.B := 10; side := Right;\n"
                                "  Log(Width(s)); Log(Ord(side)) end;\nend."));
    ASSERT_FALSE(engine.run("Main"));
    EXPECT_EQ(log, (Lines{"7", "1"}));
}

TEST(ScriptTypes, DeclarationErrors) {
    const struct {
        std::string source;
        std::string message;
        int line;
    } cases[] = {
        {mainUnit("  p := b;", "var p: TPoint; b: TBox;\n", kTypes),
         "Incompatible types: 'TPoint' and 'TBox'", 13},
        {mainUnit("  p := 5;", "var p: TPoint;\n", kTypes),
         "Incompatible types: 'TPoint' and 'Integer'", 13},
        {mainUnit("  p.Z := 1;", "var p: TPoint;\n", kTypes), "Unknown identifier 'Z' of TPoint",
         13},
        {mainUnit("", "var a: array[1..100000000] of Integer;\n"), "Data type too large", 6},
        {mainUnit("", "var a: array[Integer] of Integer;\n"), "Data type too large", 6},
        {mainUnit("", "var s: set of Integer;\n"), "Sets may have at most 256 elements", 6},
        {mainUnit("", "var s: set of 0..300;\n"), "Sets may have at most 256 elements", 6},
        {mainUnit("", "var r: 10..1;\n"), "Low bound exceeds high bound", 6},
        {mainUnit("", "var r: 1.5..2;\n"), "Ordinal type required", 6},
        {mainUnit("", "var a: array[Double] of Integer;\n"), "Ordinal type required", 6},
        {mainUnit("", "", "type T = record a: Integer; a: string; end;\n"),
         "Duplicate identifier 'a'", 5},
        {mainUnit("", "", "type T = record case Boolean of True: (a: Integer); end;\n"),
         "Variant records are not supported", 5},
        {mainUnit("", "", "const A: array[1..3] of Integer = (1, 2);\n"),
         "Number of elements (2) differs from declaration (3)", 5},
        {mainUnit("  x := TPoint;", "var x: Integer;\n", kTypes), "Type 'TPoint' is not a value",
         13},
        {mainUnit("  for p := 1 to 2 do;", "var p: Double;\n"), "Illegal counter variable 'p'", 8},
    };
    for (const auto& c : cases) {
        auto r = runScript(c.source);
        // The assertion has to stop the test here, since the checks below read through the
        // optional error. The source is printed because all cases share these lines.
        ASSERT_TRUE(r.error) << c.source;
        // Shows that the error came from compiling and not from running the script.
        EXPECT_FALSE(r.compiled) << c.source;
        EXPECT_EQ(r.error->message, c.message) << c.source;
        EXPECT_EQ(r.error->line, c.line) << c.source;
    }
}

// A Currency result beyond 64 bits stops the run at its own statement; nothing wraps.
TEST(ScriptTypes, CurrencyOutOfRangeIsAnInvalidOperation) {
    // Currency holds a 64-bit count of ten-thousandths, so its largest value is about
    // 922337203685477.58. The first and third cases start from amounts that fit and go over
    // through * 100 and c + c. With x = 0, x / x has no numeric value to convert, whereas 1 / 0 is
    // reported as a division by zero. The text '1e20' is rejected by StrToCurr itself.
    const struct {
        std::string body, message;
    } cases[] = {
        {"  c := StrToCurr('922337203685477');\n  c := c * 100;",
         "Invalid floating point operation"},
        {"  x := 1e300;\n  c := x;", "Invalid floating point operation"},
        {"  c := StrToCurr('900000000000000');\n  c := c + c;", "Invalid floating point operation"},
        {"  x := 0;\n  c := x / x;", "Invalid floating point operation"},
        {"  c := 1;\n  c := c / 0;", "Floating point division by zero"},
        {"  c := 0;\n  c := StrToCurr('1e20');", "'1e20' is not a valid floating point value"},
    };
    for (const auto& c : cases) {
        auto r = runScript(mainUnit(c.body + "\n  Log('after');", "var c: Currency; x: Double;\n"));
        ASSERT_TRUE(r.error) << c.body;
        EXPECT_EQ(r.error->message, c.message) << c.body;
        EXPECT_EQ(r.error->line, 9) << c.body;
        // Log('after') directly follows the failing statement, so an empty log shows that the run
        // stopped there.
        EXPECT_TRUE(r.log.empty()) << c.body;
    }
}

} // namespace
