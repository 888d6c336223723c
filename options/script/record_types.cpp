/*
 * Carries script reads, writes and method calls on record variables over to the host object behind
 * them. createRecord wraps a new host object as a script value; the expression nodes find that
 * value through the variable's address, take the raw pointer from data() and run the host callback
 * inside callHost, and hostAnswer turns a failed result into a ScriptFault. disposeRecords ends
 * the objects' life, after which data() faults for whoever still holds the instance.
 */
#include "options/script/record_types.h"

namespace tv::script {

namespace {

// The static_cast relies on callers passing only record variables; the checks catch a missing
// address, an unfilled slot and a nil object.
RecordInstance& instanceAt(const Value* v) {
    if (!v || v->kind() != Kind::Object || !v->rawObject())
        throw ScriptFault("Record variable is not initialized");
    return *static_cast<RecordInstance*>(v->rawObject());
}

Value hostAnswer(HostResult r) {
    if (r.failed) throw ScriptFault(r.error);
    return std::move(r.value);
}

} // namespace

std::optional<Value> RecordInstance::property(std::string_view name) const {
    auto it = type_.properties.find(lowerCase(name));
    // An unknown name is no fault here, even on a disposed record; only a known property goes on
    // to data().
    if (it == type_.properties.end()) return std::nullopt;
    void* self = data();
    return hostAnswer(callHost([&] { return it->second.get(self); }));
}

void* RecordInstance::data() const {
    if (!data_) throw ScriptFault("Record " + type_.name + " is no longer available");
    return data_.get();
}

void RecordInstance::dispose() {
    if (!data_) return;
    // Emptying data_ first makes a repeated dispose() return at once, even if the callback throws,
    // while the local pointer keeps the object alive during the callback.
    std::shared_ptr<void> data = std::move(data_);
    if (type_.dispose) callHost([&] { type_.dispose(data.get()); });
}

Value createRecord(const RecordType& type) {
    std::shared_ptr<void> data = callHost([&] { return type.create(); });
    if (!data) throw ScriptFault("Record " + type.name + " could not be created");
    return Value(std::make_shared<RecordInstance>(type, std::move(data)));
}

void disposeRecords(Value* slots, std::span<const std::pair<int, const RecordType*>> records,
                    bool quiet) {
    std::optional<ScriptFault> first;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        Value& v = slots[it->first];
        if (v.kind() != Kind::Object || !v.rawObject()) continue;
        try {
            static_cast<RecordInstance*>(v.rawObject())->dispose();
        } catch (const ScriptFault& f) {
            // Holding the fault lets the remaining records be disposed. With slots 3 and 5 listed
            // in that order and both failing, slot 5's fault is kept.
            if (!first) first = f;
        }
        v = Value();
    }
    if (first && !quiet) throw *first;
}

RecordMethodExpr::RecordMethodExpr(int line, ExprPtr base, const RecordMethod* method,
                                   std::vector<ExprPtr> args)
    : Expr(line), base_(std::move(base)), method_(method), args_(std::move(args)) {
    int d = base_->depth;
    for (const auto& a : args_)
        d = std::max(d, a->depth);
    depth = d + 1;
}

Value RecordMethodExpr::eval(Context& ctx) const {
    // Arguments are evaluated before the record's pointer is fetched, so a fault in one leaves the
    // host method uncalled.
    ValueBuffer<6> values(args_.size());
    for (size_t i = 0; i < args_.size(); ++i)
        values[i] = args_[i]->eval(ctx);
    void* self = instanceAt(base_->address(ctx)).data();
    return hostAnswer(callHost(
        [&] { return method_->call(self, std::span<const Value>(values.data(), args_.size())); }));
}

RecordPropertyExpr::RecordPropertyExpr(int line, ExprPtr base, const RecordProperty* property)
    : Expr(line), base_(std::move(base)), property_(property) {
    depth = base_->depth + 1;
}

Value RecordPropertyExpr::eval(Context& ctx) const {
    void* self = instanceAt(base_->address(ctx)).data();
    return hostAnswer(callHost([&] { return property_->get(self); }));
}

void RecordPropertyExpr::assign(Context& ctx, Value v) const {
    // set is empty for a read-only property, so this may run only where assignable() is true.
    void* self = instanceAt(base_->address(ctx)).data();
    hostAnswer(callHost([&] { return property_->set(self, v); }));
}

} // namespace tv::script
