// Units named in "uses": built-in names, units from the host compiled once, their interface
// visible, missing and circular units, forms, and errors reported in the used unit.
#include <gtest/gtest.h>

#include <map>

#include "tests/script/script_fixture.h"

using tv::script::Engine;
using Lines = std::vector<std::string>;

namespace {

// Serves unit sources from a map and records which names the engine asks for. The handler looks
// into the map when it is called, so a test may fill `sources` after SetUp, provided it does so
// before compiling.
class ScriptUnits : public ::testing::Test {
protected:
    void SetUp() override {
        tv::test::registerLog(engine, log);
        engine.setUnitSourceHandler([this](const std::string& name) -> std::optional<std::string> {
            // The name is recorded before the lookup and as spelled in the uses clause, so failed
            // requests are listed too.
            asked.push_back(name);
            // Keys in `sources` must be lower case, because the requested name is lowered before
            // the search.
            auto it = sources.find(tv::script::lowerCase(name));
            // Returning no source is how the host says that it does not know a unit; the compiler
            // then reports it as not found.
            if (it == sources.end()) return std::nullopt;
            return it->second;
        });
    }
    // Returns the first error from either stage. Main is not started when compiling fails, so
    // callers that care which stage failed have to call compile themselves.
    std::optional<tv::script::Error> run(const std::string& source) {
        if (auto error = engine.compile(source)) return error;
        return engine.run("Main");
    }

    Engine engine;
    Lines log, asked;
    std::map<std::string, std::string> sources;
};

const char* const kHelpers = "unit Helpers;\n"       // 1
                             "interface\n"           // 2
                             "const Base = 40;\n"    // 3
                             "var Count: Integer;\n" // 4
                             "function Plus(n: Integer): Integer;\n"
                             "implementation\n"
                             "function Hidden(n: Integer): Integer; begin Result := n + Base end;\n"
                             "function Plus(n: Integer): Integer;\n"
                             "begin\n"
                             "  Count := Count + 1;\n"
                             "  Result := Hidden(n) div (n - 7);\n" // 11
                             "end;\n"
                             "initialization Log('helpers up');\n"
                             "finalization Log('helpers down');\n"
                             "end.\n";

// Plus(2) is 42 div -5 = -8 and Twice is 2 * (41 div -6) = -12, with div truncating toward zero.
// Count is 2 because the main unit and Other reach the same Helpers variable. Helpers is set up
// before Main runs and closed down after the main unit's finalization.
TEST_F(ScriptUnits, InterfaceOfAUsedUnitIsVisibleAndItRunsFirst) {
    sources["helpers"] = kHelpers;
    sources["other"] = "unit Other; interface uses Helpers; function Twice: Integer;\n"
                       "implementation function Twice: Integer; begin Result := 2 * Plus(1) end;\n"
                       "end.";
    auto error = run("unit Main1;\ninterface\nuses SysUtils, Classes, Dialogs, Forms, Controls,\n"
                     "  StdCtrls, Windows, Messages, Graphics, Math, Variants, System, Helpers;\n"
                     "procedure Main;\nimplementation\nuses Other;\n"
                     "procedure Main;\nbegin\n  Log(Plus(2)); Log(Twice); Log(Count); Log(Base)\n"
                     "end;\nfinalization Log('main down') end.");
    // The streamed text is evaluated only when the assertion fails, which is exactly when there is
    // an error to read from.
    ASSERT_FALSE(error) << error->message << " " << error->unit << ":" << error->line;
    EXPECT_EQ(log, (Lines{"helpers up", "-8", "-12", "2", "40", "main down", "helpers down"}));
    // Built-in units are not asked for; Helpers is compiled once though used twice.
    EXPECT_EQ(asked, (Lines{"Helpers", "Other"}));
}

// Hidden exists in Helpers but only in its implementation part, so the main unit gets the same
// message as for a name that does not exist. Compiling is enough to show it; nothing is run.
TEST_F(ScriptUnits, ImplementationIdentifiersStayHidden) {
    sources["helpers"] = kHelpers;
    auto error = engine.compile(tv::test::mainUnit("  Log(Hidden(1));", "", "uses Helpers;\n"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Unknown identifier 'Hidden'");
}

TEST_F(ScriptUnits, RunTimeErrorInsideAUsedUnitNamesThatUnit) {
    sources["helpers"] = kHelpers;
    auto error = run(tv::test::mainUnit("  Log(Plus(7));", "", "uses Helpers;\n"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Division by zero");
    EXPECT_EQ(error->unit, "Helpers");
    EXPECT_EQ(error->line, 11);

    // Caught in the main unit, later errors are the main unit's again.
    error = run(
        tv::test::mainUnit("  try Plus(7) except Log('caught') end;\n  Nope := 1 div (Count - 1);",
                           "var Nope: Integer;\n", "uses Helpers;\n"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->unit, "T");
    EXPECT_EQ(error->line, 10);
}

TEST_F(ScriptUnits, CompileErrorsOfUnits) {
    sources["broken"] = "unit Broken;\ninterface\nimplementation\nprocedure P;\nbegin\n  x := 1\n"
                        "end;\nend.";
    sources["self"] = "unit Self;\ninterface\nuses Self;\nimplementation\nend.";
    sources["a"] = "unit A;\ninterface\nuses B;\nimplementation\nend.";
    sources["b"] = "unit B;\ninterface\nimplementation\nuses A;\nend.";
    sources["withform"] = "unit WithForm; interface implementation end.";
    // Returning a path is enough for WithForm to be refused; the other units have no form and go
    // on to their own errors.
    engine.setFormFileHandler([](const std::string& unit) -> std::optional<std::string> {
        if (unit == "WithForm") return "/scripts/WithForm.dfm";
        return std::nullopt;
    });
    const struct {
        std::string uses;
        std::string message, unit;
        int line;
    } cases[] = {
        {"Missing", "Unit Missing not found", "T", 5},
        {"Broken", "Unknown identifier 'x'", "Broken", 6},
        {"Self", "Circular unit reference", "Self", 3},
        {"A", "Circular unit reference", "B", 4},
        {"T", "Circular unit reference", "T", 5},
        {"WithForm", "Forms are not supported", "WithForm", 1},
    };
    for (const auto& c : cases) {
        // All cases share one engine, so a failed compile must not affect the result of the next
        // one.
        auto error = engine.compile(tv::test::mainUnit("", "", "uses " + c.uses + ";\n"));
        ASSERT_TRUE(error) << c.uses;
        EXPECT_EQ(error->message, c.message) << c.uses;
        EXPECT_EQ(error->unit, c.unit) << c.uses;
        EXPECT_EQ(error->line, c.line) << c.uses;
    }
    // The main unit with a form of its own.
    auto error = engine.compile("unit WithForm; interface implementation end.");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Forms are not supported");
}

TEST_F(ScriptUnits, HostFaultWhileFetchingASourceIsACompileError) {
    // Replaces the handler installed by SetUp, so `sources` and `asked` play no part in this test.
    engine.setUnitSourceHandler([](const std::string&) -> std::optional<std::string> {
        throw std::runtime_error("disk gone");
    });
    auto error = engine.compile(tv::test::mainUnit("", "", "uses Far;\n"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "disk gone");
    EXPECT_EQ(error->line, 5);
}

} // namespace
