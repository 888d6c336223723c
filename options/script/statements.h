// Statement nodes of the syntax tree. Each sets the context's current line, so a fault reports
// the line of the statement that caused it. Statements inside others run through Stmt::run, so
// the host hears of each; the statement lists of repeat, try and else parts are no statements
// of their own.
#pragma once

#include "options/script/expressions.h"

namespace tv::script {

class AssignStmt : public Stmt {
public:
    AssignStmt(int line, ExprPtr target, ExprPtr value)
        : Stmt(line), target_(std::move(target)), value_(std::move(value)) {}
    Flow exec(Context& ctx) const override {
        ctx.line = line_;
        target_->assign(ctx, value_->eval(ctx));
        return Flow::Normal;
    }

private:
    ExprPtr target_, value_;
};

// s := s + a + b on a string variable: the parts are appended in place, so a string grows in
// amortised linear time instead of being copied for every append.
class AppendStmt : public Stmt {
public:
    AppendStmt(int line, std::unique_ptr<VariableExpr> target, std::vector<ExprPtr> parts)
        : Stmt(line), target_(std::move(target)), parts_(std::move(parts)) {}
    Flow exec(Context& ctx) const override;

private:
    std::unique_ptr<VariableExpr> target_;
    std::vector<ExprPtr> parts_;
};

// A call whose result, if any, is dropped.
class CallStmt : public Stmt {
public:
    CallStmt(int line, ExprPtr call) : Stmt(line), call_(std::move(call)) {}
    Flow exec(Context& ctx) const override {
        ctx.line = line_;
        call_->eval(ctx);
        return Flow::Normal;
    }

private:
    ExprPtr call_;
};

class BlockStmt : public Stmt {
public:
    BlockStmt(int line, std::vector<StmtPtr> body) : Stmt(line), body_(std::move(body)) {}
    Flow exec(Context& ctx) const override;

private:
    std::vector<StmtPtr> body_;
};

class IfStmt : public Stmt {
public:
    IfStmt(int line, ExprPtr cond, StmtPtr then, StmtPtr otherwise)
        : Stmt(line), cond_(std::move(cond)), then_(std::move(then)), else_(std::move(otherwise)) {}
    Flow exec(Context& ctx) const override;

private:
    ExprPtr cond_;
    StmtPtr then_, else_;
};

struct CaseLabel {
    Value low, high; // equal for a single value
    bool range = false;
};

struct CaseBranch {
    std::vector<CaseLabel> labels;
    StmtPtr body;
};

class CaseStmt : public Stmt {
public:
    CaseStmt(int line, ExprPtr selector, std::vector<CaseBranch> branches, StmtPtr otherwise)
        : Stmt(line), selector_(std::move(selector)), branches_(std::move(branches)),
          else_(std::move(otherwise)) {}
    Flow exec(Context& ctx) const override;

private:
    ExprPtr selector_;
    std::vector<CaseBranch> branches_;
    StmtPtr else_;
};

// The counter is an ordinal variable (Integer, Char, Boolean, an enumeration ...); the bounds
// are converted to its type.
class ForStmt : public Stmt {
public:
    ForStmt(int line, std::unique_ptr<VariableExpr> var, ExprPtr from, ExprPtr to, bool down,
            StmtPtr body)
        : Stmt(line), var_(std::move(var)), from_(std::move(from)), to_(std::move(to)), down_(down),
          body_(std::move(body)) {}
    Flow exec(Context& ctx) const override;

private:
    int64_t bound(Context& ctx, const Expr& e) const;
    std::unique_ptr<VariableExpr> var_;
    ExprPtr from_, to_;
    bool down_;
    StmtPtr body_;
};

// for x in a do: the elements of an array, the characters of a string or the members of a
// set (members of type), each stored into the variable in turn.
class ForInStmt : public Stmt {
public:
    ForInStmt(int line, ExprPtr var, ExprPtr collection, const DeclaredType* members, StmtPtr body)
        : Stmt(line), var_(std::move(var)), collection_(std::move(collection)), members_(members),
          body_(std::move(body)) {}
    Flow exec(Context& ctx) const override;

private:
    // Runs the body for one item; false when the loop ends.
    bool step(Context& ctx, Value item, Flow& flow) const;
    ExprPtr var_, collection_;
    const DeclaredType* members_;
    StmtPtr body_;
};

// with r do: the record (host record, object) is found once, and the body reaches its fields
// through the reference ref of the running frame; a value that is no variable is kept in slot.
class WithStmt : public Stmt {
public:
    WithStmt(int line, ExprPtr target, int ref, int slot, StmtPtr body)
        : Stmt(line), target_(std::move(target)), ref_(ref), slot_(slot), body_(std::move(body)) {}
    Flow exec(Context& ctx) const override;

private:
    ExprPtr target_;
    int ref_, slot_;
    StmtPtr body_;
};

class WhileStmt : public Stmt {
public:
    WhileStmt(int line, ExprPtr cond, StmtPtr body)
        : Stmt(line), cond_(std::move(cond)), body_(std::move(body)) {}
    Flow exec(Context& ctx) const override;

private:
    ExprPtr cond_;
    StmtPtr body_;
};

class RepeatStmt : public Stmt {
public:
    RepeatStmt(int line, StmtPtr body, ExprPtr cond)
        : Stmt(line), body_(std::move(body)), cond_(std::move(cond)) {}
    Flow exec(Context& ctx) const override;

private:
    StmtPtr body_;
    ExprPtr cond_;
};

// Break, Continue, and Exit with an optional result value.
class JumpStmt : public Stmt {
public:
    JumpStmt(int line, Flow flow, ExprPtr result = nullptr,
             const DeclaredType& resultType = variantType())
        : Stmt(line), flow_(flow), result_(std::move(result)), resultType_(resultType) {}
    Flow exec(Context& ctx) const override {
        ctx.line = line_;
        if (result_) ctx.frame.slots[0] = convertTo(resultType_, result_->eval(ctx));
        return flow_;
    }

private:
    Flow flow_;
    ExprPtr result_;
    const DeclaredType& resultType_;
};

class TryFinallyStmt : public Stmt {
public:
    TryFinallyStmt(int line, StmtPtr body, StmtPtr finally)
        : Stmt(line), body_(std::move(body)), finally_(std::move(finally)) {}
    Flow exec(Context& ctx) const override;

private:
    StmtPtr body_, finally_;
};

struct ExceptHandler {
    ExceptionClass cls = ExceptionClass::Exception; // takes this class and its descendants
    const ClassInfo* scriptClass = nullptr;         // or this script class and its descendants
    int slot = -1; // local slot of "on E: EClass", -1 without a name
    StmtPtr body;
};

class TryExceptStmt : public Stmt {
public:
    // Either handlers with an optional else part, or plain statements (in otherwise). The first
    // handler of the exception's class takes it; with none, the else part, or the exception
    // goes on.
    TryExceptStmt(int line, StmtPtr body, std::vector<ExceptHandler> handlers, StmtPtr otherwise)
        : Stmt(line), body_(std::move(body)), handlers_(std::move(handlers)),
          else_(std::move(otherwise)) {}
    Flow exec(Context& ctx) const override;

private:
    // The handler that takes the exception, nullptr when the else part or nothing does.
    const ExceptHandler* handlerFor(const Object* exception) const;
    StmtPtr body_;
    std::vector<ExceptHandler> handlers_;
    StmtPtr else_;
};

// raise <object>, or a bare raise inside an except block.
class RaiseStmt : public Stmt {
public:
    RaiseStmt(int line, ExprPtr exception) : Stmt(line), exception_(std::move(exception)) {}
    Flow exec(Context& ctx) const override;

private:
    ExprPtr exception_;
};

} // namespace tv::script
