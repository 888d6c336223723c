// Routines nested in routines: access to the locals and parameters of every enclosing
// routine, recursion through nested routines, and the rules of their scopes.
#include <gtest/gtest.h>

#include "tests/script/script_fixture.h"

using tv::test::logOf;
using tv::test::mainUnit;
using tv::test::runScript;
using Lines = std::vector<std::string>;

namespace {

// Runs scripts with routines declared inside other routines and compares what they log, or the
// compile error they give. Inner routines read and write the variables, parameters and result of
// the routines around them, and with recursion they must reach the activation that called them,
// not the latest one. The rest covers hidden names, Break across a routine's border and the limit
// on nesting depth.
TEST(ScriptNestedRoutines, EnclosingLocalsParametersAndResults) {
    // With n = 2 and total = 1, Again(3) adds 3 * 2, 2 * 2 and 1 * 2, so total goes 7, 11, 13.
    // Deeper sets Outer's result each time, replacing the -1. In Tree, the second Name runs after
    // the inner call has returned and must still find its own d.
    const std::string decl =
        "function Outer(n: Integer; var total: Integer): Integer;\n"
        "var step: Integer;\n"
        "  procedure Add(k: Integer);\n"
        "    procedure Deeper; begin total := total + k * step; Outer := total end;\n"
        "  begin Deeper end;\n"
        "  function Again(k: Integer): Integer;\n"
        "  begin if k = 0 then Result := 0 else begin Add(k); Result := Again(k - 1) + 1 end "
        "end;\n"
        "begin step := n; Result := -1; Log(Again(3)); Log(Result) end;\n"
        // Two activations of the enclosing routine: each nested call sees its own frame.
        "function Tree(d: Integer): string;\n"
        "var mine: string;\n"
        "  function Name: string; begin Name := mine + IntToStr(d) end;\n"
        "begin mine := 'n'; if d > 0 then Result := Name + '(' + Tree(d - 1) + ')' + Name\n"
        "  else Result := Name end;\n";
    EXPECT_EQ(logOf(mainUnit("  t := 1; Log(Outer(2, t)); Log(t); Log(Tree(2));",
                             "var t: Integer;\n", decl)),
              (Lines{"3", "13", "13", "13", "n2(n1(n0)n1)n2"}));
}

// SetX writes 9 to its own x, so Shadow's x stays 4. The Break in Stop ends just the loop over j;
// Counter's loop goes on until Stop sees i = 3.
TEST(ScriptNestedRoutines, ScopesAndLoops) {
    EXPECT_EQ(logOf(mainUnit("  Log(Shadow); Log(Counter);", "",
                             "var x: Integer;\n"
                             "function Shadow: Integer;\n"
                             "var x: Integer;\n"
                             "  procedure SetX; var x: Integer; begin x := 9 end;\n"
                             "begin x := 4; SetX; Result := x end;\n"
                             "function Counter: Integer;\n"
                             "var i: Integer;\n"
                             "  function Stop: Boolean;\n"
                             "  var j: Integer;\n"
                             "  begin Result := False; for j := 1 to 3 do if j = 2 then Break;\n"
                             "    if i = 3 then Result := True end;\n"
                             "begin for i := 1 to 10 do if Stop then Break; Result := i end;\n")),
              (Lines{"4", "3"}));

    // Q is known inside P alone, and a loop in the enclosing routine does not make Break legal in
    // a nested one, even when called from that loop.
    const struct {
        std::string decl;
        std::string message;
    } errors[] = {
        {"procedure P; procedure Q; begin end; begin end;\n"
         "procedure R; begin Q end;\n",
         "Unknown identifier 'Q'"},
        {"procedure P; var i: Integer;\n"
         "  procedure Q; begin Break end;\n"
         "begin for i := 1 to 2 do Q end;\n",
         "Break outside a loop"},
    };
    for (const auto& e : errors) {
        auto r = runScript(mainUnit("", "", e.decl));
        ASSERT_TRUE(r.error) << e.decl;
        EXPECT_EQ(r.error->message, e.message) << e.decl;
    }
    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += "procedure P" + std::to_string(i) + ";\n";
    // The bodies close the 40 headers from the innermost outwards, so the source is well formed
    // and depth is its one fault.
    for (int i = 0; i < 40; ++i)
        deep += "begin end;\n";
    auto r = runScript(mainUnit("", "", deep));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, "Routines are nested too deeply");
}

} // namespace
