// Record types a host offers to scripts: a script variable of such a type holds a fresh,
// zeroed host instance from its declaration to the end of its scope, and reaches the host
// through the type's methods and properties.
#pragma once

#include <memory>
#include <unordered_map>

#include "options/script/expressions.h"

namespace tv::script {

struct RecordMethod {
    std::string name;
    int minArgs = 0;
    int maxArgs = 0; // -1: any number
    std::function<HostResult(void* self, std::span<const Value> args)> call;
};

// A property read (and written, when set is given) as a field; its getter may act.
struct RecordProperty {
    std::string name;
    std::function<HostResult(void* self)> get;
    std::function<HostResult(void* self, const Value& value)> set;
};

struct RecordType {
    std::string name;
    std::function<std::shared_ptr<void>()> create; // a new instance, when a variable comes to be
    std::function<void(void*)> dispose;            // when its variable goes out of scope
    std::unordered_map<std::string, RecordMethod> methods; // by lower-case name
    std::unordered_map<std::string, RecordProperty> properties;
};

// Builds a RecordType over a C++ struct T, value-initialised (zeroed) on creation.
template <class T> class RecordBuilder {
public:
    explicit RecordBuilder(std::string name) {
        type_.name = std::move(name);
        type_.create = [] { return std::make_shared<T>(); };
    }
    // Runs after the zeroed instance is made.
    RecordBuilder& onCreate(std::function<void(T&)> init) {
        type_.create = [init = std::move(init)] {
            auto p = std::make_shared<T>();
            init(*p);
            return p;
        };
        return *this;
    }
    RecordBuilder& onDispose(std::function<void(T&)> done) {
        type_.dispose = [done = std::move(done)](void* self) { done(*static_cast<T*>(self)); };
        return *this;
    }
    RecordBuilder& method(std::string name, int minArgs, int maxArgs,
                          std::function<HostResult(T&, std::span<const Value>)> call) {
        auto key = lowerCase(name);
        type_.methods[key] =
            RecordMethod{std::move(name), minArgs, maxArgs,
                         [call = std::move(call)](void* self, std::span<const Value> args) {
                             return call(*static_cast<T*>(self), args);
                         }};
        return *this;
    }
    RecordBuilder& property(std::string name, std::function<HostResult(T&)> get,
                            std::function<HostResult(T&, const Value&)> set = {}) {
        RecordProperty p;
        p.name = name;
        p.get = [get = std::move(get)](void* self) { return get(*static_cast<T*>(self)); };
        if (set)
            p.set = [set = std::move(set)](void* self, const Value& v) {
                return set(*static_cast<T*>(self), v);
            };
        type_.properties[lowerCase(name)] = std::move(p);
        return *this;
    }
    RecordType build() { return std::move(type_); }

private:
    RecordType type_;
};

// The script-side value of a record variable.
class RecordInstance : public Object {
public:
    RecordInstance(const RecordType& type, std::shared_ptr<void> data)
        : type_(type), data_(std::move(data)) {}
    std::string className() const override { return type_.name; }
    std::optional<Value> property(std::string_view name) const override;
    const RecordType& type() const { return type_; }
    // The host instance; a disposed record is a fault.
    void* data() const;
    // Runs the type's dispose once; later uses of the instance fail.
    void dispose();

private:
    const RecordType& type_;
    std::shared_ptr<void> data_;
};

// A new instance of the type as a script value.
Value createRecord(const RecordType& type);
// Disposes the record values at the given slots, last first. With quiet, faults are dropped
// (an error is already on its way); otherwise the first fault is raised after all ran.
void disposeRecords(Value* slots, std::span<const std::pair<int, const RecordType*>> records,
                    bool quiet);

// rec.Method(args) on a record variable.
class RecordMethodExpr : public Expr {
public:
    RecordMethodExpr(int line, ExprPtr base, const RecordMethod* method, std::vector<ExprPtr> args);
    Value eval(Context& ctx) const override;

private:
    ExprPtr base_;
    const RecordMethod* method_;
    std::vector<ExprPtr> args_;
};

// rec.Property, read or written.
class RecordPropertyExpr : public Expr {
public:
    RecordPropertyExpr(int line, ExprPtr base, const RecordProperty* property);
    Value eval(Context& ctx) const override;
    bool assignable() const override { return static_cast<bool>(property_->set); }
    void assign(Context& ctx, Value v) const override;

private:
    ExprPtr base_;
    const RecordProperty* property_;
};

} // namespace tv::script
