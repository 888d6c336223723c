// Script classes: what the compiler refuses with its line, run-time faults on objects with
// their line, and fields passed on while their object goes away.
#include <gtest/gtest.h>

#include "tests/script/script_fixture.h"

using tv::test::logOf;
using tv::test::mainUnit;
using tv::test::runScript;

namespace {

const char* kClasses = "type\n"
                       "  TBox = class\n"
                       "    V: Integer;\n"
                       "    Items: array of Integer;\n"
                       "    procedure Show;\n"
                       "  end;\n"
                       "  TBig = class(TBox)\n"
                       "  end;\n"
                       "procedure TBox.Show;\n"
                       "begin\n"
                       "  Log(IntToStr(V));\n"
                       "end;\n"; // lines 5-16 of the unit

TEST(ScriptClasses, CompileErrorsHaveTheirLine) {
    const struct {
        std::string locals, body;
        int line;
        std::string message;
    } cases[] = {
        {"var b: TBox;\n", "  b.W := 1;", 20, "Unknown identifier 'W' of TBox"},
        {"var g: TBig;\n", "  g := TBox.Create;", 20, "Incompatible types: 'TBig' and 'TBox'"},
        {"var b: TBox;\n", "  b := TBox.Make;", 20, "Unknown identifier 'Make' of TBox"},
        {"", "  inherited Show;", 19, "Unknown identifier 'inherited'"},
        {"var b: TBox;\n", "  if b is TNothing then Log('x');", 20, "Unknown class 'TNothing'"},
    };
    for (const auto& c : cases) {
        auto r = runScript(mainUnit(c.body, c.locals, kClasses));
        // ASSERT leaves the test here when there is no error, because the checks below dereference
        // r.error. The streamed body tells which row failed.
        ASSERT_TRUE(r.error) << c.body;
        // Tells a refusal by the compiler from a fault that would only show once Main runs.
        EXPECT_FALSE(r.compiled) << c.body;
        EXPECT_EQ(r.error->message, c.message) << c.body;
        EXPECT_EQ(r.error->line, c.line) << c.body;
    }
    const struct {
        std::string declarations;
        int line;
        std::string message;
    } declarations[] = {
        {"type T1 = class\n  procedure P; override;\nend;\n", 6,
         "There is no method in an ancestor class to be overridden: 'P'"},
        {"type T1 = class\n  function F: Integer; virtual; abstract;\nend;\n", 6,
         "Abstract methods are not supported"},
        {"type T1 = class\n  FA: Integer;\n  property A: Integer read FA;\nend;\n", 7,
         "Properties are not supported"},
        {"type T1 = class(TUnknown)\nend;\n", 5, "Unknown class 'TUnknown'"},
        {"type T1 = class;\n", 5, "Forward class declarations are not supported"},
        {"type T1 = class(T1)\nend;\n", 5, "Type 'T1' is not completely defined"},
        {"type T1 = class\n  procedure P;\nend;\nprocedure T1.Q;\nbegin\nend;\n", 8,
         "Method 'Q' is not declared in T1"},
        {"type T1 = class\n  procedure P;\nend;\n", 6, "Unsatisfied forward declaration: 'T1.P'"},
        {"type T1 = class\n  A: Integer;\n  A: String;\nend;\n", 7, "Duplicate identifier 'A'"},
    };
    for (const auto& c : declarations) {
        auto r = runScript(mainUnit("", "", c.declarations));
        ASSERT_TRUE(r.error) << c.declarations;
        EXPECT_EQ(r.error->message, c.message) << c.declarations;
        EXPECT_EQ(r.error->line, c.line) << c.declarations;
    }
}

TEST(ScriptClasses, RunTimeFaultsHaveTheirLine) {
    const struct {
        std::string body;
        std::string message;
        int line;
    } cases[] = {
        {"  b.Show;", "Object is nil", 20},
        {"  Log('x');\n  b.V := 2;", "Object is nil", 21},
        {"  b := TBox.Create;\n  o := b;\n  Log(IntToStr((o as TBig).V));", "Invalid type cast",
         22},
        {"  b := TBox.Create;\n  b.Items[0] := 1;", "Range check error", 21},
        {"  v := TStringList.Create;\n  b := v;", "Invalid type cast", 21},
        {"  v := TBox.Create;\n  b := TBig(v);", "Invalid type cast", 21},
    };
    for (const auto& c : cases) {
        auto r = runScript(mainUnit(c.body, "var b: TBox; o: TBox; v: Variant;\n", kClasses));
        // These rows must get past the compiler: the casts depend on the object held at run time,
        // unlike the direct assignment of a TBox to a TBig variable, which is refused earlier.
        ASSERT_TRUE(r.compiled) << c.body << ": " << r.error->message;
        ASSERT_TRUE(r.error) << c.body;
        EXPECT_EQ(r.error->message, c.message) << c.body;
        EXPECT_EQ(r.error->line, c.line) << c.body;
    }
}

TEST(ScriptClasses, UncaughtExceptionOfAScriptClassStopsTheRunWithItsMessage) {
    auto r = runScript(mainUnit("  Log('a');\n  raise EMine.Create('mine ' + IntToStr(3));", "",
                                "type EMine = class(EConvertError);\n"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, "mine 3");
    // One declaration line at 5, Main's heading at 6 and begin at 7 put Log at 8 and the raise at
    // 9.
    EXPECT_EQ(r.error->line, 9);
}

// A field handed on by reference stays valid when the only variable holding its object lets
// go of it, and fields of an object nobody keeps can be written.
TEST(ScriptClasses, FieldsOutliveTheVariableThatDroppedTheirObject) {
    // Drop clears the only variable holding the box before it touches its two var parameters, so n
    // and item must keep their storage alive by themselves.
    std::string declarations = std::string(kClasses) +
                               "var keep: TBox;\n"
                               "procedure Drop(var n: Integer; var item: Integer);\n"
                               "begin\n"
                               "  keep := nil;\n"
                               "  n := n + 1;\n"
                               "  item := item + 10;\n"
                               "  Log(IntToStr(n) + ' ' + IntToStr(item));\n"
                               "end;\n";
    // V goes from 41 to 42 and Items[2] from 5 to 15, both after keep became nil. The two writes
    // to unnamed objects log nothing; they only have to run without a fault before the last Log.
    auto log = logOf(mainUnit("  keep := TBox.Create;\n"
                              "  keep.V := 41;\n"
                              "  SetLength(keep.Items, 3);\n"
                              "  keep.Items[2] := 5;\n"
                              "  Drop(keep.V, keep.Items[2]);\n"
                              "  TBox.Create.V := 3;\n"
                              "  TBox(TBig.Create).Items := nil;\n"
                              "  Log(BoolToStr(keep = nil, True));",
                              "", declarations));
    EXPECT_EQ(log, (std::vector<std::string>{"42 15", "True"}));
}

} // namespace
