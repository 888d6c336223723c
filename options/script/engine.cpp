/*
 * Keeps what the host registers in one table, compiles source text against that table, and runs
 * one parameterless procedure of the resulting program. run finds the procedure and calls
 * runProcedure on a separate stack, where fresh globals and a Context are set up. Script code is
 * started there through guarded, which turns exceptions into Error values using the unit and line
 * the Context holds at that moment. A compile must have succeeded before run can do anything.
 */
#include "options/script/engine.h"

#include "options/script/parser.h"
#include "options/script/rtl.h"
#include "options/script/run_stack.h"
#include "platform/ui_host.h"

#include <new>
#include <variant>

namespace tv::script {

Engine::Engine() : hosts_(std::make_unique<HostTable>()) {
    hosts_->prompt = [](const std::string& text) { tv::ShowMessage(text); };
    registerRuntimeLibrary(*this, *hosts_);
}

Engine::~Engine() = default;

void Engine::registerRoutine(std::string name, int minArgs, int maxArgs, HostFunction function) {
    std::string key = lowerCase(name);
    hosts_->routines[key] =
        HostRoutine{std::move(name), minArgs, maxArgs, std::move(function), 0, {}};
}

void Engine::registerVarRoutine(std::string name, int minArgs, int maxArgs, uint32_t refArgs,
                                MutatingFunction function) {
    // refArgs needs at least one bit set: with 0, HostCallExpr takes the plain callback, which is
    // left empty here.
    std::string key = lowerCase(name);
    hosts_->routines[key] =
        HostRoutine{std::move(name), minArgs, maxArgs, {}, refArgs, std::move(function)};
}

void Engine::registerConstant(std::string name, Value value) {
    hosts_->constants[lowerCase(name)] = std::move(value);
}

void Engine::registerRecordType(RecordType type) {
    // The type has its own heap allocation, so the pointer kept by name stays valid when the store
    // grows. Registering a name again redirects it and leaves the earlier type in the store.
    auto& stored = hosts_->recordStore.emplace_back(std::make_unique<RecordType>(std::move(type)));
    hosts_->records[lowerCase(stored->name)] = stored.get();
}

void Engine::setUnknownIdentifierHandler(UnknownIdentifierHandler handler) {
    hosts_->unknownIdentifier = std::move(handler);
}
void Engine::setUnitSourceHandler(UnitSourceHandler handler) {
    hosts_->unitSource = std::move(handler);
}
void Engine::setFormFileHandler(FormFileHandler handler) {
    hosts_->formFile = std::move(handler);
}
void Engine::setStatementHandler(StatementHandler handler) {
    hosts_->statement = std::move(handler);
}
void Engine::setPromptHandler(PromptHandler handler) {
    hosts_->prompt = std::move(handler);
}

std::optional<Error> Engine::compile(std::string_view source) {
    // Dropped first, so after a failed compile there is no program and run answers "No unit
    // compiled".
    program_.reset();
    std::variant<std::unique_ptr<Program>, CompileError> result;
    try {
        result = compileProgram(source, *hosts_);
    } catch (const std::bad_alloc&) {
        return Error{"Out of memory", {}, 0};
    }
    if (auto* error = std::get_if<CompileError>(&result))
        return Error{error->message, error->unit, error->line};
    program_ = std::move(std::get<std::unique_ptr<Program>>(result));
    return std::nullopt;
}

const std::string& Engine::unitName() const {
    return program_ ? program_->main().name : emptyName_;
}

bool Engine::hasProcedure(std::string_view name) const {
    if (!program_) return false;
    const auto& byName = program_->main().byName;
    auto it = byName.find(lowerCase(name));
    return it != byName.end() && it->second->params.empty();
}

namespace {

std::string messageOf(const Object* exception) {
    if (!exception) return "Exception";
    try {
        // Reading the property can itself fault; that text is then used, so the fault does not
        // escape from guarded's handler.
        if (auto m = exception->property("Message")) return m->toString();
    } catch (const ScriptFault& f) {
        return f.what();
    }
    return exception->className();
}

// Runs one routine; a fault becomes an Error with the unit and line it happened in.
std::optional<Error> guarded(Context& ctx, const std::function<void()>& work) {
    try {
        work();
        return std::nullopt;
    } catch (const ScriptRaise& raised) {
        return Error{messageOf(raised.exception.get()), *ctx.unit, ctx.line};
    } catch (const ScriptFault& fault) {
        return Error{fault.what(), *ctx.unit, ctx.line};
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its clause has to come before the general one.
        return Error{"Out of memory", *ctx.unit, ctx.line};
    } catch (const std::exception& e) {
        return Error{e.what(), *ctx.unit, ctx.line};
    } catch (...) {
        return Error{"Unknown error", *ctx.unit, ctx.line};
    }
}

std::optional<Error> guardedCall(Context& ctx, const Routine& r) {
    // Set before the call, so a fault raised ahead of the first statement is reported at this
    // routine and not where the previous one stopped.
    ctx.unit = r.unit;
    ctx.line = r.line;
    return guarded(ctx, [&] { invokeRoutine(ctx, r, {}); });
}

} // namespace

std::optional<Error> Engine::run(std::string_view procedure) {
    if (!program_) return Error{"No unit compiled", {}, 0};
    const UnitCode& main = program_->main();
    auto it = main.byName.find(lowerCase(procedure));
    if (it == main.byName.end() || !it->second->params.empty())
        return Error{"Procedure '" + std::string(procedure) + "' not found", main.name, 0};
    std::optional<Error> error;
    try {
        RunStack stack(kRunStackSize);
        // A full 60 MB stack less the 6 MB margin leaves 54 MB for nested calls. The comparison
        // keeps the unsigned subtraction from wrapping when the stack is no larger than the
        // margin.
        size_t budget = stack.size() > kStackMargin ? stack.size() - kStackMargin : kFallbackBudget;
        stack.run([&] { error = runProcedure(*it->second, budget); });
    } catch (const std::bad_alloc&) {
        return Error{"Out of memory", main.name, 0};
    }
    return error;
}

std::optional<Error> Engine::runProcedure(const Routine& procedure, size_t stackBudget) {
    const UnitCode& main = program_->main();
    std::vector<Value> globals = program_->globalInit;
    Context ctx;
    ctx.globals = globals.data();
    ctx.unit = &main.name;
    // invokeRoutine measures its depth from this address, which relies on a stack that grows
    // downwards.
    ctx.stackBase = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    ctx.stackBudget = stackBudget;
    if (hosts_->statement) ctx.onStatement = &hosts_->statement;

    // Unit-level records exist for the whole run.
    const auto& records = program_->globalRecords;
    // Counted outside the lambda so that disposal covers just the records that exist: if creating
    // the second of three faults, made is 1.
    size_t made = 0;
    std::optional<Error> error = guarded(ctx, [&] {
        for (; made < records.size(); ++made)
            globals[records[made].first] = createRecord(*records[made].second);
    });

    // Units whose initialization failed are not finalized.
    size_t initialized = 0;
    // Counts units that got through, including those with no initialization part. If the second of
    // three fails, the count is 1 and only units[0] is finalized below.
    while (!error && initialized < program_->units.size()) {
        const UnitCode& unit = *program_->units[initialized];
        if (unit.initialization) error = guardedCall(ctx, *unit.initialization);
        if (!error) ++initialized;
    }
    if (!error) error = guardedCall(ctx, procedure);
    // Runs after an error too, in reverse order. A failing finalization does not stop the others,
    // and the first error is the one kept.
    for (size_t i = initialized; i-- > 0;) {
        const UnitCode& unit = *program_->units[i];
        if (!unit.finalization) continue;
        auto finalError = guardedCall(ctx, *unit.finalization);
        if (!error) error = std::move(finalError);
    }
    ctx.unit = &main.name;
    auto disposeError = guarded(ctx, [&] {
        disposeRecords(globals.data(), std::span(records).first(made), error.has_value());
    });
    if (!error) error = std::move(disposeError);
    return error;
}

} // namespace tv::script
