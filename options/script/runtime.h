// What a compiled unit runs on: declared types, the run context with its frames, routines and
// the base classes of the syntax tree. Internal to the interpreter.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "options/script/declared_types.h"

namespace tv::script {

// The script's exception object ("Exception.Create", and every run-time fault caught by
// "try..except").
class ExceptionObject : public Object {
public:
    explicit ExceptionObject(std::string message, ExceptionClass cls = ExceptionClass::Exception)
        : message_(std::move(message)), class_(cls) {}
    std::string className() const override { return exceptionClassName(class_); }
    std::optional<Value> property(std::string_view name) const override;
    const std::string& message() const { return message_; }
    ExceptionClass exceptionClass() const { return class_; }

private:
    std::string message_;
    ExceptionClass class_;
};

// Room for the values of a handful of arguments without allocating; more go to the heap.
template <size_t N> class ValueBuffer {
public:
    explicit ValueBuffer(size_t count) {
        if (count > N) {
            big_.resize(count);
            data_ = big_.data();
        }
    }
    ValueBuffer(const ValueBuffer&) = delete;
    ValueBuffer& operator=(const ValueBuffer&) = delete;
    Value& operator[](size_t i) { return data_[i]; }
    Value* data() { return data_; }

private:
    Value small_[N];
    std::vector<Value> big_;
    Value* data_ = small_;
};

// Thrown by "raise"; run-time faults travel as ScriptFault.
struct ScriptRaise {
    std::shared_ptr<Object> exception;
};

// A host routine's answer: a value, or an error that stops the run.
struct HostResult {
    HostResult(Value v = {}) : value(std::move(v)) {}
    static HostResult fail(std::string message) {
        HostResult r;
        r.error = std::move(message);
        r.failed = true;
        return r;
    }
    Value value;
    std::string error;
    bool failed = false;
};
using HostFunction = std::function<HostResult(std::span<const Value> args)>;
// A routine with var parameters: the arguments flagged in refArgs are written back.
using MutatingFunction = std::function<HostResult(std::span<Value> args)>;

struct HostRoutine {
    std::string name;
    int minArgs = 0;
    int maxArgs = 0; // -1: any number
    HostFunction function;
    uint32_t refArgs = 0; // bit i: argument i is a var parameter (then mutating is called)
    MutatingFunction mutating;
};

// Runs a host callback; whatever it throws becomes a ScriptFault with its message, so no
// exception of the host escapes the interpreter.
template <class F> decltype(auto) callHost(F&& f) {
    try {
        return f();
    } catch (const ScriptFault&) {
        throw;
    } catch (const std::exception& e) {
        throw ScriptFault(e.what());
    } catch (...) {
        throw ScriptFault("Unknown error in a host routine");
    }
}

struct RecordType;
using StatementHandler = std::function<void(const std::string& unit, int line)>;

struct Frame {
    Value* slots = nullptr;       // Result, value parameters, locals
    Value** refs = nullptr;       // var parameters
    const Frame* outer = nullptr; // frame of the routine this one is nested in
};

struct Context {
    Value* globals = nullptr;
    Frame frame;
    const Frame* current = nullptr; // where the running routine's frame lives (for nested calls)
    int line = 0;
    const std::string* unit = nullptr;             // unit of the running routine
    const StatementHandler* onStatement = nullptr; // null when no host wants statement events
    uintptr_t stackBase = 0;                       // the run's first frame
    uintptr_t stackBudget = 0; // room below it for script calls; beyond is a stack overflow
    std::vector<std::shared_ptr<Object>> handling; // exceptions of the running except blocks
    Value heldObject; // the object whose field an address points into, while it is used
};

enum class Flow : uint8_t { Normal, Break, Continue, Exit };

// Calls the host's statement handler for a statement of the running unit.
void notifyStatement(Context& ctx, int line);

class Expr {
public:
    explicit Expr(int line) : line_(line) {}
    virtual ~Expr() = default;
    virtual Value eval(Context& ctx) const = 0;
    // Variables and indexed elements can be stored to.
    virtual bool assignable() const { return false; }
    virtual void assign(Context&, Value) const {}
    // Variables, fields and array elements can be passed as var parameters. An element's
    // address stays valid while keep (when given) holds the array it lives in.
    virtual Value* address(Context&, ArrayPin* keep = nullptr) const {
        (void)keep;
        return nullptr;
    }
    // The static type, nullptr when only the run shows it (variants, late-bound calls).
    virtual const DeclaredType* type() const { return nullptr; }
    virtual const Value* constant() const { return nullptr; }
    int line() const { return line_; }
    int depth = 1; // height of the tree below, bounded so evaluation cannot exhaust the stack

private:
    int line_;
};
using ExprPtr = std::unique_ptr<Expr>;

class Stmt {
public:
    explicit Stmt(int line) : line_(line) {}
    virtual ~Stmt() = default;
    virtual Flow exec(Context& ctx) const = 0;
    // Executes the statement and then tells the host, when it asked to hear of every statement.
    Flow run(Context& ctx) const {
        Flow f = exec(ctx);
        if (ctx.onStatement) [[unlikely]]
            notifyStatement(ctx, line_);
        return f;
    }
    int line() const { return line_; }

protected:
    int line_;
};
using StmtPtr = std::unique_ptr<Stmt>;

struct Param {
    std::string name;
    const DeclaredType* type = &variantType(); // a host record parameter shares the caller's
    bool byRef = false;
    int index = 0;                     // slot, or ref index for var parameters
    std::optional<Value> defaultValue; // what a call that leaves the parameter out passes
};

struct Routine {
    std::string name;
    int line = 0;
    bool isFunction = false;
    int level = 1; // 1 for the unit's routines, one more for each routine it is nested in
    const DeclaredType* resultType = &variantType();
    std::vector<Param> params;
    std::vector<const DeclaredType*> slotTypes{&variantType()}; // slot 0 is Result
    int refCount = 0;
    std::vector<std::pair<int, const RecordType*>> records; // local record variables by slot
    const std::string* unit = nullptr;                      // the unit the routine belongs to
    Routine* nextOverload = nullptr; // the next routine of the same name (overload directive)
    int selfSlot = -1;               // a method's slot of Self
    StmtPtr body;                    // null until the implementation is read
};

} // namespace tv::script
