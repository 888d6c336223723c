/*
 * Evaluates the expression nodes of a script by walking their tree. Where a node offers them, eval
 * yields a value, address yields a pointer to the stored value, and assign writes through it or
 * hands the value to an object. Calls to script routines end in invokeRoutine, which builds the
 * callee's slots, makes them current in the shared Context, runs the body and puts the caller's
 * frame back. Constructors work out the node's depth from its children. Faults travel as
 * ScriptFault exceptions, with the Context's unit and line left where they arose.
 */
#include "options/script/expressions.h"

#include <algorithm>

#include "options/script/class_types.h"
#include "options/script/host_adapter.h"
#include "options/script/record_types.h"
#include "options/script/rtl.h"

namespace tv::script {

// One more than the deepest child. Null children stand for absent optional parts and are skipped;
// with no child the result is 1.
int depthOf(std::initializer_list<const Expr*> children) {
    int d = 0;
    for (const Expr* c : children)
        if (c) d = std::max(d, c->depth);
    return d + 1;
}

namespace {

// Unlike the overload for single nodes, this one dereferences each entry, so the list must hold no
// null.
int depthOf(const std::vector<ExprPtr>& children) {
    int d = 0;
    for (const auto& c : children)
        d = std::max(d, c->depth);
    return d + 1;
}

[[noreturn]] void outOfRange() {
    throw ScriptFault("Index out of range", ExceptionClass::ERangeError);
}
[[noreturn]] void notAnArray() {
    throw ScriptFault("Variant is not an array", ExceptionClass::EVariantError);
}
[[noreturn]] void typeMismatch() {
    throw ScriptFault("Type mismatch", ExceptionClass::EVariantError);
}

// The array a stored value holds, unshared for writing; keep receives its owner.
Array& writableArray(Value* c, ArrayPin* keep) {
    if (!c || c->kind() != Kind::Array) typeMismatch();
    Array& items = c->mutableArray();
    // Pinned after unsharing, so the pin holds the array that items refers to.
    if (keep) keep->hold(*c);
    return items;
}

// The object a value holds; nil or no object is a fault.
Object* objectOf(const Value& v) {
    if (v.kind() == Kind::Empty || (v.kind() == Kind::Object && !v.rawObject()))
        throw ScriptFault("Object is nil");
    if (v.kind() != Kind::Object) typeMismatch();
    // The pointer is borrowed from v, so the caller must keep that Value alive while using it.
    return v.rawObject();
}

// The ordinal number of an array index: integers, characters, Booleans, enumerations.
int64_t indexOf(const Value& v) {
    switch (v.kind()) {
    case Kind::Integer:
        return v.rawInteger();
    case Kind::String:
    case Kind::Boolean:
        return ordinalOf(v);
    default:
        return v.toInt64();
    }
}

} // namespace

IndexExpr::IndexExpr(int line, ExprPtr base, ExprPtr index)
    : Expr(line), base_(std::move(base)), index_(std::move(index)) {
    depth = depthOf({base_.get(), index_.get()});
}

// Indexing a plain string gives a character. The Ordinal::None test leaves out types that are
// stored as strings but are ordinals themselves; for other bases the static type is unknown and
// the result is null.
const DeclaredType* IndexExpr::type() const {
    const DeclaredType* t = base_->type();
    return t && t->storage == ValueType::String && t->ordinal == Ordinal::None ? &charType()
                                                                               : nullptr;
}

Value IndexExpr::eval(Context& ctx) const {
    Value base = base_->eval(ctx);
    if (base.kind() == Kind::Object) { // the object's default indexed property
        if (auto v = objectOf(base)->indexed({}, index_->eval(ctx))) return *v;
        notAnArray();
    }
    int64_t i = index_->eval(ctx).toInt64();
    if (base.kind() == Kind::Array) {
        const Array& items = base.rawArray();
        if (i < 0 || static_cast<uint64_t>(i) >= items.size()) outOfRange();
        return items[static_cast<size_t>(i)];
    }
    if (base.kind() == Kind::String) {
        const std::string& s = base.rawString();
        // Strings count from 1 while arrays above count from 0: index 1 reads s[0], index size()
        // reads the last byte, and an empty string has no valid index.
        if (i < 1 || static_cast<uint64_t>(i) > s.size()) outOfRange();
        // Without the cast a byte above 127 would turn negative where char is signed, 0xE9
        // becoming -23 in place of 233.
        return Value::character(static_cast<unsigned char>(s[static_cast<size_t>(i) - 1]));
    }
    notAnArray();
}

Value* IndexExpr::address(Context& ctx, ArrayPin* keep) const {
    // The index comes first because evaluating it can run script code, which might change the
    // storage that a pointer taken earlier refers to.
    int64_t i = index_->eval(ctx).toInt64();
    Value* c = base_->address(ctx);
    // Strings are refused here, since a character inside one is not a Value that could be pointed
    // to; assign handles them separately.
    if (!c || c->kind() != Kind::Array) notAnArray();
    Array& items = writableArray(c, keep);
    if (i < 0 || static_cast<uint64_t>(i) >= items.size()) outOfRange();
    return &items[static_cast<size_t>(i)];
}

void IndexExpr::assign(Context& ctx, Value v) const {
    // Only a base declared as Variant is tried as an object. If it holds something else, its
    // storage is looked up below like that of other bases.
    if (base_->type() && base_->type()->storage == ValueType::Variant) {
        Value base = base_->eval(ctx);
        if (base.kind() == Kind::Object) {
            if (!objectOf(base)->setIndexed({}, index_->eval(ctx), v)) notAnArray();
            return;
        }
    }
    int64_t i = index_->eval(ctx).toInt64();
    Value* c = base_->address(ctx);
    if (c && c->kind() == Kind::Array) {
        Array& items = c->mutableArray();
        if (i < 0 || static_cast<uint64_t>(i) >= items.size()) outOfRange();
        items[static_cast<size_t>(i)] = std::move(v);
        return;
    }
    if (c && c->kind() == Kind::String) {
        if (i < 1 || static_cast<uint64_t>(i) > c->rawString().size()) outOfRange();
        // The new text must be exactly one byte long. This is checked before mutableString is
        // called, so a refused value leaves the string unchanged. With 'cat', assigning 'b' at
        // index 1 writes byte 0 and gives 'bat'.
        std::string ch = v.toString();
        if (ch.size() != 1) typeMismatch();
        c->mutableString()[static_cast<size_t>(i) - 1] = ch[0];
        return;
    }
    notAnArray();
}

// Static arrays keep their declared lower bound and other arrays start at 0. The array type must
// have an element type, as the pointer is dereferenced here.
ElementExpr::ElementExpr(int line, ExprPtr base, ExprPtr index, const DeclaredType& arrayType)
    : Expr(line), base_(std::move(base)), index_(std::move(index)),
      low_(arrayType.shape == TypeShape::StaticArray ? arrayType.low : 0),
      element_(*arrayType.element) {
    depth = depthOf({base_.get(), index_.get()});
}

size_t ElementExpr::position(int64_t index, size_t size) const {
    // Subtracting in unsigned arithmetic keeps extreme indexes out of range, never wrapped in.
    uint64_t p = static_cast<uint64_t>(index) - static_cast<uint64_t>(low_);
    // One comparison covers both ends. With low_ 5 and size 3, index 7 gives position 2, index 8
    // gives 3 and faults, and index 4 wraps to the largest uint64_t and faults as well.
    if (p >= size) raiseFault(ExceptionClass::ERangeError);
    return static_cast<size_t>(p);
}

Value ElementExpr::eval(Context& ctx) const {
    Value base = base_->eval(ctx);
    int64_t i = indexOf(index_->eval(ctx));
    if (base.kind() != Kind::Array) typeMismatch();
    const Array& items = base.rawArray();
    return items[position(i, items.size())];
}

Value* ElementExpr::address(Context& ctx, ArrayPin* keep) const {
    int64_t i = indexOf(index_->eval(ctx));
    Array& items = writableArray(base_->address(ctx), keep);
    return &items[position(i, items.size())];
}

void ElementExpr::assign(Context& ctx, Value v) const {
    // Converted before the address is taken, so a failing conversion leaves the element untouched
    // and nothing runs between getting the pointer and storing through it.
    Value converted = convertTo(element_, std::move(v));
    *address(ctx) = std::move(converted);
}

// field is a position in the field array and must not be negative, because it is cast to size_t.
FieldExpr::FieldExpr(int line, ExprPtr base, int field, const DeclaredType& fieldType,
                     bool ofObject)
    : Expr(line), base_(std::move(base)), field_(static_cast<size_t>(field)), type_(fieldType),
      ofObject_(ofObject) {
    depth = depthOf({base_.get()});
}

Value FieldExpr::eval(Context& ctx) const {
    Value base = base_->eval(ctx);
    // An object keeps its fields in an array reached through scriptObject, while a record value is
    // that array itself.
    if (ofObject_) return scriptObject(base).fields().rawArray()[field_];
    if (base.kind() != Kind::Array || field_ >= base.rawArray().size()) typeMismatch();
    return base.rawArray()[field_];
}

Value* FieldExpr::address(Context& ctx, ArrayPin* keep) const {
    Value* record;
    if (ofObject_) {
        // The object stays alive while the address is used; keep pins its fields.
        ctx.heldObject = base_->eval(ctx);
        record = &scriptObject(ctx.heldObject).fields();
    } else {
        record = base_->address(ctx);
    }
    Array& fields = writableArray(record, keep);
    if (field_ >= fields.size()) typeMismatch();
    return &fields[field_];
}

void FieldExpr::assign(Context& ctx, Value v) const {
    Value converted = convertTo(type_, std::move(v));
    *address(ctx) = std::move(converted);
}

MemberExpr::MemberExpr(int line, ExprPtr base, std::string name, ExprPtr index)
    : Expr(line), base_(std::move(base)), name_(std::move(name)), index_(std::move(index)) {
    depth = depthOf({base_.get(), index_.get()});
}

Value MemberExpr::eval(Context& ctx) const {
    Value base = base_->eval(ctx);
    Object* object = objectOf(base);
    if (index_) {
        if (auto v = object->indexed(name_, index_->eval(ctx))) return *v;
    } else {
        if (auto v = object->property(name_)) return *v;
        // A name without an index may also be a method called without parentheses, so it is tried
        // as one once the property lookup finds nothing.
        if (auto v = object->call(name_, {})) return *v;
    }
    throw ScriptFault("Unknown property '" + name_ + "'");
}

void MemberExpr::assign(Context& ctx, Value v) const {
    Value base = base_->eval(ctx);
    Object* object = objectOf(base);
    // The object stores the value itself and answers false when it does not accept the assignment,
    // which becomes the fault below.
    bool stored =
        index_ ? object->setIndexed(name_, index_->eval(ctx), v) : object->setProperty(name_, v);
    if (!stored) throw ScriptFault("Cannot assign to property '" + name_ + "'");
}

MethodCallExpr::MethodCallExpr(int line, ExprPtr base, std::string name, std::vector<ExprPtr> args)
    : Expr(line), base_(std::move(base)), name_(std::move(name)), args_(std::move(args)) {
    depth = std::max(base_->depth, depthOf(args_));
}

Value MethodCallExpr::eval(Context& ctx) const {
    Value base = base_->eval(ctx);
    std::vector<Value> values;
    values.reserve(args_.size());
    for (const auto& a : args_)
        values.push_back(a->eval(ctx));
    // The object is checked only now, so with a nil base the arguments have already been
    // evaluated, side effects included.
    if (auto v = objectOf(base)->call(name_, values)) return *v;
    throw ScriptFault("Unknown method '" + name_ + "'");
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
    // Shortcut for two integers. Whatever does not return from the switch goes on to applyBinary,
    // as mixed operand kinds do.
    if (a.kind() == Kind::Integer && b.kind() == Kind::Integer) {
        int32_t x = a.rawInteger(), y = b.rawInteger();
        switch (op_) {
        case BinaryOp::Add:
            // Signed overflow is undefined in C++, so sums, differences and products go through
            // the wrap helpers and not the plain operators.
            return wrapAdd(x, y);
        case BinaryOp::Sub:
            return wrapSub(x, y);
        case BinaryOp::Mul:
            return wrapMul(x, y);
        case BinaryOp::Div:
            // Dividing by 0, or INT32_MIN by -1, is undefined in C++, so the operator is used only
            // where plainDivision permits it; the rest is left to applyBinary. C++ truncates
            // towards zero: -7 div 2 is -3 and -7 mod 2 is -1.
            if (plainDivision(x, y)) return x / y;
            break;
        case BinaryOp::Mod:
            if (plainDivision(x, y)) return x % y;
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

SetExpr::SetExpr(int line, std::vector<Item> items) : Expr(line), items_(std::move(items)) {
    int d = 0;
    for (const Item& item : items_)
        d = std::max(d, depthOf({item.low.get(), item.high.get()}));
    // Each item counts as a level of its own, so a set with one leaf of depth 1 has depth 3, and
    // an empty set has depth 1.
    depth = d + 1;
}

Value SetExpr::eval(Context& ctx) const {
    SetBits bits;
    for (const Item& item : items_) {
        int64_t low = ordinalOf(item.low->eval(ctx));
        // A single element is treated as the range from itself to itself.
        int64_t high = item.high ? ordinalOf(item.high->eval(ctx)) : low;
        if (low > high) continue; // an empty range
        // Tested after the empty-range check, so [300..200] adds nothing while [250..256] faults.
        // The bounds then fit the 256 members of the set.
        if (low < 0 || high > 255) raiseFault(ExceptionClass::ERangeError);
        for (int64_t n = low; n <= high; ++n)
            bits.set(static_cast<size_t>(n));
    }
    return Value::set(bits);
}

CastExpr::CastExpr(int line, const DeclaredType& type, ExprPtr value)
    : Expr(line), type_(type), value_(std::move(value)) {
    depth = depthOf({value_.get()});
}

Value CastExpr::eval(Context& ctx) const {
    Value v = value_->eval(ctx);
    if (!isOrdinal(type_)) return convertTo(type_, std::move(v));
    // Doubles and empty values are converted to a number; the other kinds give their ordinal.
    int64_t n = v.kind() == Kind::Double || v.kind() == Kind::Empty ? v.toInt64() : ordinalOf(v);
    // A cast to a built-in integer type keeps its width's low bits, as Byte(300) = 44.
    if (type_.wrap != Wrap::None) n = wrapped(type_.wrap, n);
    // A type spanning the full 32-bit range keeps the low 32 bits, so 4294967297 becomes 1. A
    // narrower type without a wrap rule passes n to ordinalValue as it is.
    if (type_.ordinal == Ordinal::Integer && type_.low == INT32_MIN && type_.high == INT32_MAX)
        n = static_cast<int32_t>(n);
    return ordinalValue(type_, n);
}

AssertExpr::AssertExpr(int line, ExprPtr condition, ExprPtr message, std::string unit)
    : Expr(line), condition_(std::move(condition)), message_(std::move(message)),
      unit_(std::move(unit)) {
    depth = depthOf({condition_.get(), message_.get()});
}

Value AssertExpr::eval(Context& ctx) const {
    if (condition_->eval(ctx).toBoolean()) return {};
    std::string text = message_ ? message_->eval(ctx).toString() : "Assertion failed";
    throw ScriptFault(text + " (" + unit_ + ".pas, line " + std::to_string(line()) + ")",
                      ExceptionClass::EAssertionFailed);
}

BoundExpr::BoundExpr(int line, ExprPtr base, bool high)
    : Expr(line), base_(std::move(base)), high_(high) {
    depth = depthOf({base_.get()});
}

Value BoundExpr::eval(Context& ctx) const {
    Value v = base_->eval(ctx);
    // An empty array has the bounds 0 and -1 and an empty string 1 and 0, so a loop from low to
    // high does not run.
    if (v.kind() == Kind::Array)
        return high_ ? Value::integer(static_cast<int64_t>(v.rawArray().size()) - 1) : Value(0);
    if (v.kind() == Kind::String)
        return high_ ? Value::integer(static_cast<int64_t>(v.rawString().size())) : Value(1);
    typeMismatch();
}

SetLengthExpr::SetLengthExpr(int line, ExprPtr target, std::vector<ExprPtr> lengths)
    : Expr(line), target_(std::move(target)), lengths_(std::move(lengths)) {
    depth = std::max(target_->depth, depthOf(lengths_));
}

namespace {

// Resizes a dynamic array, dimension by dimension; the array becomes unique first, as Delphi's
// SetLength leaves it.
void resize(Value& v, const DeclaredType& t, std::span<const size_t> lengths) {
    // With another owner present, the elements are copied into a new array, so variables sharing
    // the old one keep their length. A value that is no array yet starts out empty.
    if (v.kind() != Kind::Array || !v.isReference() || v.payload().use_count() > 1)
        v = Value::array(v.kind() == Kind::Array ? v.rawArray() : Array(), true);
    Array& items = v.mutableArray();
    // Elements within the new length survive and added ones get the element type's zero value.
    // lengths must not be empty.
    items.resize(lengths[0], zeroOf(*t.element));
    // For lengths 2 and 3 the outer array gets two rows, then each row is resized to 3. New rows
    // are copies of one zero value, and the recursive call separates them if they share an array.
    if (lengths.size() > 1)
        for (Value& item : items)
            resize(item, *t.element, lengths.subspan(1));
}

} // namespace

Value SetLengthExpr::eval(Context& ctx) const {
    std::vector<size_t> lengths;
    uint64_t total = 1;
    for (const auto& e : lengths_) {
        int64_t n = e->eval(ctx).toInt64();
        if (n < 0) raiseFault(ExceptionClass::ERangeError);
        // A zero length counts as 1, so it cannot hide the size of the other dimensions: 0 and 5
        // give 5.
        total *= std::max<uint64_t>(static_cast<uint64_t>(n), 1);
        // n is also tested by itself, because a huge one could wrap the product back under the
        // limit.
        if (static_cast<uint64_t>(n) > kMaxTypeValues || total > kMaxTypeValues)
            raiseFault(ExceptionClass::EOutOfMemory);
        lengths.push_back(static_cast<size_t>(n));
    }
    const DeclaredType& t = *target_->type();
    // Taken after the lengths are evaluated, since those expressions can run script code that
    // changes the target.
    Value* target = target_->address(ctx);
    if (t.storage == ValueType::String) {
        std::string s = target->toString();
        // Shortening cuts the text; lengthening fills it with zero bytes. Only the first length
        // applies to a string.
        s.resize(lengths[0], '\0');
        *target = Value(std::move(s));
    } else {
        resize(*target, t, lengths);
    }
    return {};
}

CallExpr::CallExpr(int line, std::string name, Routine* r, std::vector<ExprPtr> a, int hops)
    : Expr(line), routine(r), args(std::move(a)), name_(std::move(name)), hops_(hops) {
    depth = depthOf(args);
}

Value CallExpr::eval(Context& ctx) const {
    // With no routine bound to the name, askHost gets it together with the evaluated arguments,
    // again on each evaluation.
    if (!routine) [[unlikely]] {
        std::vector<Value> values;
        values.reserve(args.size());
        for (const auto& a : args)
            values.push_back(a->eval(ctx));
        return askHost(*hosts, name_, values);
    }
    if (self || constructs) [[unlikely]]
        return invokeMethod(ctx);
    const Frame* outer = nullptr;
    // A nested routine needs the frame of the routine enclosing it. Called from that routine, the
    // current frame is the one, with 0 hops; called from a sibling, 1 hop leads from the sibling's
    // frame to the shared parent.
    if (routine->level > 1) {
        outer = ctx.current;
        for (int i = 0; i < hops_; ++i)
            outer = outer->outer;
    }
    // The callee moves both line and unit. They are put back only on normal return, so later
    // faults in this expression name the caller's place, while an exception leaves them where it
    // was raised.
    int line = ctx.line;
    const std::string* unit = ctx.unit;
    Value result = invokeRoutine(ctx, *routine, args, outer, elementArguments);
    ctx.line = line;
    ctx.unit = unit;
    return result;
}

Value CallExpr::invokeMethod(Context& ctx) const {
    // A constructor call makes the object first and passes it as self; at the end that object is
    // returned in place of the routine's own result.
    Value object = constructs ? Value(std::make_shared<ScriptObject>(*constructs->classInfo))
                              : self->eval(ctx);
    const Routine* r = routine;
    if (virtualSlot >= 0) {
        auto* script = dynamic_cast<ScriptObject*>(objectOf(object));
        auto slot = static_cast<size_t>(virtualSlot);
        if (!script || slot >= script->classInfo().virtuals.size()) typeMismatch();
        // The slot is read from the object's actual class and not the declared one, so an
        // overriding method of a derived class is the one that runs.
        r = script->classInfo().virtuals[slot];
    } else {
        // Called only for its checks: a nil or non-object self faults before the routine is
        // entered.
        objectOf(object);
    }
    int line = ctx.line;
    const std::string* unit = ctx.unit;
    Value result = invokeRoutine(ctx, *r, args, nullptr, elementArguments, &object);
    ctx.line = line;
    ctx.unit = unit;
    return constructs ? object : result;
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
        // Var arguments are copied back from left to right, and only after a successful call, so a
        // failed one leaves the script's variables alone. The limit of 32 matches the width of
        // refArgs; a longer shift would be undefined.
        if (!r.failed)
            for (size_t i = 0; i < values.size() && i < 32; ++i)
                if (host_->refArgs >> i & 1u) args_[i]->assign(ctx, std::move(values[i]));
    } else {
        r = callHost([&] { return host_->function(values); });
    }
    if (r.failed) throw ScriptFault(r.error);
    return std::move(r.value);
}

NewExceptionExpr::NewExceptionExpr(int line, ExceptionClass cls, ExprPtr message,
                                   ExprPtr formatArgs)
    : Expr(line), class_(cls), message_(std::move(message)), formatArgs_(std::move(formatArgs)) {
    depth = depthOf({message_.get(), formatArgs_.get()});
}

Value NewExceptionExpr::eval(Context& ctx) const {
    std::string message = message_->eval(ctx).toString();
    // With arguments given, the message is a format pattern. This node only builds the exception
    // object and does not raise it.
    if (formatArgs_) {
        Value args = formatArgs_->eval(ctx);
        if (args.kind() != Kind::Array) typeMismatch();
        message = formatText(message, args.rawArray());
    }
    return Value(std::make_shared<ExceptionObject>(std::move(message), class_));
}

Value invokeRoutine(Context& ctx, const Routine& r, std::span<const ExprPtr> args,
                    const Frame* outer, bool elementArguments, const Value* self) {
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    // The first comparison guards the subtraction: a frame above the base would wrap to a huge
    // distance and pass for an overflow.
    if (ctx.stackBase > here && ctx.stackBase - here > ctx.stackBudget)
        raiseFault(ExceptionClass::EStackOverflow);

    // Up to 8 slots and 8 references live in this C++ frame, which spares most small calls a heap
    // allocation; a ninth moves that array to the heap.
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
    // The arrays whose elements var parameters point to.
    std::vector<ArrayPin> keeps(elementArguments ? r.params.size() : 0);

    // Locals therefore start with their type's zero value, and so does a function's result, which
    // is slot 0.
    for (size_t i = 0; i < slotCount; ++i)
        slots[i] = zeroOf(*r.slotTypes[i]);
    if (self) slots[r.selfSlot] = *self;
    // Arguments are evaluated while ctx.frame is still the caller's, so they see the caller's
    // variables; the switch to the new frame must stay below this loop. args must supply an entry
    // for each parameter.
    for (size_t i = 0; i < r.params.size(); ++i) {
        const Param& p = r.params[i];
        if (p.byRef)
            refs[p.index] = args[i]->address(ctx, elementArguments ? &keeps[i] : nullptr);
        else
            slots[p.index] = convertTo(*p.type, args[i]->eval(ctx));
    }

    // Restores the caller's frame on exceptions too; otherwise ctx would go on pointing at slots
    // that no longer exist.
    struct Restore {
        Context& ctx;
        Frame frame;
        const Frame* current;
        ~Restore() {
            ctx.frame = frame;
            ctx.current = current;
        }
    } restore{ctx, ctx.frame, ctx.current};
    // outer is the frame of the enclosing routine, not of the caller, and is null for routines
    // that are not nested.
    const Frame mine{slots, refs, outer};
    ctx.frame = mine;
    ctx.current = &mine;
    ctx.unit = r.unit;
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
            // Only the records already created are disposed, then the original exception continues
            // on its way.
            disposeRecords(slots, std::span(r.records).first(made), true);
            throw;
        }
        // Kept outside the try block, so a fault during disposal does not start a second disposal
        // of the same records.
        disposeRecords(slots, r.records, false);
    }
    // Slot 0 is moved out because the slots end with this call; a procedure returns an empty
    // value.
    return r.isFunction ? std::move(slots[0]) : Value();
}

} // namespace tv::script
