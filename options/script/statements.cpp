/*
 * Runs the statement tree: each exec evaluates its expressions, runs its child statements and
 * returns a Flow that tells the enclosing statement how to go on. The nearest loop takes Break,
 * Exit passes through the loops, and Continue has no branch of its own: it ends the block it is in
 * and the loop goes on. Script exceptions travel as C++ exceptions instead, and the try statements
 * set the shared Context's unit back before their own parts run.
 */
#include "options/script/statements.h"

#include "options/script/class_types.h"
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
    // The first matching label wins, in stored order; a range includes both its ends, so 3..5
    // takes 3, 4 and 5.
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

Flow AppendStmt::exec(Context& ctx) const {
    ctx.line = line_;
    ValueBuffer<4> parts(parts_.size());
    // The parts come first and are appended to what the variable then holds, as Delphi
    // appends to a string (a part that assigns the variable is seen).
    bool strings = true;
    for (size_t i = 0; i < parts_.size(); ++i) {
        parts[i] = parts_[i]->eval(ctx);
        strings = strings && (parts[i].kind() == Kind::String || parts[i].isEmpty());
    }
    Value* target = target_->address(ctx);
    if (!strings || target->kind() != Kind::String) { // the operator's own rules
        Value sum = *target;
        for (size_t i = 0; i < parts_.size(); ++i)
            sum = applyBinary(BinaryOp::Add, sum, parts[i]);
        target_->assign(ctx, std::move(sum));
        return Flow::Normal;
    }
    // In s := s + s the part shares the variable's string; separating the two here keeps the part
    // unchanged while text grows, so "ab" becomes "abab".
    std::string& text = target->mutableString(); // copied once when another value shares it
    for (size_t i = 0; i < parts_.size(); ++i)
        if (!parts[i].isEmpty()) text += parts[i].rawString();
    return Flow::Normal;
}

int64_t ForStmt::bound(Context& ctx, const Expr& e) const {
    // A Variant counter has no ordinal type to convert to, so its bounds are read as integers.
    const DeclaredType& t = *var_->type();
    if (t.storage == ValueType::Variant) return e.eval(ctx).toInteger();
    return ordinalOf(convertTo(t, e.eval(ctx)));
}

Flow ForStmt::exec(Context& ctx) const {
    ctx.line = line_;
    // Bounds are evaluated once, before the first pass.
    int64_t from = bound(ctx, *from_);
    int64_t to = bound(ctx, *to_);
    // The loop counts in its own 64-bit i and writes the variable anew on each pass, so an
    // assignment to it in the body does not change the number of passes. For 3 downto 1 it holds
    // 3, 2 and 1; when no pass is due it is left unwritten.
    Value* var = var_->address(ctx);
    const DeclaredType& t = *var_->type();
    bool integer = t.storage == ValueType::Integer || t.storage == ValueType::Variant;
    if (down_ ? from < to : from > to) return Flow::Normal;
    // The counter stops at the bound itself, so a bound at the type's end cannot overflow it.
    for (int64_t i = from;; i += down_ ? -1 : 1) {
        *var = integer ? Value(static_cast<int32_t>(i)) : ordinalValue(t, i);
        if (body_) {
            Flow f = body_->run(ctx);
            if (f == Flow::Break) break;
            if (f == Flow::Exit) return f;
        }
        if (i == to) break;
    }
    return Flow::Normal;
}

// Break ends the loop here and is cleared to Normal, while Exit also ends it but stays in flow for
// exec to pass on.
bool ForInStmt::step(Context& ctx, Value item, Flow& flow) const {
    var_->assign(ctx, std::move(item));
    if (!body_) return true;
    flow = body_->run(ctx);
    if (flow == Flow::Break) {
        flow = Flow::Normal;
        return false;
    }
    return flow != Flow::Exit;
}

Flow ForInStmt::exec(Context& ctx) const {
    ctx.line = line_;
    // Held in a local, so the items stay alive even if the body assigns something else to the
    // script's own variable.
    Value collection = collection_->eval(ctx);
    Flow flow = Flow::Normal;
    switch (collection.kind()) {
    case Kind::Array:
        for (const Value& item : collection.rawArray())
            if (!step(ctx, item, flow)) break;
        break;
    case Kind::String:
        for (char c : collection.rawString())
            if (!step(ctx, Value::character(static_cast<unsigned char>(c)), flow)) break;
        break;
    case Kind::Set: {
        const SetBits& bits = collection.rawSet();
        for (size_t n = 0; n < bits.size(); ++n)
            if (bits.test(n) &&
                !step(ctx, ordinalValue(members_ ? *members_ : integerType(), int64_t(n)), flow))
                break;
        break;
    }
    case Kind::Empty:
        break;
    default:
        throw ScriptFault("Type mismatch", ExceptionClass::EVariantError);
    }
    // A Continue from the last item is still in flow here and must not reach an enclosing loop, so
    // everything but Exit becomes Normal.
    return flow == Flow::Exit ? Flow::Exit : Flow::Normal;
}

Flow WithStmt::exec(Context& ctx) const {
    ctx.line = line_;
    // Declared outside the branch so that it lasts until the body has run, because the body works
    // through the address taken with it.
    ArrayPin pin;
    Value* target;
    if (slot_ < 0) {
        target = target_->address(ctx, &pin);
    } else {
        ctx.frame.slots[slot_] = target_->eval(ctx);
        target = &ctx.frame.slots[slot_];
    }
    ctx.frame.refs[ref_] = target;
    return body_ ? body_->run(ctx) : Flow::Normal;
}

Flow WhileStmt::exec(Context& ctx) const {
    while (true) {
        // Set again before each test, because the body has moved the line on.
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
        // Continue arrives here too, so the until condition still decides about another pass.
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
    // A Break or Exit in the finally part overrides the way the body ended.
    return g != Flow::Normal ? g : f;
}

const ExceptHandler* TryExceptStmt::handlerFor(const Object* exception) const {
    // Other objects raised are taken as plain exceptions.
    bool classed = dynamic_cast<const ExceptionObject*>(exception) ||
                   dynamic_cast<const ScriptObject*>(exception);
    // The first match wins, so a handler for an ancestor class placed first also takes its
    // descendants. An object that is neither an ExceptionObject nor a ScriptObject fits only a
    // handler for plain Exception.
    for (const ExceptHandler& h : handlers_) {
        bool takes = classed ? objectIs(*exception, h.scriptClass, h.cls)
                             : !h.scriptClass && h.cls == ExceptionClass::Exception;
        if (takes) return &h;
    }
    return nullptr;
}

Flow TryExceptStmt::exec(Context& ctx) const {
    ctx.line = line_;
    const std::string* unit = ctx.unit;
    std::shared_ptr<Object> caught;
    const ExceptHandler* handler = nullptr;
    // Without a handler of its class and without an else part, the exception goes on from
    // where it happened.
    try {
        return body_->exec(ctx);
    } catch (const ScriptRaise& r) {
        caught = r.exception;
        handler = handlerFor(caught.get());
        if (!handler && !else_) throw;
    } catch (const ScriptFault& f) {
        // A fault gets an exception object here, so the handlers and a bare raise can treat it
        // like an object the script raised itself.
        caught = std::make_shared<ExceptionObject>(f.what(), f.exceptionClass());
        handler = handlerFor(caught.get());
        if (!handler && !else_) throw;
    }
    // From here on the catch block has ended: whatever the handler raises leaves this statement
    // and is not offered to its handlers again.
    ctx.unit = unit;
    struct Handling {
        Context& ctx;
        // The destructor pops the entry on every way out, a raise in the handler included, so the
        // last entry belongs to the innermost except part still running.
        ~Handling() { ctx.handling.pop_back(); }
    } handling{ctx};
    ctx.handling.push_back(caught);
    if (handler) {
        if (handler->slot >= 0) ctx.frame.slots[handler->slot] = Value(caught);
        return handler->body ? handler->body->run(ctx) : Flow::Normal;
    }
    return else_->exec(ctx);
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
