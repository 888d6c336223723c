// Expression nodes of the syntax tree: constants, variables resolved to slots, operators,
// indexing, calls of script and host routines.
#pragma once

#include "options/script/operators.h"
#include "options/script/runtime.h"

namespace tv::script {

class ConstExpr : public Expr {
public:
    ConstExpr(int line, Value v) : Expr(line), value_(std::move(v)) {}
    Value eval(Context&) const override { return value_; }
    const Value* constant() const override { return &value_; }

private:
    Value value_;
};

// A local, global or var-parameter variable of a declared type.
class VariableExpr : public Expr {
public:
    enum class Where : uint8_t { Local, Global, Ref };
    VariableExpr(int line, Where where, int index, ValueType type,
                 const RecordType* record = nullptr)
        : Expr(line), where_(where), index_(index), type_(type), record_(record) {}
    Value eval(Context& ctx) const override { return *address(ctx); }
    bool assignable() const override { return true; }
    void assign(Context& ctx, Value v) const override {
        *address(ctx) = convertTo(type_, std::move(v));
    }
    Value* address(Context& ctx) const override {
        switch (where_) {
        case Where::Local:
            return &ctx.frame.slots[index_];
        case Where::Global:
            return &ctx.globals[index_];
        default:
            return ctx.frame.refs[index_];
        }
    }
    ValueType declaredType() const override { return type_; }
    const RecordType* record() const { return record_; }

private:
    Where where_;
    int index_;
    ValueType type_;
    const RecordType* record_;
};

// a[i] on a variant array (0-based) or s[i] on a string (1-based, one character).
class IndexExpr : public Expr {
public:
    IndexExpr(int line, ExprPtr base, ExprPtr index);
    Value eval(Context& ctx) const override;
    bool assignable() const override { return base_->assignable(); }
    void assign(Context& ctx, Value v) const override;

private:
    // The stored value this element lives in, unshared for writing.
    Value* container(Context& ctx) const;
    ExprPtr base_, index_;
    bool nested_ = false; // base is itself an IndexExpr
};

// Object property read: E.Message.
class MemberExpr : public Expr {
public:
    MemberExpr(int line, ExprPtr base, std::string name);
    Value eval(Context& ctx) const override;

private:
    ExprPtr base_;
    std::string name_;
};

class BinaryExpr : public Expr {
public:
    BinaryExpr(int line, BinaryOp op, ExprPtr a, ExprPtr b);
    Value eval(Context& ctx) const override;

private:
    BinaryOp op_;
    ExprPtr a_, b_;
};

class UnaryExpr : public Expr {
public:
    UnaryExpr(int line, UnaryOp op, ExprPtr a);
    Value eval(Context& ctx) const override { return applyUnary(op_, a_->eval(ctx)); }

private:
    UnaryOp op_;
    ExprPtr a_;
};

// [a, b, ...] as a variant array.
class ArrayExpr : public Expr {
public:
    ArrayExpr(int line, std::vector<ExprPtr> items);
    Value eval(Context& ctx) const override;

private:
    std::vector<ExprPtr> items_;
};

struct HostTable;

// Call of a routine of the unit; the routine is bound once the whole unit is read. A name the
// unit does not declare is left to the host's unknown-identifier handler (hosts set).
class CallExpr : public Expr {
public:
    CallExpr(int line, std::string name, Routine* routine, std::vector<ExprPtr> args);
    Value eval(Context& ctx) const override;
    const std::string& name() const { return name_; }
    Routine* routine = nullptr;
    const HostTable* hosts = nullptr;
    std::vector<ExprPtr> args;
    bool valueUsed = false;

private:
    std::string name_;
};

class HostCallExpr : public Expr {
public:
    HostCallExpr(int line, const HostRoutine* host, std::vector<ExprPtr> args);
    Value eval(Context& ctx) const override;

private:
    const HostRoutine* host_;
    std::vector<ExprPtr> args_;
};

// Exception.Create(text)
class NewExceptionExpr : public Expr {
public:
    NewExceptionExpr(int line, ExprPtr message);
    Value eval(Context& ctx) const override;

private:
    ExprPtr message_;
};

// Runs a routine of the unit: a new frame, typed locals, var parameters bound to the caller's
// variables; guarded by the call depth and a stack budget.
// Arguments are evaluated in the caller's frame.
Value invokeRoutine(Context& ctx, const Routine& routine, std::span<const ExprPtr> args);

constexpr int kMaxCallDepth = 1000;

} // namespace tv::script
