#include "options/script/expressions.h"

#include <algorithm>

#include "options/script/host_adapter.h"
#include "options/script/record_types.h"

namespace tv::script {

namespace {

// Room left for the host below a run's first frame; deeper script recursion is an error.
constexpr uintptr_t kStackBudget = 4u << 20;

int depthOf(std::initializer_list<const Expr*> children) {
    int d = 0;
    for (const Expr* c : children)
        d = std::max(d, c->depth);
    return d + 1;
}

int depthOf(const std::vector<ExprPtr>& children) {
    int d = 0;
    for (const auto& c : children)
        d = std::max(d, c->depth);
    return d + 1;
}

[[noreturn]] void outOfRange() {
    throw ScriptFault("Index out of range");
}
[[noreturn]] void notAnArray() {
    throw ScriptFault("Variant is not an array");
}

} // namespace

IndexExpr::IndexExpr(int line, ExprPtr base, ExprPtr index)
    : Expr(line), base_(std::move(base)), index_(std::move(index)) {
    depth = depthOf({base_.get(), index_.get()});
    nested_ = dynamic_cast<IndexExpr*>(base_.get()) != nullptr;
}

Value IndexExpr::eval(Context& ctx) const {
    Value base = base_->eval(ctx);
    int32_t i = index_->eval(ctx).toInteger();
    if (base.kind() == Kind::Array) {
        const Array& items = base.rawArray();
        if (i < 0 || static_cast<size_t>(i) >= items.size()) outOfRange();
        return items[static_cast<size_t>(i)];
    }
    if (base.kind() == Kind::String) {
        const std::string& s = base.rawString();
        if (i < 1 || static_cast<size_t>(i) > s.size()) outOfRange();
        return Value(std::string(1, s[static_cast<size_t>(i) - 1]));
    }
    notAnArray();
}

Value* IndexExpr::container(Context& ctx) const {
    if (!nested_) return base_->address(ctx);
    const auto* outer = static_cast<const IndexExpr*>(base_.get());
    Value* c = outer->container(ctx);
    int32_t i = outer->index_->eval(ctx).toInteger();
    if (c->kind() != Kind::Array) notAnArray();
    Array& items = c->mutableArray();
    if (i < 0 || static_cast<size_t>(i) >= items.size()) outOfRange();
    return &items[static_cast<size_t>(i)];
}

void IndexExpr::assign(Context& ctx, Value v) const {
    Value* c = container(ctx);
    int32_t i = index_->eval(ctx).toInteger();
    if (c->kind() == Kind::Array) {
        Array& items = c->mutableArray();
        if (i < 0 || static_cast<size_t>(i) >= items.size()) outOfRange();
        items[static_cast<size_t>(i)] = std::move(v);
        return;
    }
    if (c->kind() == Kind::String) {
        if (i < 1 || static_cast<size_t>(i) > c->rawString().size()) outOfRange();
        std::string ch = v.toString();
        if (ch.size() != 1) throw ScriptFault("Type mismatch");
        c->mutableString()[static_cast<size_t>(i) - 1] = ch[0];
        return;
    }
    notAnArray();
}

MemberExpr::MemberExpr(int line, ExprPtr base, std::string name)
    : Expr(line), base_(std::move(base)), name_(std::move(name)) {
    depth = depthOf({base_.get()});
}

Value MemberExpr::eval(Context& ctx) const {
    Value base = base_->eval(ctx);
    if (base.kind() != Kind::Object) throw ScriptFault("Type mismatch");
    if (!base.rawObject()) throw ScriptFault("Object is nil");
    if (auto v = base.rawObject()->property(name_)) return *v;
    throw ScriptFault("Unknown property '" + name_ + "'");
}

BinaryExpr::BinaryExpr(int line, BinaryOp op, ExprPtr a, ExprPtr b)
    : Expr(line), op_(op), a_(std::move(a)), b_(std::move(b)) {
    depth = depthOf({a_.get(), b_.get()});
}

Value BinaryExpr::eval(Context& ctx) const {
    Value a = a_->eval(ctx);
    if (op_ == BinaryOp::And || op_ == BinaryOp::Or) {
        // Booleans short-circuit; integers combine bit by bit.
        if (a.kind() == Kind::Boolean) {
            if (op_ == BinaryOp::And && !a.rawBoolean()) return false;
            if (op_ == BinaryOp::Or && a.rawBoolean()) return true;
        }
        Value b = b_->eval(ctx);
        return applyBinary(op_, a, b);
    }
    Value b = b_->eval(ctx);
    if (a.kind() == Kind::Integer && b.kind() == Kind::Integer) {
        int32_t x = a.rawInteger(), y = b.rawInteger();
        switch (op_) {
        case BinaryOp::Add:
            return wrapAdd(x, y);
        case BinaryOp::Sub:
            return wrapSub(x, y);
        case BinaryOp::Mul:
            return wrapMul(x, y);
        case BinaryOp::Div:
            if (y != 0) return wrapDiv(x, y);
            break;
        case BinaryOp::Mod:
            if (y != 0) return wrapMod(x, y);
            break;
        case BinaryOp::Eq:
            return x == y;
        case BinaryOp::Ne:
            return x != y;
        case BinaryOp::Lt:
            return x < y;
        case BinaryOp::Le:
            return x <= y;
        case BinaryOp::Gt:
            return x > y;
        case BinaryOp::Ge:
            return x >= y;
        default:
            break;
        }
    }
    return applyBinary(op_, a, b);
}

UnaryExpr::UnaryExpr(int line, UnaryOp op, ExprPtr a) : Expr(line), op_(op), a_(std::move(a)) {
    depth = depthOf({a_.get()});
}

ArrayExpr::ArrayExpr(int line, std::vector<ExprPtr> items) : Expr(line), items_(std::move(items)) {
    depth = depthOf(items_);
}

Value ArrayExpr::eval(Context& ctx) const {
    Array items;
    items.reserve(items_.size());
    for (const auto& item : items_)
        items.push_back(item->eval(ctx));
    return Value::array(std::move(items));
}

CallExpr::CallExpr(int line, std::string name, Routine* r, std::vector<ExprPtr> a)
    : Expr(line), routine(r), args(std::move(a)), name_(std::move(name)) {
    depth = depthOf(args);
}

Value CallExpr::eval(Context& ctx) const {
    if (!routine) [[unlikely]] {
        std::vector<Value> values;
        values.reserve(args.size());
        for (const auto& a : args)
            values.push_back(a->eval(ctx));
        return askHost(*hosts, name_, values);
    }
    int line = ctx.line;
    const std::string* unit = ctx.unit;
    Value result = invokeRoutine(ctx, *routine, args);
    ctx.line = line;
    ctx.unit = unit;
    return result;
}

HostCallExpr::HostCallExpr(int line, const HostRoutine* host, std::vector<ExprPtr> args)
    : Expr(line), host_(host), args_(std::move(args)) {
    depth = depthOf(args_);
}

Value HostCallExpr::eval(Context& ctx) const {
    std::vector<Value> values;
    values.reserve(args_.size());
    for (const auto& a : args_)
        values.push_back(a->eval(ctx));
    HostResult r;
    if (host_->refArgs) {
        r = callHost([&] { return host_->mutating(values); });
        if (!r.failed)
            for (size_t i = 0; i < values.size() && i < 32; ++i)
                if (host_->refArgs >> i & 1u) args_[i]->assign(ctx, std::move(values[i]));
    } else {
        r = callHost([&] { return host_->function(values); });
    }
    if (r.failed) throw ScriptFault(r.error);
    return std::move(r.value);
}

NewExceptionExpr::NewExceptionExpr(int line, ExprPtr message)
    : Expr(line), message_(std::move(message)) {
    depth = depthOf({message_.get()});
}

Value NewExceptionExpr::eval(Context& ctx) const {
    return Value(std::make_shared<ExceptionObject>(message_->eval(ctx).toString()));
}

Value invokeRoutine(Context& ctx, const Routine& r, std::span<const ExprPtr> args) {
    if (ctx.depth >= kMaxCallDepth)
        throw ScriptFault("Too many nested calls (more than " + std::to_string(kMaxCallDepth) +
                          ")");
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (ctx.stackBase > here && ctx.stackBase - here > kStackBudget)
        throw ScriptFault("Stack overflow");

    constexpr size_t kSmall = 8;
    Value smallSlots[kSmall];
    Value* smallRefs[kSmall];
    std::unique_ptr<Value[]> bigSlots;
    std::unique_ptr<Value*[]> bigRefs;
    size_t slotCount = r.slotTypes.size();
    Value* slots = smallSlots;
    if (slotCount > kSmall) slots = (bigSlots = std::make_unique<Value[]>(slotCount)).get();
    Value** refs = smallRefs;
    if (static_cast<size_t>(r.refCount) > kSmall)
        refs = (bigRefs = std::make_unique<Value*[]>(static_cast<size_t>(r.refCount))).get();

    for (size_t i = 0; i < slotCount; ++i)
        slots[i] = zeroOf(r.slotTypes[i]);
    for (size_t i = 0; i < r.params.size(); ++i) {
        const Param& p = r.params[i];
        if (p.byRef)
            refs[p.index] = args[i]->address(ctx);
        else
            slots[p.index] = convertTo(p.type, args[i]->eval(ctx));
    }

    struct Restore {
        Context& ctx;
        Frame frame;
        ~Restore() {
            ctx.frame = frame;
            --ctx.depth;
        }
    } restore{ctx, ctx.frame};
    ctx.frame = Frame{slots, refs};
    ctx.unit = r.unit;
    ++ctx.depth;
    if (r.records.empty()) {
        r.body->exec(ctx);
    } else {
        // Local records live from routine entry to its exit, however it is left.
        size_t made = 0;
        try {
            for (; made < r.records.size(); ++made)
                slots[r.records[made].first] = createRecord(*r.records[made].second);
            r.body->exec(ctx);
        } catch (...) {
            disposeRecords(slots, std::span(r.records).first(made), true);
            throw;
        }
        disposeRecords(slots, r.records, false);
    }
    return r.isFunction ? std::move(slots[0]) : Value();
}

} // namespace tv::script
