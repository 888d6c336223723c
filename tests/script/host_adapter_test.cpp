// The host adapter: record types with constructor/destructor timing, identifiers answered on
// demand, lazily registered constants, host faults, and statement events.
#include <gtest/gtest.h>

#include "options/script/statement_hook.h"
#include "tests/script/script_fixture.h"

using tv::script::Engine;
using tv::script::HostResult;
using tv::script::RecordBuilder;
using tv::script::Value;
using tv::test::mainUnit;
using Lines = std::vector<std::string>;

namespace {

// A record whose life is written to a log: "+N" when made, "-N" when disposed.
struct Counted {
    // Taken from the fixture's counter in onCreate, so the log shows which record is meant.
    int id = 0;
    int value = 0;
};

// Registers Log and the record type TCounted on a new engine for each test. The hooks and Log
// write into the same list, so the order of entries shows when records are made and disposed
// relative to the script's statements.
class HostAdapter : public ::testing::Test {
protected:
    void SetUp() override {
        tv::test::registerLog(engine, log);
        engine.registerRecordType(
            RecordBuilder<Counted>("TCounted")
                .onCreate([this](Counted& c) {
                    EXPECT_EQ(c.value, 0); // starts zeroed
                    // Counts before assigning, so the first record is 1.
                    c.id = ++made;
                    log.push_back("+" + std::to_string(c.id));
                })
                .onDispose([this](Counted& c) { log.push_back("-" + std::to_string(c.id)); })
                .property(
                    "Value", [](Counted& c) -> HostResult { return Value(c.value); },
                    [](Counted& c, const Value& v) -> HostResult {
                        c.value = v.toInteger();
                        return HostResult();
                    })
                .property("Id", [](Counted& c) -> HostResult { return Value(c.id); })
                .method("Add", 1, 1,
                        [](Counted& c, std::span<const Value> a) -> HostResult {
                            c.value += a[0].toInteger();
                            return Value(c.value);
                        })
                .build());
    }
    // Returns the compile error without running anything. Otherwise the result is that of the
    // named procedure, empty on success.
    std::optional<tv::script::Error> run(const std::string& source,
                                         const std::string& procedure = "Main") {
        if (auto error = engine.compile(source)) return error;
        return engine.run(procedure);
    }

    Engine engine;
    Lines log;
    // Goes on counting over several runs, also when a test clears the log, so ids are not repeated
    // within a test.
    int made = 0;
};

TEST_F(HostAdapter, LocalRecordsLiveFromEntryToEveryKindOfExit) {
    // The argument picks the way out of Inner: 0 reaches the end, 1 leaves by Exit, 2 divides by
    // zero. Each call first logs 7, from 5 plus 2.
    const std::string decl = "procedure Inner(stop: Integer);\n"
                             "var r: TCounted;\n"
                             "begin\n"
                             "  r.Value := 5; r.Add(2); Log(r.Value);\n"
                             "  if stop = 1 then Exit;\n"
                             "  if stop = 2 then r.Value := 1 div (stop - 2);\n"
                             "  Log('end');\n"
                             "end;\n";
    auto error = run(mainUnit("  Inner(0); Log('x'); Inner(1); Log('y');\n"
                              "  try Inner(2) except on E: Exception do Log(E.Message) end;\n"
                              "  Inner(2);",
                              "", decl));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Division by zero");
    EXPECT_EQ(error->line, 10);
    // In the caught case "-3" stands before the message: the record is disposed while the
    // exception leaves Inner, before the handler's Log runs.
    EXPECT_EQ(log, (Lines{"+1", "7", "end", "-1", "x", "+2", "7", "-2", "y", "+3", "7", "-3",
                          "Division by zero", "+4", "7", "-4"}));
}

TEST_F(HostAdapter, UnitRecordsLiveForTheWholeRun) {
    auto error = run("unit U; interface procedure Main; implementation\n"
                     "var g: TCounted; h: TCounted;\n"
                     "procedure Main; var l: TCounted; begin g.Value := 3; Log(g.Id); Log(l.Id) "
                     "end;\n"
                     "initialization Log('init'); finalization Log(g.Value) end.");
    ASSERT_FALSE(error) << error->message;
    // Unit records are made before initialization and disposed after finalization, which can still
    // read g.Value. They go in reverse order, h before g, and the local l lives only inside Main.
    EXPECT_EQ(log, (Lines{"+1", "+2", "init", "+3", "1", "3", "-3", "3", "-2", "-1"}));

    // A fresh pair for every run, disposed after an error too.
    log.clear();
    error = engine.run("Main");
    ASSERT_FALSE(error);
    // The first run used ids 1 to 3, so running the same compiled unit again starts with 4.
    EXPECT_EQ(log.front(), "+4");

    log.clear();
    error = run("unit U; interface procedure Main; implementation\n"
                "var g: TCounted;\n"
                "procedure Main; begin g.Value := 1; raise Exception.Create('stop') end;\n"
                "end.");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "stop");
    // The run before this took ids 4 to 6. The single unit record here is disposed even though the
    // exception ends the run.
    EXPECT_EQ(log, (Lines{"+7", "-7"}));
}

TEST_F(HostAdapter, RecordParametersShareTheCallersRecord) {
    auto error = run(mainUnit("  Bump(r); Bump(r); Log(r.Value); Show(r);", "var r: TCounted;\n",
                              "procedure Bump(var x: TCounted); begin x.Add(10) end;\n"
                              "procedure Show(x: TCounted); begin Log(x.Id) end;\n"));
    ASSERT_FALSE(error) << error->message;
    // One "+" and one "-" in the log: neither the var parameter nor the plain one makes a second
    // record. Both Bump calls reach r, giving 20, and Show sees id 1.
    EXPECT_EQ(log, (Lines{"+1", "20", "1", "-1"}));
}

TEST_F(HostAdapter, RegisteringARecordTypeAgainLeavesCompiledCodeIntact) {
    const std::string source = mainUnit("  r.Value := 4; Log(r.Value);", "var r: TCounted;\n");
    ASSERT_FALSE(engine.compile(source));
    // Replaces the type between compiling and running. The compiled unit keeps the accessors and
    // hooks it was compiled with, so it logs 4 and not 99, and still writes "+1" and "-1".
    engine.registerRecordType(
        RecordBuilder<Counted>("TCounted")
            .property("Value", [](Counted&) -> HostResult { return Value(99); })
            .build());
    ASSERT_FALSE(engine.run("Main"));
    EXPECT_EQ(log, (Lines{"+1", "4", "-1"}));
    log.clear();
    auto error = run(source);
    ASSERT_TRUE(error); // the new type's Value has no setter
    EXPECT_EQ(error->message, "Left side cannot be assigned to");
}

TEST_F(HostAdapter, RecordMisuseIsACompileError) {
    // A record variable can be neither replaced as a whole nor returned from a function; scripts
    // change it through its members or pass it as a parameter. Id has a getter but no setter, so
    // writing it is refused like r := s.
    const struct {
        std::string source;
        std::string message;
    } cases[] = {
        {mainUnit("  r.Missing := 1;", "var r: TCounted;\n"),
         "Unknown identifier 'Missing' of TCounted"},
        {mainUnit("  r.Id := 1;", "var r: TCounted;\n"), "Left side cannot be assigned to"},
        {mainUnit("  r := s;", "var r, s: TCounted;\n"), "Left side cannot be assigned to"},
        {mainUnit("  r.Add;", "var r: TCounted;\n"), "Wrong number of arguments for 'Add'"},
        {mainUnit("  Inc(r);", "var r: TCounted;\n"), "Variable required"},
        {mainUnit("  P(n);", "var n: Integer;\n", "procedure P(var x: TCounted); begin end;\n"),
         "Types of actual and formal var parameters must be identical"},
        {mainUnit("", "", "function F: TCounted; begin end;\n"),
         "Record type 'TCounted' is not allowed here"},
    };
    for (const auto& c : cases) {
        // Only compiles, so each mistake has to be found before any statement runs.
        auto error = engine.compile(c.source);
        ASSERT_TRUE(error) << c.source;
        EXPECT_EQ(error->message, c.message) << c.source;
    }
}

TEST_F(HostAdapter, UnknownIdentifiersGoToTheHostWithTheirArguments) {
    std::vector<std::string> asked;
    engine.setUnknownIdentifierHandler(
        [&](const std::string& name, std::span<const Value> args) -> std::optional<Value> {
            // sameText ignores case, so join and JOIN are answered too. Other names get an empty
            // optional, which makes the engine report them as unknown.
            if (!tv::script::sameText(name, "Join")) return std::nullopt;
            std::string text = std::to_string(args.size()) + ":";
            for (const Value& v : args)
                text += v.toString();
            asked.push_back(text);
            return Value(text);
        });
    auto error = run(mainUnit("  Join; Log(Join());\n"
                              "  Log(join(1)); Log(JOIN(1, 'b'));\n"
                              "  Log(Join(1, 2, 3)); Log(Join(1, 2, 3, 4));\n"
                              "  Log(Join(1, 2, 3, 4, 5)); Log(Join(1, 2.5, True, 'x', 5, 6));\n"
                              "  Log(Nowhere(3));"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Unknown identifier: Nowhere");
    EXPECT_EQ(error->line, 11);
    EXPECT_EQ(log, (Lines{"0:", "1:1", "2:1b", "3:123", "4:1234", "5:12345", "6:12.5Truex56"}));
    // One more than the logged lines, because the bare Join statement is asked as well but its
    // result is dropped.
    EXPECT_EQ(asked.size(), 8u);
}

TEST_F(HostAdapter, LazyConstantsAreAskedOnce) {
    int asked = 0;
    engine.setUnknownIdentifierHandler(
        [&](const std::string& name, std::span<const Value>) -> std::optional<Value> {
            ++asked;
            // Registers the name while the engine is still waiting for the answer. The value
            // returned below serves this first use, and the constant serves the later ones.
            engine.registerConstant(name, Value(-1));
            return Value(-1);
        });
    const std::string source = mainUnit("  for i := 1 to 3 do Log(fMP3);", "var i: Integer;\n");
    ASSERT_FALSE(run(source));
    EXPECT_EQ(log, (Lines{"-1", "-1", "-1"}));
    // The loop reads fMP3 three times, but only the first pass has to ask.
    EXPECT_EQ(asked, 1);
    // A later compile finds the constant directly.
    ASSERT_FALSE(run(source));
    EXPECT_EQ(asked, 1);
}

TEST_F(HostAdapter, HostExceptionsBecomeScriptErrors) {
    // An exception derived from std::exception turns into a script error with its what() text. The
    // thrown int in Odd carries no text, so it gets a fixed message.
    engine.registerRoutine("Boom", 0, 0, [](std::span<const Value>) -> HostResult {
        throw std::runtime_error("host failed");
    });
    engine.registerRoutine("Odd", 0, 0, [](std::span<const Value>) -> HostResult { throw 42; });
    engine.setUnknownIdentifierHandler(
        [](const std::string&, std::span<const Value>) -> std::optional<Value> {
            throw std::runtime_error("handler failed");
        });
    // In the last row the script catches Boom's error like any other exception and goes on to Odd,
    // which then ends the run on the same line.
    const struct {
        std::string body;
        std::string message;
    } cases[] = {
        {"  Boom;", "host failed"},
        {"  Odd;", "Unknown error in a host routine"},
        {"  Missing;", "handler failed"},
        {"  try Boom except on E: Exception do Log(E.Message) end; Odd;",
         "Unknown error in a host routine"},
    };
    for (const auto& c : cases) {
        auto error = run(mainUnit(c.body));
        ASSERT_TRUE(error) << c.body;
        EXPECT_EQ(error->message, c.message) << c.body;
        EXPECT_EQ(error->line, 7) << c.body;
    }
    // Only the last row logs anything: the message of the error it caught.
    EXPECT_EQ(log, (Lines{"host failed"}));
}

// An opaque host object goes into a script variable and back to the host unchanged.
class Window : public tv::script::Object {
public:
    // The class adds no properties or methods of its own, so a script can hold, compare and pass a
    // Window but gets an error on reading Caption.
    std::string className() const override { return "TWindow"; }
};

TEST_F(HostAdapter, OpaqueObjectsPassThroughScripts) {
    auto window = std::make_shared<Window>();
    engine.registerRoutine("MainForm", 0, 0,
                           [&](std::span<const Value>) -> HostResult { return Value(window); });
    engine.registerRoutine("IsMain", 1, 1, [&](std::span<const Value> a) -> HostResult {
        // The kind is tested first, so IsMain(1) is False without asking a number for its object.
        // Comparing addresses proves that the very same object came back, not a copy.
        return Value(a[0].kind() == tv::script::Kind::Object && a[0].rawObject() == window.get());
    });
    auto error = run(mainUnit("  o := MainForm; Log(IsMain(o)); Log(o = MainForm); Log(o <> nil);\n"
                              "  Log(IsMain(1)); Log(o.Caption);",
                              "var o: Variant;\n"));
    ASSERT_TRUE(error);
    // Found at run time, as o is a Variant; the four logged results come from the statements
    // before it.
    EXPECT_EQ(error->message, "Unknown property 'Caption'");
    EXPECT_EQ(log, (Lines{"True", "True", "True", "False"}));
}

TEST_F(HostAdapter, StatementEventsAfterEveryStatement) {
    std::vector<std::pair<std::string, int>> events;
    engine.setStatementHandler(
        [&](const std::string& unit, int line) { events.emplace_back(unit, line); });
    // Three passes of the body (line 9), the for statement itself (line 8), then Log (line 10).
    ASSERT_FALSE(
        run(mainUnit("  for i := 1 to 3 do\n    n := n + i;\n  Log(n);", "var i, n: Integer;\n")));
    using Event = std::pair<std::string, int>;
    // An event follows its statement, so the for reports once, after the events of its three
    // passes.
    EXPECT_EQ(events, (std::vector<Event>{{"T", 9}, {"T", 9}, {"T", 9}, {"T", 8}, {"T", 10}}));
}

TEST(StatementHook, ProcessesEventsOnlyEvery10Milliseconds) {
    using namespace std::chrono;
    // The hook reads this variable as its clock, so the test moves time by hand and does not have
    // to wait.
    steady_clock::time_point now{};
    int processed = 0;
    tv::script::StatementHook hook([&] { ++processed; }, [&] { return now; });
    // Counted from 0, where the clock stood when the hook was made, none of these reaches 10
    // milliseconds.
    for (int ms : {1, 5, 9}) {
        now = steady_clock::time_point(milliseconds(ms));
        hook();
    }
    EXPECT_EQ(processed, 0);
    now = steady_clock::time_point(milliseconds(10));
    hook();
    EXPECT_EQ(processed, 1);
    // The interval restarts at the last processing: 19 is 9 milliseconds after 10 and is skipped,
    // while 25 is 15 after it and counts.
    now = steady_clock::time_point(milliseconds(19));
    hook();
    now = steady_clock::time_point(milliseconds(25));
    hook();
    EXPECT_EQ(processed, 2);

    // Installed on an engine it runs for the script's statements.
    Engine engine;
    hook.install(engine);
    ASSERT_FALSE(
        engine.compile(mainUnit("  for i := 1 to 100 do n := i;", "var i, n: Integer;\n")));
    // The clock stands still during the run. The first statement finds 75 milliseconds gone since
    // 25 and processes once; the others find none gone, so a hundred passes add just one.
    now = steady_clock::time_point(milliseconds(100));
    ASSERT_FALSE(engine.run("Main"));
    EXPECT_EQ(processed, 3);
}

TEST(ScriptPrompt, ShowMessageGoesToThePromptHandler) {
    Engine engine;
    std::vector<std::string> shown;
    // Takes the text in place of a dialog, so the run does not wait for a user.
    engine.setPromptHandler([&](const std::string& text) { shown.push_back(text); });
    ASSERT_FALSE(engine.compile(mainUnit("  ShowMessage('Hello ' + IntToStr(3));")));
    ASSERT_FALSE(engine.run("Main"));
    EXPECT_EQ(shown, (Lines{"Hello 3"}));
}

} // namespace
