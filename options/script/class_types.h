// Classes declared by scripts: fields (the ancestors' first), methods with a table of virtual
// ones, constructors and destructors; and their instances. A class derived from one of the
// standard exception classes carries a message and is raised and caught like them.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "options/script/declared_types.h"

namespace tv::script {

struct Routine;

struct MethodInfo {
    enum class Role : uint8_t { Method, Constructor, Destructor };
    Routine* routine = nullptr;
    Role role = Role::Method;
    int slot = -1; // place in the table of virtual methods; -1 for a static method
};

struct ClassInfo {
    std::string name;
    const ClassInfo* parent = nullptr;       // nullptr: derives from TObject or an exception
    std::optional<ExceptionClass> exception; // the standard exception class it derives from
    const DeclaredType* type = nullptr;      // the type that names the class
    std::vector<Field> fields;               // inherited fields first
    std::unordered_map<std::string, MethodInfo> methods; // its own, by lower-case name
    std::vector<Routine*> virtuals;                      // the routine of each virtual slot

    // The method of that lower-case name, its own or an ancestor's; nullptr when none.
    const MethodInfo* findMethod(const std::string& lowerName) const;
    // Index of a field by name, -1 when there is none.
    int fieldIndex(std::string_view name) const;
    // True when this class is base or derives from it.
    bool inheritsFrom(const ClassInfo& base) const;
};

// An instance of a script class.
class ScriptObject : public Object {
public:
    explicit ScriptObject(const ClassInfo& cls);
    std::string className() const override { return cls_.name; }
    // ClassName, and Message of an exception.
    std::optional<Value> property(std::string_view name) const override;
    bool setProperty(std::string_view name, const Value& value) override;
    const ClassInfo& classInfo() const { return cls_; }
    // The fields as an array shared by reference, so a var parameter can pin their storage.
    Value& fields() { return fields_; }
    void setMessage(std::string message) { message_ = std::move(message); }

private:
    const ClassInfo& cls_;
    Value fields_;
    std::string message_;
};

// The script object a value holds; nil or another value is a fault.
ScriptObject& scriptObject(const Value& v);

// Whether an object (a script object or a standard exception) is of the class named by
// either a script class or a standard exception class.
bool objectIs(const Object& object, const ClassInfo* cls, ExceptionClass standard);

} // namespace tv::script
