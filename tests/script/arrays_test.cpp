// Static, dynamic and open arrays: bounds, Delphi's sharing of dynamic arrays, SetLength,
// elements as var parameters (also when the array changes under them), and their errors.
#include <gtest/gtest.h>

#include "tests/script/script_fixture.h"

using tv::test::logOf;
using tv::test::mainUnit;
using tv::test::runScript;
using Lines = std::vector<std::string>;

namespace {

// Each test puts a small Pascal unit together from a body, its variables and further declarations,
// runs it and compares the lines its Log calls wrote, or the error it ended with. These types
// stand in front of the declarations in all the tests: a dynamic array, which is shared on
// assignment, a static one, which is copied, and a record holding both. The error tests tell
// faults found while compiling from those raised by the running script through the result's
// compiled flag.
const std::string kTypes = "type TInts = array of Integer; TRow = array[1..3] of Integer;\n"
                           "  TRec = record Row: TRow; List: TInts; end;\n";

// b := a shares one array, so 7 written through b is read through a. SetLength gives b an array of
// its own: the 8 stays out of a, whose second element is still 0 and whose length is still 2.
TEST(ScriptArrays, DynamicArraysAreSharedUntilSetLength) {
    // Copying the record shares List but copies Row, so the 9 shows in a[1] while r.Row[1] stays
    // 0. Fill takes its array by value and still changes a[0] to 5, since just the reference is
    // copied. A nil array has length 0, so High gives -1 and Low 0.
    EXPECT_EQ(
        logOf(mainUnit("  SetLength(a, 2); b := a; b[0] := 7; Log(a[0]);\n"
                       "  SetLength(b, 3); b[1] := 8; Log(a[1]); Log(Length(a));\n"
                       "  r.List := a; s := r; s.List[1] := 9; Log(a[1]); s.Row[1] := 4;\n"
                       "  Log(r.Row[1]);\n"
                       "  Fill(a); Log(a[0]);\n"
                       "  Log(a = nil); a := nil; Log(a = nil); Log(Length(a)); Log(High(a));\n"
                       "  SetLength(a, 0); Log(Low(a));",
                       "var a, b: TInts; r, s: TRec;\n",
                       kTypes + "procedure Fill(values: TInts); begin values[0] := 5 end;\n")),
        (Lines{"7", "0", "2", "9", "0", "5", "False", "True", "0", "-1", "0"}));
}

TEST(ScriptArrays, ElementsAndFieldsAsVarParameters) {
    // The swaps write back through element references: 1 and 3 change places in a, and Row[3]
    // receives the 4. m[1, 2] and m[2][1] are two ways of writing an index pair, both accepted.
    // Grow resizes the caller's own array, so a has 4 elements and a[3] is 42.
    EXPECT_EQ(
        logOf(mainUnit("  SetLength(a, 3); a[0] := 1; a[2] := 3; Swap(a[0], a[2]);\n"
                       "  Log(a[0]); Log(a[2]); Inc(a[1], 5); Log(a[1]);\n"
                       "  r.Row[2] := 4; Swap(r.Row[2], r.Row[3]); Log(r.Row[3]);\n"
                       "  Swap(m[1, 2], m[2][1]); Log(m[2, 1]);\n"
                       "  Grow(a); Log(Length(a)); Log(a[3]);",
                       "var a: TInts; r: TRec; m: array[1..2, 1..2] of Integer;\n",
                       kTypes + "procedure Swap(var x, y: Integer);\n"
                                "var t: Integer; begin t := x; x := y; y := t end;\n"
                                "procedure Grow(var v: TInts);\n"
                                "begin SetLength(v, Length(v) + 1); v[High(v)] := 42 end;\n")),
        (Lines{"3", "1", "5", "4", "0", "4", "42"}));
}

TEST(ScriptArrays, AnElementStaysValidWhileItsArrayIsReplaced) {
    // The callees resize, drop or replace the arrays their var parameter points into; the
    // write lands in the array the element came from (still seen through h, as in Delphi), and
    // nothing is touched after it is freed.
    EXPECT_EQ(logOf(mainUnit("  SetLength(g, 2); h := g; Resize(g[0]); Log(h[0]);\n"
                             "  Log(Length(g));\n"
                             "  r.Row[1] := 1; Replace(r.Row[1]); Log(r.Row[2]);",
                             "var h: TInts;\n",
                             kTypes + "var g: TInts; r: TRec;\n"
                                      "procedure Resize(var x: Integer);\n"
                                      "begin SetLength(g, 100000); g := nil; x := 5 end;\n"
                                      "procedure Replace(var x: Integer);\n"
                                      "var other: TRec; begin r := other; x := 6 end;\n")),
              (Lines{"5", "0", "0"}));
}

// An open array counts from 0 in the callee whatever the caller's bounds, so s[3] is v[2] in Twice
// and becomes 0 * 2 + 1 = 1. For the empty list High is -1, the loop does not run and the total is
// 0.
TEST(ScriptArrays, OpenArrayParameters) {
    // Twice turns 3 and 4 into 7 and 9. Keep then writes -1 into a copy, so d[0] is still 7; this
    // differs from Fill above, where a parameter of the named type TInts shares its elements. Show
    // takes values of mixed types, the last of them the Boolean result of nil = nil.
    EXPECT_EQ(logOf(mainUnit("  SetLength(d, 2); d[0] := 3; d[1] := 4;\n"
                             "  Log(Total(d)); Log(Total(s)); Log(Total([1, 2, 3]));\n"
                             "  Log(Total([])); Twice(d); Log(d[1]); Twice(s); Log(s[3]);\n"
                             "  Keep(d); Log(d[0]);\n"
                             "  Log(Show([1, 'two', 3.5, True, nil = nil]));",
                             "var d: TInts; s: TRow;\n",
                             kTypes + "function Total(const v: array of Integer): Integer;\n"
                                      "var i: Integer;\n"
                                      "begin Result := 0; for i := Low(v) to High(v) do "
                                      "Result := Result + v[i] end;\n"
                                      "procedure Twice(var v: array of Integer);\n"
                                      "var i: Integer; begin for i := 0 to High(v) do "
                                      "v[i] := v[i] * 2 + 1 end;\n"
                                      "procedure Keep(v: array of Integer); begin v[0] := -1 end;\n"
                                      "function Show(const items: array of const): string;\n"
                                      "var i: Integer;\n"
                                      "begin for i := 0 to High(items) do "
                                      "Result := Result + VarToStr(items[i]) + ';' end;\n")),
              (Lines{"7", "0", "6", "0", "9", "1", "7", "1;two;3.5;True;True;"}));
}

// d is empty until SetLength, so even d[0] is out of range, and s fails on both sides of 1..3. The
// largest 64-bit index must be refused without the check itself overflowing. A length of 100000 is
// fine alone, as in Resize above, but two such dimensions ask for 10,000,000,000 elements.
TEST(ScriptArrays, RangeAndLengthFaults) {
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"  s[4] := 1;", "Range check error"},
        {"  Log(s[0]);", "Range check error"},
        {"  Log(d[0]);", "Range check error"},
        {"  SetLength(d, 2); d[-1] := 1;", "Range check error"},
        {"  SetLength(d, 2); Log(d[9223372036854775807]);", "Range check error"},
        {"  SetLength(d, -1);", "Range check error"},
        {"  SetLength(d, 100000000);", "Out of memory"},
        {"  SetLength(g, 100000, 100000);", "Out of memory"},
        {"  Log(StringOfChar('x', 1000000000));", "Out of memory"},
    };
    for (const auto& c : cases) {
        auto r = runScript(mainUnit(c.body, "var s: TRow; d: TInts; g: array of TInts;\n", kTypes));
        // These faults must come from the running script, so the unit has to compile first.
        ASSERT_TRUE(r.compiled) << c.body << ": " << r.error->message;
        // Stops here when there is no error, as the next lines read its message.
        ASSERT_TRUE(r.error) << c.body;
        EXPECT_EQ(r.error->message, c.message) << c.body;
        // The position counts through the whole unit, the two lines of kTypes and the variable
        // line included; adding a line to either moves it.
        EXPECT_EQ(r.error->line, 10) << c.body;
    }
    // The same fault can be caught by the script itself, under its Delphi class name.
    EXPECT_EQ(logOf(mainUnit("  try s[4] := 1 except on E: ERangeError do Log(E.ClassName) end;",
                             "var s: TRow;\n", kTypes)),
              (Lines{"ERangeError"}));
}

// d has one dimension, so a second length is one argument too many, and without a length there are
// too few. A var parameter takes no conversion: Integer elements do not fit an open array of
// Double, and a list in brackets is no variable at all.
TEST(ScriptArrays, CompileErrors) {
    const struct {
        std::string body;
        std::string message;
    } cases[] = {
        {"  SetLength(s, 2);", "Dynamic array or string variable required"},
        {"  SetLength(d, 2, 3);", "Wrong number of arguments for 'SetLength'"},
        {"  SetLength(d);", "Wrong number of arguments for 'SetLength'"},
        {"  Total(d);", "Types of actual and formal var parameters must be identical"},
        {"  Total([1, 2]);", "Variable required for var parameter 'v'"},
        {"  s := d;", "Incompatible types: 'TRow' and 'TInts'"},
        {"  Log(High(3.5));", "Ordinal or array type required"},
    };
    for (const auto& c : cases) {
        auto r = runScript(mainUnit(c.body, "var s: TRow; d: TInts;\n",
                                    kTypes + "procedure Total(var v: array of Double);\n"
                                             "begin end;\n"));
        ASSERT_TRUE(r.error) << c.body;
        // The flag shows that the error came before the script could run.
        EXPECT_FALSE(r.compiled) << c.body;
        EXPECT_EQ(r.error->message, c.message) << c.body;
    }
}

} // namespace
