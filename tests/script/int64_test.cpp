// Int64: literals and constants folded in 64 bits, Int64 variables and mixed arithmetic,
// Integer variables still wrapping at 32 bits, and the overflow of division.
#include <gtest/gtest.h>

#include "tests/script/script_fixture.h"

using tv::test::logOf;
using tv::test::mainUnit;
using tv::test::runScript;
using Lines = std::vector<std::string>;

namespace {

// Checks integer arithmetic twice over: on expressions of constants, whose logged text
// expectValues compares, and on whole programs whose variables have declared types. The width
// follows the operands, so 2147483647 + 1 gives 2147483648 between constants but -2147483648 when
// the left side is an Integer variable. A sum that leaves its width wraps, whereas dividing the
// lowest value by -1 is a fault in either width. Faults appear in the table as "error: " and the
// message.
TEST(ScriptInt64, ConstantsFoldIn64Bits) {
    tv::test::expectValues({
        {"2147483647 + 1", "2147483648"},
        {"-2147483648", "-2147483648"},
        {"3000000000 div 2", "1500000000"},
        {"3000000000 mod 7", "4"},
        {"-3000000000 div 7", "-428571428"},
        {"9223372036854775807 + 1", "-9223372036854775808"}, // Int64 wraps
        {"$FFFFFFFFFFFFFFFF", "-1"},
        {"$100000000", "4294967296"},
        {"High(Int64) - Low(Int64)", "-1"},
        {"Round(3e9)", "3000000000"},
        {"Round(-2.5e9)", "-2500000000"},
        {"Trunc(-4.9e9)", "-4900000000"},
        {"Round(1e19)", "error: Invalid floating point operation"},
        {"3000000000 * 1.5", "4500000000"},
        {"Abs(-3000000000)", "3000000000"},
        {"Sqr(3000000000)", "9000000000000000000"},
        {"Max(3000000000, 2)", "3000000000"},
        {"Int64(1) shl 40", "1099511627776"},
        {"Int64(-1) shr 60", "15"},
        {"not Int64(0)", "-1"},
        {"3000000000 > 2147483647", "True"},
        {"IntToStr(3000000000)", "3000000000"},
        {"StrToInt('3000000000')", "error: '3000000000' is not a valid integer value"},
        {"StrToInt64('-3000000000')", "-3000000000"},
        {"(-9223372036854775807 - 1) div -1", "error: Integer overflow"},
    });
}

// i * 2 is 4294967294, whose low 32 bits read as -2. Storing 5000000000 in i keeps the low 32 bits
// too: 5000000000 - 4294967296 = 705032704. Both loops end on the last value of their type, so the
// loop must stop before it steps past the bound.
TEST(ScriptInt64, VariablesAndTheirFaults) {
    // Integer variables keep Delphi's 32-bit arithmetic; an Int64 operand widens it.
    EXPECT_EQ(logOf(mainUnit("  i := 2147483647; Log(i + 1); Log(i * 2); Log(-(-i - 1));\n"
                             "  l := i; Log(l + 1); Log(l * i); Log(i + l);\n"
                             "  l := 5000000000; i := l; Log(i); Inc(l, i); Log(l);\n"
                             "  for l := 9223372036854775806 to 9223372036854775807 do Log(l);\n"
                             "  for i := -2147483647 downto -2147483647 - 1 do Log(i);\n"
                             "  v := l; Log(v + 1);",
                             "var i: Integer; l: Int64; v: Variant;\n")),
              (Lines{"-2147483648", "-2", "-2147483648", "2147483648", "4611686014132420609",
                     "4294967294", "705032704", "5705032704", "9223372036854775806",
                     "9223372036854775807", "-2147483647", "-2147483648", "-9223372036854775808"}));

    // The lowest Integer divided by -1 would be 2147483648, one more than the type holds. mod
    // faults as well with variables, though the remainder would be 0.
    const struct {
        const char* body;
        const char* message;
    } faults[] = {
        {"  i := -2147483647 - 1; i := i div -1;", "Integer overflow"},
        {"  i := -2147483647 - 1; i := i mod -1;", "Integer overflow"},
        {"  l := -9223372036854775807 - 1; l := l div -1;", "Integer overflow"},
        {"  l := 0; l := 5 div l;", "Division by zero"},
    };
    for (const auto& f : faults) {
        auto r = runScript(mainUnit(f.body, "var i: Integer; l: Int64;\n"));
        ASSERT_TRUE(r.error) << f.body;
        EXPECT_EQ(r.error->message, f.message) << f.body;
    }
    // The overflow is also an exception that a script can catch by class; the handler's one log
    // line proves which class arrived.
    EXPECT_EQ(
        logOf(mainUnit("  i := -2147483647 - 1;\n"
                       "  try i := i div -1 except on E: EIntOverflow do Log(E.ClassName) end;",
                       "var i: Integer;\n")),
        (Lines{"EIntOverflow"}));
}

} // namespace
