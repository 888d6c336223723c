// The standard exception classes: which class each run-time fault raises, handlers chosen by
// class and ancestry, else parts, and exceptions no handler takes going on unchanged.
#include <gtest/gtest.h>

#include "tests/script/script_fixture.h"

using tv::test::logOf;
using tv::test::mainUnit;
using tv::test::runScript;
using Lines = std::vector<std::string>;

namespace {

// Runs failing statements inside script try blocks and checks which exception class and message
// arrive, which handler takes them, and what is left when none does. The first test puts each
// statement into the same wrapper and logs ClassName and Message. The second sends five exceptions
// through one list of handlers. The last lets an exception pass a handler that does not fit and
// reads the error the host receives.
TEST(ScriptExceptionClasses, EachFaultHasItsClass) {
    // The rows rest on the wrapper's variables: z is never assigned and counts as 0, s is 'ab', so
    // s[3] lies past its end, and a has the bounds 1 to 3. A nonzero number over zero is
    // EZeroDivide, but 0 / 0 is EInvalidOp. The lowest Integer, -2147483648, divided by -1 would
    // be 2147483648, one more than the type can hold.
    const struct {
        const char* statement;
        const char* caught; // class and message
    } cases[] = {
        {"i := 1 div z", "EDivByZero Division by zero"},
        {"i := 1 mod z", "EDivByZero Division by zero"},
        {"x := 1 / z", "EZeroDivide Floating point division by zero"},
        {"x := z / z", "EInvalidOp Invalid floating point operation"},
        {"x := 1e300; x := x * x", "EOverflow Floating point overflow"},
        {"x := -1e300; x := x * 1e300", "EOverflow Floating point overflow"},
        {"x := Sqrt(-1)", "EInvalidOp Invalid floating point operation"},
        {"x := Ln(0)", "EZeroDivide Floating point division by zero"},
        {"x := Ln(-1)", "EInvalidOp Invalid floating point operation"},
        {"x := Exp(1000)", "EOverflow Floating point overflow"},
        {"x := Power(0, -1)", "EZeroDivide Floating point division by zero"},
        {"x := Power(-8, 0.5)", "EInvalidOp Invalid floating point operation"},
        {"i := Round(1e300)", "EInvalidOp Invalid floating point operation"},
        {"i := -2147483647 - 1; i := i div -1", "EIntOverflow Integer overflow"},
        {"i := StrToInt('12 ')", "EConvertError '12 ' is not a valid integer value"},
        {"x := StrToFloat('$10')", "EConvertError '$10' is not a valid floating point value"},
        {"s := Format('%d', ['x'])",
         "EConvertError Format '%d' invalid or incompatible with argument"},
        {"i := a[5]", "ERangeError Range check error"},
        {"s := s[3]", "ERangeError Index out of range"},
        {"i := v", "EVariantTypeCastError Could not convert variant of type (String) into type "
                   "(Integer)"},
        {"v := [i] + 1", "EVariantError Type mismatch"},
        {"raise EAbort.Create('stop')", "EAbort stop"},
        {"raise EConvertError.CreateFmt('%d items', [3])", "EConvertError 3 items"},
        {"Fail", "Exception host failed"},
    };
    for (const auto& c : cases) {
        // A new engine and log for each row, so the comparison sees just this row's line.
        tv::script::Engine engine;
        std::vector<std::string> log;
        tv::test::registerLog(engine, log);
        // A fault reported by a host routine has no special class; the script catches it as plain
        // Exception.
        engine.registerRoutine("Fail", 0, 0, [](std::span<const tv::script::Value>) {
            return tv::script::HostResult::fail("host failed");
        });
        // The two assignments stand before the try, so only the statement under test can reach the
        // handler. A row may hold two statements, as the overflow rows do.
        ASSERT_FALSE(engine.compile(mainUnit(
            std::string("  v := 'text'; s := 'ab';\n  try ") + c.statement +
                " except on E: Exception do Log(E.ClassName + ' ' + E.Message) end;",
            "var i, z: Integer; x: Double; s: String; v: Variant; a: array[1..3] of Integer;\n")))
            << c.statement;
        // The handler has taken the exception, so the run itself must end without an error.
        auto error = engine.run("Main");
        ASSERT_FALSE(error) << c.statement << ": " << error->message;
        EXPECT_EQ(log, (Lines{c.caught})) << c.statement;
    }
}

TEST(ScriptExceptionClasses, HandlersByClassAndAncestry) {
    // Handlers are tried from the top and the first fitting class wins. 1 div z raises EDivByZero,
    // which passes EMathError and stops at EIntError; 1 / z raises EZeroDivide and stops at
    // EMathError. In Delphi's class tree both families descend from EExternal, so that handler has
    // to come last, or it would take them as well. EConvertError and Exception itself fit none of
    // the three and reach else.
    EXPECT_EQ(logOf(mainUnit("  for k := 0 to 4 do\n"
                             "    try\n"
                             "      case k of\n"
                             "        0: i := 1 div z;\n"
                             "        1: x := 1 / z;\n"
                             "        2: raise EConvertError.Create('c');\n"
                             "        3: raise Exception.Create('e');\n"
                             "        4: raise EStackOverflow.Create('s');\n"
                             "      end;\n"
                             "    except\n"
                             "      on EMathError do Log('math');\n"
                             "      on E: EIntError do Log('int ' + E.ClassName);\n"
                             "      on E: EExternal do Log('external ' + E.Message);\n"
                             "    else\n"
                             "      Log('else');\n"
                             "    end;",
                             "var i, z, k: Integer; x: Double;\n")),
              (Lines{"int EDivByZero", "math", "else", "else", "external s"}));
}

TEST(ScriptExceptionClasses, UnhandledClassesGoOnFromWhereTheyHappened) {
    // EDivByZero is an integer fault and not an EMathError, so the inner except has no handler for
    // it and the outer finally runs while it travels on.
    auto r = runScript(mainUnit("  try\n"
                                "    try\n"
                                "      i := 1 div z;\n"
                                "    except\n"
                                "      on EMathError do Log('not this');\n"
                                "    end;\n"
                                "  finally\n"
                                "    Log('finally');\n"
                                "  end;",
                                "var i, z: Integer;\n"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, "Division by zero");
    // The line of the division: Main's heading is at 5, var at 6, begin at 7, and the two try
    // lines at 8 and 9. Neither the passed handler nor the finally block replaces it.
    EXPECT_EQ(r.error->line, 10);
    EXPECT_EQ(r.log, (Lines{"finally"}));

    // The try block is empty, so nothing could ever reach the handler; the error comes from the
    // class name alone.
    auto unknown = runScript(mainUnit("  try except on E: EUnknownError do ; end;"));
    ASSERT_TRUE(unknown.error);
    EXPECT_EQ(unknown.error->message, "Unknown identifier 'EUnknownError'");
}

} // namespace
