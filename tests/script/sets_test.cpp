// Sets of ordinals and characters: constructors with ranges, the set operators, "in", and
// Include/Exclude on set variables; members beyond 0..255 are range errors.
#include <gtest/gtest.h>

#include "tests/script/script_fixture.h"

using tv::test::logOf;
using tv::test::mainUnit;
using tv::test::runScript;
using Lines = std::vector<std::string>;

namespace {

// Each expression is run in a script of its own, assigned to a Variant and logged, so results are
// compared as text. Compile and run errors both show up as "error: " plus the message.
TEST(ScriptSets, OperatorTable) {
    // The set operators bind tighter than "in": "4 in [1..3] + [4]" tests 4 against the union.
    // Subset tests exist as <= and >=, whereas < is a type mismatch.
    tv::test::expectValues({
        {"3 in [1..5]", "True"},
        {"6 in [1..5]", "False"},
        {"'c' in ['a'..'f', 'x']", "True"},
        {"'g' in ['a'..'f', 'x']", "False"},
        {"300 in [1..5]", "False"}, // beyond a set's members: never in it
        {"-1 in [0..255]", "False"},
        {"3 in []", "False"},
        {"[1, 2] = [2, 1]", "True"},
        {"[1..3] <> [1, 2]", "True"},
        {"[1, 2] <= [1..3]", "True"},
        {"[1..3] <= [1, 2]", "False"},
        {"[1..3] >= [2]", "True"},
        {"4 in [1..3] + [4]", "True"},
        {"2 in [1..3] - [2]", "False"},
        {"3 in [1..3] * [3..9]", "True"},
        {"1 in [1..3] * [3..9]", "False"},
        {"[5..1] = []", "True"}, // an empty range
        {"True in [True]", "True"},
        {"[1] < [1, 2]", "error: Type mismatch"},
        {"1.5 in [1, 2]", "error: Ordinal type required"},
        {"'ab' in ['a']", "error: Ordinal type required"},
    });
}

// Including Fri twice changes nothing, so s ends as [Wed, Fri] and logs the ordinals 2 and 4. The
// codes of a, c and e are 97, 99 and 101, hence odd. 255 is the highest member and must be kept,
// while 201 is gone after Exclude. Empty never assigns its Result, which therefore has to start as
// an empty set.
TEST(ScriptSets, VariablesIncludeAndExclude) {
    EXPECT_EQ(
        logOf(mainUnit("  s := [Mon, Wed]; Include(s, Fri); Exclude(s, Mon); Include(s, Fri);\n"
                       "  for d := Mon to Fri do if d in s then Log(Ord(d));\n"
                       "  c := []; for ch := 'a' to 'e' do if Odd(Ord(ch)) then c := c + [ch];\n"
                       "  Log(c = ['a', 'c', 'e']); Include(c, #255); Log(#255 in c);\n"
                       "  b := [200..255]; Exclude(b, 201); Log(201 in b); Log(255 in b);\n"
                       "  s := []; Log(s = []); e := Empty; Log(e = []);",
                       "var s: TDays; d: TDay; c: set of Char; ch: Char; b: set of Byte;\n"
                       "  e: TDays;\n",
                       "type TDay = (Mon, Tue, Wed, Thu, Fri); TDays = set of TDay;\n"
                       "function Empty: TDays; begin end;\n")),
        (Lines{"2", "4", "True", "True", "False", "True", "True", "True"}));
}

TEST(ScriptSets, MembersBeyondTheRangeAreErrors) {
    // 256 is one past the highest member and reaches the set through a variable, once as a single
    // member, once through Include and once as the end of a range.
    const char* cases[] = {"  b := [n];", "  Include(b, n);", "  b := [1..n];"};
    for (const char* body : cases) {
        auto r = runScript(
            mainUnit(std::string("  n := 256;\n") + body, "var b: set of Byte; n: Integer;\n"));
        ASSERT_TRUE(r.error) << body;
        EXPECT_EQ(r.error->message, "Range check error") << body;
        EXPECT_EQ(r.error->line, 9) << body;
    }
}

} // namespace
