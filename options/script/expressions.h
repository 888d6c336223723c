// Expression nodes of the syntax tree: constants, variables resolved to slots (also in the
// frames of enclosing routines), operators, indexing, record fields, set constructors, type
// casts, calls of script and host routines.
#pragma once

#include "options/script/operators.h"
#include "options/script/runtime.h"

namespace tv::script {

// Height of an expression above its children.
int depthOf(std::initializer_list<const Expr*> children);

class ConstExpr : public Expr {
public:
    // Without a type, the built-in type of the value's kind.
    ConstExpr(int line, Value v, const DeclaredType* type = nullptr)
        : Expr(line), value_(std::move(v)), type_(type ? type : typeOfConstant(value_)) {}
    Value eval(Context&) const override { return value_; }
    const Value* constant() const override { return &value_; }
    const DeclaredType* type() const override { return type_; }

private:
    Value value_;
    const DeclaredType* type_;
};

// A local, global or var-parameter variable of a declared type; Outer and OuterRef live in
// the frame of an enclosing routine, hops frames up.
class VariableExpr : public Expr {
public:
    enum class Where : uint8_t { Local, Global, Ref, Outer, OuterRef };
    VariableExpr(int line, Where where, int index, const DeclaredType& type, int hops = 0)
        : Expr(line), where_(where), index_(index), hops_(hops), type_(type) {}
    Value eval(Context& ctx) const override { return *address(ctx); }
    bool assignable() const override { return true; }
    void assign(Context& ctx, Value v) const override {
        *address(ctx) = convertTo(type_, std::move(v));
    }
    Value* address(Context& ctx, ArrayPin* = nullptr) const override {
        switch (where_) {
        case Where::Local:
            return &ctx.frame.slots[index_];
        case Where::Global:
            return &ctx.globals[index_];
        case Where::Ref:
            return ctx.frame.refs[index_];
        default:
            break;
        }
        const Frame* f = ctx.frame.outer;
        for (int i = 1; i < hops_; ++i)
            f = f->outer;
        return where_ == Where::Outer ? &f->slots[index_] : f->refs[index_];
    }
    const DeclaredType* type() const override { return &type_; }
    bool sameVariable(const VariableExpr& o) const {
        return where_ == o.where_ && index_ == o.index_ && hops_ == o.hops_;
    }

private:
    Where where_;
    int index_;
    int hops_;
    const DeclaredType& type_;
};

// a[i] on a variant array (0-based) or s[i] on a string (1-based, one character).
class IndexExpr : public Expr {
public:
    IndexExpr(int line, ExprPtr base, ExprPtr index);
    Value eval(Context& ctx) const override;
    bool assignable() const override { return base_->assignable(); }
    void assign(Context& ctx, Value v) const override;
    Value* address(Context& ctx, ArrayPin* keep = nullptr) const override;
    const DeclaredType* type() const override;

private:
    ExprPtr base_, index_;
};

// a[i] on a static, dynamic or open array of a declared element type; out of the bounds is a
// range error.
class ElementExpr : public Expr {
public:
    ElementExpr(int line, ExprPtr base, ExprPtr index, const DeclaredType& arrayType);
    Value eval(Context& ctx) const override;
    bool assignable() const override { return base_->assignable(); }
    void assign(Context& ctx, Value v) const override;
    Value* address(Context& ctx, ArrayPin* keep = nullptr) const override;
    const DeclaredType* type() const override { return &element_; }

private:
    size_t position(int64_t index, size_t size) const;
    ExprPtr base_, index_;
    int64_t low_;
    const DeclaredType& element_;
};

// r.field of a script record, or obj.Field of a script object (nil is a fault).
class FieldExpr : public Expr {
public:
    FieldExpr(int line, ExprPtr base, int field, const DeclaredType& fieldType,
              bool ofObject = false);
    Value eval(Context& ctx) const override;
    bool assignable() const override { return ofObject_ || base_->assignable(); }
    void assign(Context& ctx, Value v) const override;
    Value* address(Context& ctx, ArrayPin* keep = nullptr) const override;
    const DeclaredType* type() const override { return &type_; }

private:
    ExprPtr base_;
    size_t field_;
    const DeclaredType& type_;
    bool ofObject_;
};

// An object's property (E.Message, list.Count), or with an index its indexed property
// (list.Values['key']), read or written; or a method called without arguments (list.Sort).
class MemberExpr : public Expr {
public:
    MemberExpr(int line, ExprPtr base, std::string name, ExprPtr index = nullptr);
    Value eval(Context& ctx) const override;
    bool assignable() const override { return true; }
    void assign(Context& ctx, Value v) const override;

private:
    ExprPtr base_;
    std::string name_;
    ExprPtr index_;
};

// An object's method called with arguments: list.Add('x').
class MethodCallExpr : public Expr {
public:
    MethodCallExpr(int line, ExprPtr base, std::string name, std::vector<ExprPtr> args);
    Value eval(Context& ctx) const override;

private:
    ExprPtr base_;
    std::string name_;
    std::vector<ExprPtr> args_;
};

// A new object of a class the run-time library offers (TStringList.Create).
class NewObjectExpr : public Expr {
public:
    NewObjectExpr(int line, std::shared_ptr<Object> (*make)()) : Expr(line), make_(make) {}
    Value eval(Context&) const override { return Value(make_()); }

private:
    std::shared_ptr<Object> (*make_)();
};

class BinaryExpr : public Expr {
public:
    BinaryExpr(int line, BinaryOp op, ExprPtr a, ExprPtr b);
    Value eval(Context& ctx) const override;
    BinaryOp op() const { return op_; }
    const Expr& left() const { return *a_; }
    // The operands, taken out when the compiler rebuilds the operation.
    ExprPtr takeLeft() { return std::move(a_); }
    ExprPtr takeRight() { return std::move(b_); }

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

// [a, b, ...] as a variant array (an open array, or a set when a set is wanted).
class ArrayExpr : public Expr {
public:
    ArrayExpr(int line, std::vector<ExprPtr> items);
    Value eval(Context& ctx) const override;

private:
    std::vector<ExprPtr> items_;
};

// [a, b..c] with a range: a set.
class SetExpr : public Expr {
public:
    struct Item {
        ExprPtr low, high; // high null for a single member
    };
    SetExpr(int line, std::vector<Item> items);
    Value eval(Context& ctx) const override;

private:
    std::vector<Item> items_;
};

// TypeName(x): the value converted to an ordinal, real or string type (TColor(1), Char(65),
// Integer('A'), Int64(n)).
class CastExpr : public Expr {
public:
    CastExpr(int line, const DeclaredType& type, ExprPtr value);
    Value eval(Context& ctx) const override;
    const DeclaredType* type() const override { return &type_; }

private:
    const DeclaredType& type_;
    ExprPtr value_;
};

// Low(a) and High(a) of a dynamic or open array, a string or a variant array, found at run
// time.
class BoundExpr : public Expr {
public:
    BoundExpr(int line, ExprPtr base, bool high);
    Value eval(Context& ctx) const override;

private:
    ExprPtr base_;
    bool high_;
};

// SetLength(a, n [, m ...]) on a dynamic array (each dimension in turn) or a string.
class SetLengthExpr : public Expr {
public:
    SetLengthExpr(int line, ExprPtr target, std::vector<ExprPtr> lengths);
    Value eval(Context& ctx) const override;

private:
    ExprPtr target_;
    std::vector<ExprPtr> lengths_;
};

// Assert(condition [, message]): a false condition raises EAssertionFailed with the message
// and where the assertion stands ("text (unit.pas, line 12)").
class AssertExpr : public Expr {
public:
    AssertExpr(int line, ExprPtr condition, ExprPtr message, std::string unit);
    Value eval(Context& ctx) const override;

private:
    ExprPtr condition_, message_;
    std::string unit_;
};

struct HostTable;

// Call of a routine of the unit; the routine is bound once the whole unit is read. A name the
// unit does not declare is left to the host's unknown-identifier handler (hosts set). A nested
// routine gets the frame of its enclosing routine, found hops frames up from the caller's.
// A method's call has the object it is called on (self), and takes a virtual method from the
// object's class; a constructor's call on a class makes the object it returns.
class CallExpr : public Expr {
public:
    CallExpr(int line, std::string name, Routine* routine, std::vector<ExprPtr> args, int hops = 0);
    // Set once the call is bound: some var parameter gets an array element or record field.
    Value eval(Context& ctx) const override;
    const DeclaredType* type() const override {
        if (constructs) return constructs;
        return routine ? routine->resultType : nullptr;
    }
    const std::string& name() const { return name_; }
    Routine* routine = nullptr;
    const HostTable* hosts = nullptr;
    std::vector<ExprPtr> args;
    bool valueUsed = false;
    bool elementArguments = false;
    ExprPtr self;                             // the object a method is called on
    int virtualSlot = -1;                     // a virtual method's slot in the object's class
    const DeclaredType* constructs = nullptr; // the class a constructor's call makes

private:
    Value invokeMethod(Context& ctx) const;
    std::string name_;
    int hops_;
};

class HostCallExpr : public Expr {
public:
    HostCallExpr(int line, const HostRoutine* host, std::vector<ExprPtr> args);
    Value eval(Context& ctx) const override;

private:
    const HostRoutine* host_;
    std::vector<ExprPtr> args_;
};

// EConvertError.Create(text), Exception.CreateFmt(format, [args]).
class NewExceptionExpr : public Expr {
public:
    NewExceptionExpr(int line, ExceptionClass cls, ExprPtr message, ExprPtr formatArgs);
    Value eval(Context& ctx) const override;

private:
    ExceptionClass class_;
    ExprPtr message_, formatArgs_;
};

// Runs a routine of the unit: a new frame, typed locals, var parameters bound to the caller's
// variables, outer the frame of the enclosing routine of a nested one; recursion beyond the
// run's stack budget is an EStackOverflow. Arguments are evaluated in the caller's frame.
// With elementArguments, the arrays that var parameters point into are kept alive for the
// call.
// A method gets the object it runs for in self.
Value invokeRoutine(Context& ctx, const Routine& routine, std::span<const ExprPtr> args,
                    const Frame* outer = nullptr, bool elementArguments = false,
                    const Value* self = nullptr);

} // namespace tv::script
