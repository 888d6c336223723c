// Statement forms, scoping, parameters, Exit, and exception handling order.
#include <gtest/gtest.h>

#include "tests/script/script_fixture.h"

using tv::test::mainUnit;
using tv::test::runScript;

namespace {

using Lines = std::vector<std::string>;
using tv::test::logOf;

// Counting loops whose range is empty run zero times, so `2 to 1` logs nothing. The while loop
// leaves i at 2, and the repeat loop tests its condition after the body, logging r at 1 and again
// at 0. The two if statements then rely on i being 0.
TEST(ScriptStatements, IfCaseAndLoops) {
    EXPECT_EQ(
        logOf(mainUnit("  for i := 1 to 3 do Log(i);\n"
                       "  for i := 3 downto 2 do Log(i);\n"
                       "  for i := 2 to 1 do Log('never');\n"
                       "  i := 0; while i < 2 do begin i := i + 1; Log('w' + IntToStr(i)) end;\n"
                       "  repeat i := i - 1; Log('r') until i = 0;\n"
                       "  if i = 0 then Log('zero') else Log('other');\n"
                       "  if i <> 0 then Log('x') else if i = 0 then Log('nested');",
                       "var i: Integer;\n")),
        (Lines{"1", "2", "3", "3", "2", "w1", "w2", "r", "r", "zero", "nested"}));

    // Label 10 has an empty statement: it still counts as a match, so 10 logs nothing and does not
    // reach else. The else part holds two statements without begin/end, giving a pair of entries
    // for 6, 7, 8, 11 and 12. The last case selects on a computed string, 'b' + 'c', and so
    // matches 'bc'.
    EXPECT_EQ(logOf(mainUnit("  for i := 0 to 12 do\n"
                             "    case i of\n"
                             "      0: Log('zero');\n"
                             "      1, 2: Log('one-two');\n"
                             "      3..5, 9: begin Log('range'); end;\n"
                             "      10: ;\n"
                             "    else\n"
                             "      Log('else'); Log(i)\n"
                             "    end;\n"
                             "  case 'b' + 'c' of 'a': Log('a'); 'bc': Log('bc') end;",
                             "var i: Integer;\n")),
              (Lines{"zero", "one-two", "one-two", "range", "range", "range", "else", "6", "else",
                     "7", "else", "8", "range", "else", "11", "else", "12", "bc"}));
}

// Setting n to 10 inside the first loop must not lengthen it, as the limit 3 was fixed on entry.
// In the second loop 6 is skipped by Continue before the Break test sees it, so the loop ends at 7
// with 1, 3 and 5 logged.
TEST(ScriptStatements, ForBoundsAreEvaluatedOnceAndBreakContinue) {
    // Continue inside repeat goes on to the until test, which is False here, so i climbs from 2 to
    // 5 before Break is reached. The final loop ends on the largest 32-bit Integer: it has to stop
    // after that value without stepping past it, or it would overflow or never finish.
    EXPECT_EQ(logOf(mainUnit("  n := 3;\n"
                             "  for i := 1 to n do begin n := 10; Log(i) end;\n"
                             "  for i := 1 to 10 do begin\n"
                             "    if i mod 2 = 0 then Continue;\n"
                             "    if i > 6 then Break;\n"
                             "    Log(i)\n"
                             "  end;\n"
                             "  i := 0;\n"
                             "  while True do begin i := i + 1; if i = 2 then Break end; Log(i);\n"
                             "  repeat i := i + 1; if i < 5 then Continue; Break until False;\n"
                             "  Log(i);\n"
                             "  for i := 2147483646 to 2147483647 do Log(i);",
                             "var i, n: Integer;\n")),
              (Lines{"1", "2", "3", "1", "3", "5", "2", "5", "2147483646", "2147483647"}));
}

// Exit has to unwind a while inside two for loops and keep the Result already set, whereas Break
// leaves just the innermost while. The other functions cover the remaining ways to give a result:
// assigning to the function's own name, and Exit with a value.
TEST(ScriptStatements, ExitFromNestedLoopsAndFunctionResults) {
    // In Fact the bare name on the left of := sets the result, while Fact(n - 1) on the right is a
    // recursive call. Both meanings occur in one statement.
    const std::string decl =
        "function Find(target: Integer): Integer;\n"
        "var i, j: Integer;\n"
        "begin\n"
        "  Result := -1;\n"
        "  for i := 0 to 9 do\n"
        "    for j := 0 to 9 do\n"
        "      while True do begin\n"
        "        if i * 10 + j = target then begin Result := i * 100 + j; Exit end;\n"
        "        Break\n"
        "      end;\n"
        "  Log('not found');\n"
        "end;\n"
        "function ByName(x: Integer): String;\n"
        "begin ByName := 'n' + IntToStr(x) end;\n"
        "function Early(x: Integer): Integer;\n"
        "begin if x > 0 then Exit(x * 2); Result := 7 end;\n"
        "function Fact(n: Integer): Integer;\n"
        "begin if n <= 1 then Fact := 1 else Fact := n * Fact(n - 1) end;\n"
        "procedure Quit; begin Log('a'); Exit; Log('b') end;\n";
    // Find(37) stops at i = 3, j = 7 and returns 3 * 100 + 7 = 307. Find(100) is beyond the
    // largest sum, 99, so the loops run out, 'not found' is logged while the argument is being
    // evaluated, and then the outer Log writes the initial -1.
    EXPECT_EQ(logOf(mainUnit("  Log(Find(37)); Log(Find(100)); Log(ByName(4));\n"
                             "  Log(Early(5)); Log(Early(0)); Log(Fact(10)); Quit;",
                             "", decl)),
              (Lines{"307", "not found", "-1", "n4", "10", "7", "3628800", "a"}));
}

// Bump calls Inner, which is declared after it and has no forward declaration, so routine names
// must be known before bodies are resolved. Bump also hands its own var parameter on, so Inner has
// to write through to the caller's variable and not to a copy held by Bump.
TEST(ScriptStatements, ScopingAndParameters) {
    const std::string decl = "var g: Integer;\n"
                             "const Limit = 2 * 5; Typed: Double = 2;\n"
                             "procedure Swap(var a, b: Integer);\n"
                             "var t: Integer;\n"
                             "begin t := a; a := b; b := t end;\n"
                             "procedure ByValue(a: Integer; const s: String);\n"
                             "begin a := a + 1; Log(IntToStr(a) + s) end;\n"
                             "procedure Shadow;\n"
                             "var g: Integer;\n"
                             "begin g := 99; Log(g) end;\n"
                             "procedure Bump(var v: Integer); begin v := v + 1; Inner(v) end;\n"
                             "procedure Inner(var w: Integer); begin w := w * 10 end;\n"
                             "procedure SetVariant(var v: Variant); begin v := [1, 2] end;\n";
    // Swap leaves x = 2 and y = 1. ByValue logs 3 from its own copy, and x stays 2. Shadow sets a
    // local g, so the unit's g remains 5; Bump then makes it (5 + 1) * 10 = 60, and x becomes (2 +
    // 1) * 10 = 30. Variant arrays count from 0 but strings from 1, hence v[1] is 2 and s[2] is
    // the middle letter.
    EXPECT_EQ(logOf(mainUnit("  x := 1; y := 2; Swap(x, y); Log(x); Log(y);\n"
                             "  ByValue(x, '!'); Log(x);\n"
                             "  g := 5; Shadow; Log(g);\n"
                             "  Bump(g); Log(g); Bump(x); Log(x);\n"
                             "  Log(Limit); Log(Typed / 4);\n"
                             "  SetVariant(v); Log(v[1]); v[0] := 'z'; Log(v[0]);\n"
                             "  s := 'abc'; s[2] := 'X'; Log(s);",
                             "var x, y: Integer; v: Variant; s: String;\n", decl)),
              (Lines{"2", "1", "3!", "2", "99", "5", "60", "30", "10", "0.5", "2", "z", "aXc"}));
}

// Assigning a variant array gives b its own value at the nested level too: after a[1][0] becomes
// 'n', b[1][0] is still 2. The forms a[1][0] and a[1, 1] reach into the same inner array.
TEST(ScriptStatements, ArraysAreValuesAndNestedIndexing) {
    EXPECT_EQ(logOf(mainUnit("  a := [1, [2, 3]]; b := a; b[0] := 9; a[1][0] := 'n';\n"
                             "  Log(a[0]); Log(b[0]); Log(a[1][0]); Log(b[1][0]); Log(a[1, 1]);",
                             "var a, b: Variant;\n")),
              (Lines{"1", "9", "n", "2", "3"}));
}

// The engine is compiled once and run twice. Were n kept between runs, the second would log 12; it
// logs 11 because the initializer 10 is applied again, and the initialization and finalization
// parts also run around Main both times.
TEST(ScriptStatements, UnitVariablesLiveForOneRun) {
    tv::script::Engine engine;
    std::vector<std::string> log;
    tv::test::registerLog(engine, log);
    ASSERT_FALSE(engine.compile("unit U; interface procedure Main; implementation\n"
                                "var n: Integer = 10;\n"
                                "procedure Main; begin n := n + 1; Log(n) end;\n"
                                "initialization Log('init') finalization Log('fin') end."));
    ASSERT_FALSE(engine.run("Main"));
    ASSERT_FALSE(engine.run("Main"));
    EXPECT_EQ(log, (Lines{"init", "11", "fin", "init", "11", "fin"}));
}

// Checks that a finally part runs however its try is left: by an exception, by Exit or by Break.
// Guarded returns 1, since Exit skips the second assignment but not the logging in finally.
TEST(ScriptStatements, TryFinallyAndExceptOrder) {
    const std::string decl = "procedure Inner;\n"
                             "begin\n"
                             "  try\n"
                             "    Log('body');\n"
                             "    raise Exception.Create('boom');\n"
                             "    Log('never');\n"
                             "  finally\n"
                             "    Log('finally');\n"
                             "  end;\n"
                             "end;\n"
                             "function Guarded: Integer;\n"
                             "begin\n"
                             "  Result := 1;\n"
                             "  try Exit; finally Log('exit runs finally') end;\n"
                             "  Result := 2;\n"
                             "end;\n";
    // Inner's finally is logged before the caller's handler sees the exception. Both `1 div n`
    // lines depend on n starting at 0 and staying 0, because the failed division never assigns. In
    // the loop, Break at n = 2 still logs 2 and nothing follows for 3. A bare raise passes the
    // same exception outward, so X.Message is still 'inner'.
    EXPECT_EQ(
        logOf(mainUnit("  try\n"
                       "    Inner;\n"
                       "  except\n"
                       "    on E: Exception do Log('caught ' + E.Message);\n"
                       "  end;\n"
                       "  try n := 1 div n except Log('plain except') end;\n"
                       "  try n := 1 div n except on E: Exception do Log(E.Message) end;\n"
                       "  Log(Guarded);\n"
                       "  for n := 1 to 3 do try if n = 2 then Break finally Log(n) end;\n"
                       "  try\n"
                       "    try raise Exception.Create('inner') except Log('re'); raise end;\n"
                       "  except on X: Exception do Log(X.Message) end;\n"
                       "  try x := 'abc' except on E: Exception do Log(E.Message) end;",
                       "var n, x: Integer;\n", decl)),
        (Lines{"body", "finally", "caught boom", "plain except", "Division by zero",
               "exit runs finally", "1", "1", "2", "re", "inner",
               "Could not convert variant of type (String) into type (Integer)"}));
}

TEST(ScriptStatements, HostRoutinesTakeAnyArgumentsAndReportErrors) {
    tv::script::Engine engine;
    std::vector<std::string> log;
    tv::test::registerLog(engine, log);
    // An array argument is rendered as its element count, so the four-argument call gives 1, a,
    // True and [3] joined together. With no arguments the loop does not run and the result is an
    // empty string, which Log still records as an entry.
    engine.registerRoutine("Join", 0, -1, [](std::span<const tv::script::Value> args) {
        std::string s;
        for (const auto& a : args)
            s += a.kind() == tv::script::Kind::Array
                     ? "[" + std::to_string(a.rawArray().size()) + "]"
                     : a.toString();
        return tv::script::HostResult(s);
    });
    // A routine reports failure through its returned HostResult and not by throwing; the engine
    // turns that into a script error carrying the same text.
    engine.registerRoutine("Fail", 0, 0, [](std::span<const tv::script::Value>) {
        return tv::script::HostResult::fail("host says no");
    });
    // The script spells this name PANCENTER, so constants from the host are found without regard
    // to case.
    engine.registerConstant("PanCenter", 64);
    ASSERT_FALSE(engine.compile(mainUnit("  Log(Join); Log(Join(1, 'a', True, [1, 2, 3]));\n"
                                         "  Log(PANCENTER);\n  Fail;")));
    auto error = engine.run("Main");
    // Entries logged before the failing call are kept; the error does not discard them.
    EXPECT_EQ(log, (Lines{"", "1aTrue[3]", "64"}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "host says no");
    EXPECT_EQ(error->line, 9);
}

} // namespace
