#include "options/script/statements.h"

#include "options/script/operators.h"

namespace tv::script {

Flow BlockStmt::exec(Context& ctx) const {
    for (const auto& s : body_) {
        Flow f = s->run(ctx);
        if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
}

Flow IfStmt::exec(Context& ctx) const {
    ctx.line = line_;
    if (cond_->eval(ctx).toBoolean()) return then_ ? then_->run(ctx) : Flow::Normal;
    return else_ ? else_->run(ctx) : Flow::Normal;
}

Flow CaseStmt::exec(Context& ctx) const {
    ctx.line = line_;
    Value v = selector_->eval(ctx);
    for (const auto& branch : branches_) {
        for (const auto& label : branch.labels) {
            bool match = label.range ? applyBinary(BinaryOp::Ge, v, label.low).rawBoolean() &&
                                           applyBinary(BinaryOp::Le, v, label.high).rawBoolean()
                                     : applyBinary(BinaryOp::Eq, v, label.low).rawBoolean();
            if (match) return branch.body ? branch.body->run(ctx) : Flow::Normal;
        }
    }
    return else_ ? else_->exec(ctx) : Flow::Normal;
}

Flow ForStmt::exec(Context& ctx) const {
    ctx.line = line_;
    // Bounds are evaluated once, before the first pass.
    int64_t from = from_->eval(ctx).toInteger();
    int64_t to = to_->eval(ctx).toInteger();
    Value* var = var_->address(ctx);
    int64_t step = down_ ? -1 : 1;
    for (int64_t i = from; down_ ? i >= to : i <= to; i += step) {
        *var = Value(static_cast<int32_t>(i));
        if (!body_) continue;
        Flow f = body_->run(ctx);
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
    }
    return Flow::Normal;
}

Flow WhileStmt::exec(Context& ctx) const {
    while (true) {
        ctx.line = line_;
        if (!cond_->eval(ctx).toBoolean()) break;
        if (!body_) continue;
        Flow f = body_->run(ctx);
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
    }
    return Flow::Normal;
}

Flow RepeatStmt::exec(Context& ctx) const {
    while (true) {
        Flow f = body_->exec(ctx);
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
        ctx.line = cond_->line();
        if (cond_->eval(ctx).toBoolean()) break;
    }
    return Flow::Normal;
}

Flow TryFinallyStmt::exec(Context& ctx) const {
    ctx.line = line_;
    const std::string* unit = ctx.unit;
    Flow f;
    try {
        f = body_->exec(ctx);
    } catch (...) {
        // The finally part runs, then the fault goes on with the unit and line where it
        // happened.
        int line = ctx.line;
        const std::string* faultUnit = ctx.unit;
        ctx.unit = unit;
        finally_->exec(ctx);
        ctx.line = line;
        ctx.unit = faultUnit;
        throw;
    }
    Flow g = finally_->exec(ctx);
    return g != Flow::Normal ? g : f;
}

Flow TryExceptStmt::exec(Context& ctx) const {
    ctx.line = line_;
    const std::string* unit = ctx.unit;
    std::shared_ptr<Object> caught;
    try {
        return body_->exec(ctx);
    } catch (const ScriptRaise& r) {
        caught = r.exception;
    } catch (const ScriptFault& f) {
        caught = std::make_shared<ExceptionObject>(f.what());
    }
    ctx.unit = unit;
    struct Handling {
        Context& ctx;
        ~Handling() { ctx.handling.pop_back(); }
    } handling{ctx};
    ctx.handling.push_back(caught);
    // Every exception is an Exception, so the first handler takes it.
    if (!handlers_.empty()) {
        const ExceptHandler& h = handlers_.front();
        if (h.slot >= 0) ctx.frame.slots[h.slot] = Value(caught);
        return h.body ? h.body->run(ctx) : Flow::Normal;
    }
    return else_ ? else_->exec(ctx) : Flow::Normal;
}

Flow RaiseStmt::exec(Context& ctx) const {
    ctx.line = line_;
    if (!exception_) {
        if (ctx.handling.empty())
            throw ScriptFault("Re-raising an exception is only allowed in an except block");
        throw ScriptRaise{ctx.handling.back()};
    }
    Value v = exception_->eval(ctx);
    if (v.kind() != Kind::Object || !v.rawObject()) throw ScriptFault("Type mismatch");
    throw ScriptRaise{v.sharedObject()};
}

} // namespace tv::script
