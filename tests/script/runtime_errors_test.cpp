// Run-time errors stop the run and report message, unit and line; nothing escapes as an
// exception and deep recursion is bounded.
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
    };
    for (const auto& c : cases) {
        auto r = runScript(mainUnit(c.body, "var n: Integer; s: String; v: Variant;\n"));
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

TEST(ScriptRuntimeErrors, CallDepthIsLimited) {
    const std::string decl =
        "function Depth(n: Integer): Integer;\n"
        "begin if n = 0 then Result := 0 else Result := 1 + Depth(n - 1) end;\n";
    // 999 nested calls below Main fit.
    auto ok = runScript(mainUnit("  Log(Depth(998));", "", decl));
    ASSERT_FALSE(ok.error) << ok.error->message;
    EXPECT_EQ(ok.log, (std::vector<std::string>{"998"}));

    auto r = runScript(mainUnit("  Log(Depth(5000));", "", decl));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, "Too many nested calls (more than 1000)");
    EXPECT_EQ(r.error->line, 6); // in Depth, where the limit was reached

    auto forever = runScript(mainUnit("  Main;"));
    ASSERT_TRUE(forever.error);
    EXPECT_EQ(forever.error->message, "Too many nested calls (more than 1000)");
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
