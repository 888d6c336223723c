// The host's entry to the script interpreter: register host routines and constants, compile a
// unit's source text, and run one of its parameterless procedures. Errors are returned as
// values (message, unit, 1-based line), never thrown.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "options/script/runtime.h"
#include "options/script/value.h"

namespace tv::script {

struct Program;
struct HostTable;

struct Error {
    std::string message;
    std::string unit;
    int line = 0; // 0 when the error belongs to no line (e.g. an unknown procedure name)
};

class Engine {
public:
    // Registers the basic run-time routines (IntToStr).
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // A host procedure or function callable from scripts; maxArgs -1 accepts any number.
    // Names ignore case; registering a name again replaces it. Register before compile.
    void registerRoutine(std::string name, int minArgs, int maxArgs, HostFunction function);
    void registerConstant(std::string name, Value value);

    // Compiles a unit ("unit Name; interface ... implementation ... end.").
    std::optional<Error> compile(std::string_view source);
    // Runs the initialization part, the parameterless procedure, then the finalization part.
    // Unit-level variables start afresh on every run.
    std::optional<Error> run(std::string_view procedure);

    const std::string& unitName() const;
    bool hasProcedure(std::string_view name) const;

private:
    std::unique_ptr<HostTable> hosts_;
    std::unique_ptr<Program> program_;
    std::string emptyName_;
};

} // namespace tv::script
