// The interpreter as the script editor drives it: one engine for the program run, with the
// statement hook that keeps windows responsive, and compile-and-call of one procedure. The
// header pulls in no interpreter internals, so window code includes it freely.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "options/script/script_error.h"

namespace tv::script {

class Engine;
class StatementHook;

class ScriptRunner {
public:
    using SourceLookup = std::function<std::optional<std::string>(const std::string& unit)>;

    // processEvents runs at most every 10 ms while a script runs.
    explicit ScriptRunner(std::function<void()> processEvents);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    Engine& engine() { return *engine_; }
    // The source of a unit named in "uses", and a unit's form file.
    void setUnitSource(SourceLookup lookup);
    void setFormFile(SourceLookup lookup);
    // Compiles the unit and calls its parameterless procedure; the first error, if any.
    std::optional<Error> compileAndRun(std::string_view source, std::string_view procedure);

private:
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<StatementHook> hook_;
};

} // namespace tv::script
