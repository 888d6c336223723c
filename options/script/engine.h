// The host's entry to the script interpreter: register host routines, constants and record
// types, answer the interpreter's events, compile a unit's source text (with the units it
// uses), and run one of its parameterless procedures. Errors are returned as values (message,
// unit, 1-based line), never thrown.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "options/script/host_adapter.h"
#include "options/script/runtime.h"
#include "options/script/script_error.h"
#include "options/script/value.h"

namespace tv::script {

struct Program;

class Engine {
public:
    // Registers the run-time library; ShowMessage goes to the platform's message box until
    // another prompt handler is set.
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // A host procedure or function callable from every unit; maxArgs -1 accepts any number.
    // Names ignore case; registering a name again replaces it. Register before compile.
    void registerRoutine(std::string name, int minArgs, int maxArgs, HostFunction function);
    // A routine whose arguments flagged in refArgs (bit i for argument i) are var parameters:
    // the callback may change them and the script's variables receive the new values.
    void registerVarRoutine(std::string name, int minArgs, int maxArgs, uint32_t refArgs,
                            MutatingFunction function);
    // A constant; also allowed during a run (from the unknown-identifier handler), after which
    // the name keeps that value for the rest of the engine's life without asking again.
    void registerConstant(std::string name, Value value);
    // A record type scripts may declare variables of (see RecordBuilder). Register before
    // compile.
    void registerRecordType(RecordType type);

    // Events. Each handler may throw; that becomes a script error with the exception's text.
    void setUnknownIdentifierHandler(UnknownIdentifierHandler handler);
    // Without a unit-source handler the names in "uses" are accepted as they are.
    void setUnitSourceHandler(UnitSourceHandler handler);
    void setFormFileHandler(FormFileHandler handler);
    // Called after every executed statement with its unit and line; none costs nothing.
    void setStatementHandler(StatementHandler handler);
    void setPromptHandler(PromptHandler handler);

    // Compiles a unit ("unit Name; interface ... implementation ... end.") and the units it
    // uses, each once.
    std::optional<Error> compile(std::string_view source);
    // Creates the unit-level record variables, runs the units' initialization parts (used
    // units first), the parameterless procedure, the finalization parts (the main unit's
    // first), then disposes the records. Unit-level variables start afresh on every run. The
    // run has a stack of its own on the calling thread: at least 10,000 nested calls fit, and
    // deeper recursion is an error (EStackOverflow), never a crash.
    std::optional<Error> run(std::string_view procedure);

    const std::string& unitName() const;
    bool hasProcedure(std::string_view name) const;

private:
    // Scripts run on a stack of their own: room for deep recursion, less a margin for the
    // host's callbacks (a modal dialog runs its event loop there). Under 64 MB, the most
    // AddressSanitizer cleans after an exception.
    static constexpr size_t kRunStackSize = size_t(60) << 20;
    static constexpr size_t kStackMargin = size_t(6) << 20;
    static constexpr size_t kFallbackBudget = size_t(4) << 20; // on the caller's stack
    std::optional<Error> runProcedure(const Routine& procedure, size_t stackBudget);

    std::unique_ptr<HostTable> hosts_;
    std::unique_ptr<Program> program_;
    std::string emptyName_;
};

} // namespace tv::script
