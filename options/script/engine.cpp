#include "options/script/engine.h"

#include "options/script/expressions.h"
#include "options/script/parser.h"

#include <new>
#include <variant>

namespace tv::script {

Engine::Engine() : hosts_(std::make_unique<HostTable>()) {
    registerRoutine("IntToStr", 1, 1, [](std::span<const Value> args) -> HostResult {
        return Value(std::to_string(args[0].toInteger()));
    });
}

Engine::~Engine() = default;

void Engine::registerRoutine(std::string name, int minArgs, int maxArgs, HostFunction function) {
    std::string key = lowerCase(name);
    hosts_->routines[key] = HostRoutine{std::move(name), minArgs, maxArgs, std::move(function)};
}

void Engine::registerConstant(std::string name, Value value) {
    hosts_->constants[lowerCase(name)] = std::move(value);
}

std::optional<Error> Engine::compile(std::string_view source) {
    program_.reset();
    std::variant<std::unique_ptr<Program>, CompileError> result;
    try {
        result = compileUnit(source, *hosts_);
    } catch (const std::bad_alloc&) {
        return Error{"Out of memory", {}, 0};
    }
    if (auto* error = std::get_if<CompileError>(&result))
        return Error{error->message, {}, error->line};
    program_ = std::move(std::get<std::unique_ptr<Program>>(result));
    return std::nullopt;
}

const std::string& Engine::unitName() const {
    return program_ ? program_->unitName : emptyName_;
}

bool Engine::hasProcedure(std::string_view name) const {
    if (!program_) return false;
    auto it = program_->byName.find(lowerCase(name));
    return it != program_->byName.end() && it->second->params.empty();
}

namespace {

std::string messageOf(const Object* exception) {
    if (!exception) return "Exception";
    if (auto m = exception->property("Message")) return m->toString();
    return exception->className();
}

// Runs one routine; a fault becomes an Error with the line it happened on.
std::optional<Error> guardedCall(Context& ctx, const Routine& r, const std::string& unit) {
    try {
        invokeRoutine(ctx, r, {});
        return std::nullopt;
    } catch (const ScriptRaise& raised) {
        return Error{messageOf(raised.exception.get()), unit, ctx.line};
    } catch (const ScriptFault& fault) {
        return Error{fault.what(), unit, ctx.line};
    } catch (const std::bad_alloc&) {
        return Error{"Out of memory", unit, ctx.line};
    } catch (const std::exception& e) {
        return Error{e.what(), unit, ctx.line};
    }
}

} // namespace

std::optional<Error> Engine::run(std::string_view procedure) {
    if (!program_) return Error{"No unit compiled", {}, 0};
    const std::string& unit = program_->unitName;
    auto it = program_->byName.find(lowerCase(procedure));
    if (it == program_->byName.end() || !it->second->params.empty())
        return Error{"Procedure '" + std::string(procedure) + "' not found", unit, 0};

    std::vector<Value> globals = program_->globalInit;
    Context ctx;
    ctx.globals = globals.data();
    ctx.stackBase = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));

    if (program_->initialization)
        if (auto error = guardedCall(ctx, *program_->initialization, unit)) return error;
    std::optional<Error> error = guardedCall(ctx, *it->second, unit);
    if (program_->finalization) {
        auto finalError = guardedCall(ctx, *program_->finalization, unit);
        if (!error) error = std::move(finalError);
    }
    return error;
}

} // namespace tv::script
