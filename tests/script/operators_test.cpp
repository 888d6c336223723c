// Operators and conversions of variant values, evaluated by running scripts.
#include <gtest/gtest.h>

#include "tests/script/script_fixture.h"

using tv::test::evalText;
using tv::test::mainUnit;
using tv::test::runScript;

namespace {

// Runs small scripts to check what operators give and how values convert when stored. Plain
// results go through evalText; faults need a whole program, so that the reported line can be
// checked beside the message. Operators convert their operands where they can, as in '5' + 2 = 7,
// while an assignment converts to the declared type of its target. The remaining test counts calls
// to see which operands are evaluated at all.
struct Case {
    const char* expression;
    const char* result;
};

// Sums and products of constants fold in 64 bits, but shifts of small constants work on 32: 1 shl
// 31 sets the sign bit, -1 shr 28 brings in zeros and leaves 15, and 1 shl 33 shifts by 33 mod 32
// = 1. div cuts towards zero and mod takes the sign of the left operand. Strings are indexed from
// 1, array literals from 0.
TEST(ScriptOperators, EvaluationTable) {
    const Case cases[] = {
        {"7 + 3 * 2", "13"},
        {"(7 + 3) * 2", "20"},
        {"7 / 2", "3.5"},
        {"6 / 3", "2"},
        {"7 div 2", "3"},
        {"-7 div 2", "-3"},
        {"7 div -2", "-3"},
        {"-7 mod 2", "-1"},
        {"7 mod -2", "1"},
        {"2147483647 + 1", "2147483648"}, // constants fold in 64 bits
        {"-2147483647 - 2", "-2147483649"},
        {"65536 * 65536", "4294967296"},
        {"123456789 * 1000", "123456789000"},
        {"-(-2147483647 - 1)", "2147483648"},
        {"(-2147483647 - 1) div -1", "2147483648"},
        {"(-2147483647 - 1) mod -1", "0"},
        {"1 shl 31", "-2147483648"},
        {"-1 shr 28", "15"},
        {"1 shl 33", "2"},
        {"5 and 3", "1"},
        {"5 or 3", "7"},
        {"5 xor 3", "6"},
        {"not 0", "-1"},
        {"not True", "False"},
        {"True and False", "False"},
        {"True or False", "True"},
        {"True xor True", "False"},
        {"1.5 + 1", "2.5"},
        {"1.5e3", "1500"},
        {"0.1 + 0.2", "0.3"},
        {"1e20", "1E20"},
        {"1 / 3", "0.333333333333333"},
        {"0.00001", "1E-5"},
        {"'ab' + 'cd'", "abcd"},
        {"'a' + #66", "aB"},
        {"'5' + 2", "7"},
        {"'abc' < 'abd'", "True"},
        {"'abc' < 'ab'", "False"},
        {"'B' < 'a'", "True"},
        {"'x' = 'X'", "False"},
        {"2 < 2.5", "True"},
        {"3 = 3.0", "True"},
        {"False < True", "True"},
        {"True = True", "True"},
        {"1 <> 2", "True"},
        {"'hello'[2]", "e"},
        {"[10, 'x', 2.5][1]", "x"},
        {"+5", "5"},
        {"-2.5", "-2.5"},
        {"$FF", "255"},
        {"3000000000", "3000000000"},
        {"nil = nil", "True"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evalText(c.expression), c.result) << c.expression;
}

// n is never assigned and so is 0. Dividing by it, instead of by a literal 0, leaves the fault to
// run time, since the compiler rejects 1 div 0 itself. As an index, 0 lies below the first
// character of a string.
TEST(ScriptOperators, Faults) {
    const Case cases[] = {
        {"1 div n", "error: Division by zero"},
        {"1 mod n", "error: Division by zero"},
        {"1 / n", "error: Floating point division by zero"},
        {"'abc' + n", "error: Could not convert variant of type (String) into type (Double)"},
        {"'abc'[4]", "error: Index out of range"},
        {"'abc'[n]", "error: Index out of range"},
        {"[1, 2][2]", "error: Index out of range"},
        {"n[0]", "error: Variant is not an array"},
        {"[1] + 1", "error: Type mismatch"},
        {"nil < nil", "error: Type mismatch"},
    };
    for (const auto& c : cases) {
        auto r = runScript(mainUnit("  v := " + std::string(c.expression) + ";\n  Log(v);",
                                    "var v: Variant; n: Integer;\n"));
        // Stops this test before r.error is dereferenced below when a script ran without a fault.
        ASSERT_TRUE(r.error) << c.expression;
        EXPECT_EQ("error: " + r.error->message, c.result) << c.expression;
        EXPECT_EQ(r.error->line, 8) << c.expression;
    }
}

// Boom would log 'boom' if it ran, so the log shows that it was skipped both times. With integers
// both sides are needed: 6 and 3 gives 2, and calls = 1 shows that Count ran once.
TEST(ScriptOperators, ShortCircuitOnBooleansOnly) {
    auto r = runScript(mainUnit("  if False and Boom then Log('x');\n"
                                "  if True or Boom then Log('or');\n"
                                "  n := 6 and Count;\n  Log(n);\n  Log(calls);",
                                "var n: Integer;\n",
                                "var calls: Integer;\n"
                                "function Boom: Boolean;\nbegin Log('boom'); Result := True end;\n"
                                "function Count: Integer;\nbegin calls := calls + 1; Result := 3 "
                                "end;\n"));
    ASSERT_FALSE(r.error) << r.error->message;
    EXPECT_EQ(r.log, (std::vector<std::string>{"or", "2", "1"}));
}

// v is never assigned, so the first four rows store an Empty variant. Narrow types drop the high
// bits: 300 - 256 = 44 for Byte and 70000 - 65536 = 4464 for Word.
TEST(ScriptConversions, StoresConvertToTheDeclaredType) {
    const struct {
        const char* type;
        const char* value;
        const char* result;
    } cases[] = {
        {"Integer", "v", "0"},     // Empty -> 0
        {"Double", "v", "0"},      // Empty -> 0.0
        {"String", "v", ""},       // Empty -> ''
        {"Boolean", "v", "False"}, // Empty -> False
        {"Integer", "2.5", "2"},   // rounded half to even
        {"Integer", "3.5", "4"},
        {"Integer", "-2.5", "-2"},
        {"Integer", "2.6", "3"},
        {"Integer", "True", "-1"}, // a variant True is -1
        {"Integer", "'42'", "42"},
        {"Integer", "' $10 '", "16"},
        {"Double", "'2.25'", "2.25"},
        {"String", "12", "12"},
        {"String", "1.5", "1.5"},
        {"String", "False", "False"},
        {"Boolean", "'true'", "True"},
        {"Boolean", "2", "True"},
        {"Char", "'x'", "x"},
        {"Byte", "300", "44"}, // narrow types keep their low bits
        {"Cardinal", "-1", "4294967295"},
        {"Word", "'70000'", "4464"},
        {"Single", "1", "1"},
        {"Extended", "0.5", "0.5"},
    };
    for (const auto& c : cases) {
        auto r = runScript(mainUnit(std::string("  x := ") + c.value + ";\n  Log(x);",
                                    std::string("var v: Variant; x: ") + c.type + ";\n"));
        // The text after << is evaluated just when the assertion fails, so r.error is not
        // dereferenced while empty.
        ASSERT_FALSE(r.error) << c.type << " " << c.value << ": " << r.error->message;
        ASSERT_EQ(r.log.size(), 1u);
        EXPECT_EQ(r.log[0], c.result) << c.type << " := " << c.value;
    }
}

TEST(ScriptConversions, NonNumericStringToNumberIsAnError) {
    const char* cases[] = {"Integer", "Double", "Boolean"};
    for (const char* type : cases) {
        auto r = runScript(
            mainUnit("  Log('a');\n  x := 'abc';", std::string("var x: ") + type + ";\n"));
        ASSERT_TRUE(r.error) << type;
        EXPECT_EQ(r.error->message,
                  std::string("Could not convert variant of type (String) into type (") + type +
                      ")");
        EXPECT_EQ(r.error->line, 9);
    }
    // A real too large for Integer is a fault, unlike an Int64 value, which is cut to its low 32
    // bits when stored in an Integer.
    auto r = runScript(mainUnit("  x := 1e10;", "var x: Integer;\n"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, "Value out of range");
}

} // namespace
