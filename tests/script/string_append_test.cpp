// s := s + ...: appended in place, yet with the semantics of the operator: other variables
// sharing the text keep it, a part that changes the variable is seen, non-string parts follow
// the variant rules.
#include <gtest/gtest.h>

#include "tests/script/script_fixture.h"

using tv::test::logOf;
using tv::test::mainUnit;
using Lines = std::vector<std::string>;

namespace {

// Appending in place is only correct while no other variable can see the text. Here t, a[1] and v
// each take the value before a further append and must keep it. In `s + s` the appended part is
// the variable itself, so growing it must not disturb the source being copied.
TEST(ScriptStringAppend, AppendsKeepValueSemantics) {
    // Touch changes g before the append takes place, so the result starts with 'changed' and not
    // 'g'. An unassigned variant adds nothing, giving x123, while '5' + 2 follows the variant
    // rules and adds up to 7. Repeated, Add and AddTo append to a function result, an enclosing
    // function's local and a var parameter.
    EXPECT_EQ(logOf(mainUnit("  s := 'ab'; t := s; s := s + 'c'; Log(s); Log(t);\n"
                             "  a[1] := s; s := s + 'd'; Log(a[1]); v := s; s := s + 'e'; Log(v);\n"
                             "  s := s + s; Log(s);\n"
                             "  s := 'x'; s := s + '1' + Chr(50) + IntToStr(3) + e; Log(s);\n"
                             "  g := 'g'; g := g + Touch + '.'; Log(g);\n"
                             "  Log(Repeated(3)); Log(Nested);\n"
                             "  s := 'q'; AddTo(s); AddTo(s); Log(s);\n"
                             "  s := '5'; s := s + 2; Log(s);\n"
                             "  s := ''; for i := 1 to 100000 do s := s + 'z'; Log(Length(s));",
                             "var s, t: String; a: array[1..1] of String; v, e: Variant;\n"
                             "  i: Integer;\n",
                             "var g: String;\n"
                             "function Touch: String; begin g := 'changed'; Result := '!' end;\n"
                             "function Repeated(n: Integer): String;\n"
                             "var i: Integer; begin for i := 1 to n do Result := Result + 'r' "
                             "end;\n"
                             "function Nested: String;\n"
                             "var acc: String;\n"
                             "  procedure Add(const p: String); begin acc := acc + p end;\n"
                             "begin Add('n'); Add('m'); Result := acc end;\n"
                             "procedure AddTo(var p: String); begin p := p + '+' end;\n")),
              (Lines{"abc", "ab", "abc", "abcd", "abcdeabcde", "x123", "changed!.", "rrr", "nm",
                     "q++", "7", "100000"}));
}

} // namespace
