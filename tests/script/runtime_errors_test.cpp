// Run-time errors stop the run and report message, unit and line; nothing escapes as an
// exception; at least 10,000 nested calls fit and deeper recursion is a stack overflow.
#include <gtest/gtest.h>

#include "tests/script/script_fixture.h"

using tv::test::mainUnit;
using tv::test::runScript;

namespace {

TEST(ScriptRuntimeErrors, MessageUnitAndLine) {
    const struct {
        std::string body;
        std::string message;
        int line;
    } cases[] = {
        {"  Log('a');\n  n := 10 div n;", "Division by zero", 9},
        {"  s := 'ab';\n  Log(s[3]);", "Index out of range", 9},
        {"  v := [1];\n  v[1] := 0;", "Index out of range", 9},
        {"  raise Exception.Create('custom ' + IntToStr(7));", "custom 7", 8},
        {"  try\n    n := 1;\n  finally\n    Log('f');\n  end;\n  n := n div 0;",
         "Division by zero", 13},
        {"  try\n    n := n div 0;\n  finally\n    Log('f');\n  end;", "Division by zero", 9},
        {"  raise;", "Re-raising an exception is only allowed in an except block", 8},
        {"  n := v;\n  n := 'x' + n;",
         "Could not convert variant of type (String) into type (Double)", 9},
        {"  letters['c'] := 1;\n  Log(IntToStr(letters[Chr(Ord('z') + 1)]));", "Range check error",
         9},
        {"  flags[True] := 1;\n  Assert(flags[False] = 1, 'flag');", "flag (T.pas, line 9)", 9},
    };
    for (const auto& c : cases) {
        auto r = runScript(mainUnit(c.body, "var n: Integer; s: String; v: Variant; "
                                            "letters: array['a'..'z'] of Byte; "
                                            "flags: array[Boolean] of Integer;\n"));
        ASSERT_TRUE(r.compiled) << c.body << ": " << r.error->message;
        ASSERT_TRUE(r.error) << c.body;
        EXPECT_EQ(r.error->message, c.message) << c.body;
        EXPECT_EQ(r.error->unit, "T") << c.body;
        EXPECT_EQ(r.error->line, c.line) << c.body;
    }
}

TEST(ScriptRuntimeErrors, ErrorInCalleeReportsCalleeLine) {
    auto r = runScript(mainUnit("  P;\n  Log('after');", "",
                                "procedure P;\nvar z: Integer;\nbegin\n  z := 1 div z;\nend;\n"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->line, 8);
    EXPECT_TRUE(r.log.empty());
}

// Touches about depth * 64 KB of the machine stack, as a host callback with a deep call
// chain of its own would.
int useStack(int depth) {
    volatile char buffer[64 * 1024];
    buffer[0] = static_cast<char>(depth);
    buffer[sizeof buffer - 1] = buffer[0];
    return depth == 0 ? buffer[sizeof buffer - 1] : useStack(depth - 1) + buffer[0];
}

TEST(ScriptRuntimeErrors, DeepRecursionFitsAndDeeperIsAStackOverflow) {
    const std::string decl =
        "function Depth(n: Integer): Integer;\n"
        "begin if n = 0 then Result := 0 else Result := 1 + Depth(n - 1) end;\n"
        // A heavier frame: locals, a loop and a try block around the recursive call.
        "function Heavy(n: Integer): Integer;\n"
        "var i, a, b: Integer; s: String;\n"
        "begin\n"
        "  Result := 0;\n"
        "  for i := 1 to 1 do\n"
        "    try\n"
        "      if n > 0 then begin s := 'x'; a := Heavy(n - 1); b := Length(s); "
        "Result := a + b end;\n"
        "    finally\n"
        "      Inc(Result, 0);\n"
        "    end;\n"
        "end;\n";
    auto ok = runScript(mainUnit("  Log(Depth(10000));\n  Log(Heavy(10000));", "", decl));
    ASSERT_FALSE(ok.error) << ok.error->message;
    EXPECT_EQ(ok.log, (std::vector<std::string>{"10000", "10000"}));

    auto r = runScript(mainUnit("  Log(Depth(100000000));", "", decl));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, "Stack overflow");
    EXPECT_EQ(r.error->line, 6); // in Depth, where the stack ran out

    auto forever = runScript(mainUnit("  Main;"));
    ASSERT_TRUE(forever.error);
    EXPECT_EQ(forever.error->message, "Stack overflow");
}

TEST(ScriptRuntimeErrors, StackOverflowIsCaughtAndHostCallbacksStillHaveRoom) {
    // The deepest frame catches the overflow and calls the host there, which needs 4 MB of
    // stack; the script goes on and recurses deep again.
    tv::script::Engine engine;
    std::vector<std::string> log;
    tv::test::registerLog(engine, log);
    engine.registerRoutine("UseStack", 0, 0, [](std::span<const tv::script::Value>) {
        return tv::script::HostResult(useStack(64));
    });
    ASSERT_FALSE(engine.compile(
        mainUnit("  Log(Deep(0) > 10000);\n  Log(Deep(0) > 10000);", "",
                 "function Deep(n: Integer): Integer;\n"
                 "begin\n"
                 "  try Result := Deep(n + 1) except on E: EStackOverflow do begin UseStack; "
                 "Result := n end end;\n"
                 "end;\n")));
    auto error = engine.run("Main");
    ASSERT_FALSE(error) << error->message;
    EXPECT_EQ(log, (std::vector<std::string>{"True", "True"}));
}

TEST(ScriptRuntimeErrors, DeeplyNestedValuesAreFreedWithoutRecursion) {
    // 300,000 arrays inside each other: freeing them must not take as many frames.
    EXPECT_EQ(tv::test::logOf(mainUnit("  for i := 1 to 300000 do v := [v];\n"
                                       "  w := v; v := Unassigned; Log(Length(w)); w := 0;",
                                       "var v, w: Variant; i: Integer;\n")),
              (std::vector<std::string>{"1"}));
}

TEST(ScriptRuntimeErrors, FinalizationRunsAfterAnError) {
    auto r = runScript("unit U; interface procedure Main; implementation\n"
                       "procedure Main; begin raise Exception.Create('stop') end;\n"
                       "finalization Log('cleanup') end.");
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, "stop");
    EXPECT_EQ(r.error->line, 2);
    EXPECT_EQ(r.log, (std::vector<std::string>{"cleanup"}));
}

} // namespace
