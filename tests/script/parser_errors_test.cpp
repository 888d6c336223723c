// Compile errors: the message and the 1-based line of the fault.
#include <gtest/gtest.h>

#include "tests/script/script_fixture.h"

using tv::test::mainUnit;
using tv::test::runScript;

namespace {

struct ErrorCase {
    std::string source;
    int line;
    std::string message;
};

TEST(ScriptParser, ErrorsHaveTheRightLine) {
    const ErrorCase cases[] = {
        {mainUnit("  x := 1;"), 7, "Unknown identifier 'x'"},
        {mainUnit("  Log('a');\n  Foo(1);"), 8, "Unknown identifier 'Foo'"},
        {mainUnit("  Log('a')\n  Log('b');"), 8, "';' expected but identifier 'Log' found"},
        {"unit T;\ninterface\nprocedure Main;\nimplementation\nprocedure Main;\nbegin\n"
         "  Log('x');\n",
         8, "'end' expected but end of file found"},
        {mainUnit("  Log(1, 2);"), 7, "Wrong number of arguments for 'Log'"},
        {mainUnit("  P(1);", "", "procedure P(a, b: Integer);\nbegin\nend;\n"), 10,
         "Wrong number of arguments for 'P'"},
        {mainUnit("  Break;"), 7, "Break outside a loop"},
        {mainUnit("  i := 1 div 0;", "var i: Integer;\n"), 8, "Division by zero"},
        {mainUnit("  P(3);", "", "procedure P(var a: Integer);\nbegin\nend;\n"), 10,
         "Variable required for var parameter 'a'"},
        {mainUnit("  P(s);", "var s: String;\n", "procedure P(var a: Integer);\nbegin\nend;\n"), 11,
         "Types of actual and formal var parameters must be identical"},
        {mainUnit("  x := P;", "var x: Integer;\n", "procedure P;\nbegin\nend;\n"), 11,
         "Procedure 'P' has no value"},
        {mainUnit("  5 := x;"), 7, "Statement expected but integer constant found"},
        {mainUnit("  x: Integer;"), 7, "Unknown identifier 'x'"},
        {mainUnit("  v := 1;", "var v: Matrix;\n"), 6, "Unknown type 'Matrix'"},
        {"unit T;\ninterface\nprocedure Main;\nimplementation\nend.", 3,
         "Unsatisfied forward declaration: 'Main'"},
        {"program X;", 1, "'unit' expected but identifier 'program' found"},
        {mainUnit("  case 1 of x: ; end;", "var x: Integer;\n"), 8, "Constant expression expected"},
        {mainUnit("  raise Exception.Create('a'", ""), 8, "')' expected but 'end' found"},
    };
    for (const auto& c : cases) {
        auto r = runScript(c.source);
        ASSERT_TRUE(r.error.has_value()) << c.source;
        // Division by zero has the same text at run time, so this check is what proves that 1 div
        // 0 was refused while compiling.
        EXPECT_FALSE(r.compiled) << c.source;
        EXPECT_EQ(r.error->message, c.message) << c.source;
        EXPECT_EQ(r.error->line, c.line) << c.source;
    }
}

// Parentheses, blocks and if statements nest along different paths of the grammar, so each needs
// its own proof that depth is limited before the native stack runs out.
TEST(ScriptParser, DeepNestingIsAnErrorNotACrash) {
    std::string parens(100000, '(');
    // None of the parentheses is closed, so the depth error has to come before the parser gets as
    // far as the missing ')'.
    auto r = runScript(mainUnit("  Log(" + parens + "1"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, "Nesting too deep");

    std::string blocks;
    for (int i = 0; i < 50000; ++i)
        blocks += "begin ";
    r = runScript(mainUnit(blocks));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, "Nesting too deep");

    std::string ifs;
    for (int i = 0; i < 50000; ++i)
        ifs += "if True then ";
    // This chain is complete, valid source; its depth is the sole reason to refuse it.
    r = runScript(mainUnit(ifs + "Log('x');"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, "Nesting too deep");

    // A long flat chain is fine for the parser but too tall to evaluate recursively.
    std::string sum = "x";
    // Addition groups to the left, so 5000 operators make a tree about 5000 levels tall without
    // any nesting in the text.
    for (int i = 0; i < 5000; ++i)
        sum += " + x";
    r = runScript(mainUnit("  x := " + sum + ";", "var x: Integer;\n"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, "Expression too complex");
}

// The initialization part runs before Main and sets Counter to 40, Later(2) makes it 42, and the
// finalization part logs 'bye' last. Main calls Later and Twice, which are defined after it and
// not announced in the interface.
TEST(ScriptParser, UnitSectionsAndCallsToLaterRoutines) {
    auto r = runScript("Unit Demo;\n"
                       "INTERFACE\n"
                       "uses Classes, SysUtils;\n"
                       "const Greeting = 'hi';\n"
                       "var Counter: Integer;\n"
                       "procedure Main;\n"
                       "Implementation\n"
                       "uses Unit2;\n"
                       "procedure Main;\n"
                       "begin\n"
                       "  Later(2); Log(Counter); Log(Twice(21)); Log(Greeting);\n"
                       "end;\n"
                       "procedure Later(n: Integer);\n"
                       "begin Counter := Counter + n end;\n"
                       "function Twice(x: Integer): Integer; begin Result := 2 * x end;\n"
                       "initialization\n"
                       "  Counter := 40;\n"
                       "finalization\n"
                       "  Log('bye');\n"
                       "end.\n"
                       "trailing text is ignored");
    ASSERT_FALSE(r.error) << r.error->message;
    EXPECT_EQ(r.log, (std::vector<std::string>{"42", "42", "hi", "bye"}));
}

TEST(ScriptParser, EngineReportsUnitAndUnknownProcedure) {
    tv::script::Engine engine;
    // compile and run return an error or nothing, so a false result means success.
    ASSERT_FALSE(engine.compile(mainUnit("")));
    EXPECT_EQ(engine.unitName(), "T");
    EXPECT_TRUE(engine.hasProcedure("main"));
    auto error = engine.run("Missing");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Procedure 'Missing' not found");
    EXPECT_EQ(error->unit, "T");
    // Procedure names ignore case, and the engine can still run Main after the failed call above.
    EXPECT_FALSE(engine.run("MAIN"));
}

} // namespace
