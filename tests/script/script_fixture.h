// Test helper: compiles a unit with a Log procedure that collects lines, and runs a procedure.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "options/script/engine.h"

namespace tv::test {

struct ScriptRun {
    std::vector<std::string> log;
    std::optional<script::Error> error; // compile or run error
    bool compiled = false;
};

inline void registerLog(script::Engine& engine, std::vector<std::string>& log) {
    engine.registerRoutine("Log", 1, 1, [&log](std::span<const script::Value> args) {
        log.push_back(args[0].toString());
        return script::HostResult();
    });
}

inline ScriptRun runScript(const std::string& source, const std::string& procedure = "Main") {
    ScriptRun run;
    script::Engine engine;
    registerLog(engine, run.log);
    run.error = engine.compile(source);
    if (run.error) return run;
    run.compiled = true;
    run.error = engine.run(procedure);
    return run;
}

// A unit whose Main procedure has the given local declarations and body.
inline std::string mainUnit(const std::string& body, const std::string& locals = "",
                            const std::string& declarations = "") {
    return "unit T;\ninterface\nprocedure Main;\nimplementation\n" + declarations +
           "procedure Main;\n" + locals + "begin\n" + body + "\nend;\nend.\n";
}

// The lines a unit's Main logs; a compile or run error fails the test.
inline std::vector<std::string> logOf(const std::string& source) {
    ScriptRun r = runScript(source);
    EXPECT_FALSE(r.error) << (r.error ? r.error->message + " line " + std::to_string(r.error->line)
                                      : "");
    return r.log;
}

// Value of one expression, logged as text ("error: <message>" on a fault).
inline std::string evalText(const std::string& expression) {
    ScriptRun r = runScript(mainUnit("  v := " + expression + ";\n  Log(v);", "var v: Variant;\n"));
    if (r.error) return "error: " + r.error->message;
    return r.log.empty() ? "" : r.log[0];
}

// An expression and the text of its value ("error: <message>" for a fault).
struct ExpressionCase {
    const char* expression;
    const char* result;
};

inline void expectValues(std::initializer_list<ExpressionCase> cases) {
    for (const ExpressionCase& c : cases)
        EXPECT_EQ(evalText(c.expression), c.result) << c.expression;
}

} // namespace tv::test
