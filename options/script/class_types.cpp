/*
 * Implements the classes that scripts declare: lookups along the parent chain, and instances with
 * their field values and exception message. An instance refers to its ClassInfo without owning it,
 * so the class must outlive its objects.
 */
#include "options/script/class_types.h"

#include "options/script/runtime.h"

namespace tv::script {

// The search starts at the class itself, so its own method hides an ancestor's. The caller must
// pass the name in lower case.
const MethodInfo* ClassInfo::findMethod(const std::string& lowerName) const {
    for (const ClassInfo* c = this; c; c = c->parent)
        if (auto it = c->methods.find(lowerName); it != c->methods.end()) return &it->second;
    return nullptr;
}

int ClassInfo::fieldIndex(std::string_view name) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (sameText(fields[i].name, name)) return static_cast<int>(i);
    return -1;
}

// Classes are compared by address, so a copy of a ClassInfo would count as another class.
bool ClassInfo::inheritsFrom(const ClassInfo& base) const {
    for (const ClassInfo* c = this; c; c = c->parent)
        if (c == &base) return true;
    return false;
}

ScriptObject::ScriptObject(const ClassInfo& cls) : cls_(cls) {
    Array fields;
    fields.reserve(cls.fields.size());
    // Values follow the order of cls.fields, so a result of fieldIndex is also the place in this
    // array.
    for (const Field& f : cls.fields)
        fields.push_back(zeroOf(*f.type));
    fields_ = Value::array(std::move(fields), true);
}

ScriptObject& scriptObject(const Value& v) {
    if (v.isEmpty() || (v.kind() == Kind::Object && !v.rawObject()))
        throw ScriptFault("Object is nil");
    auto* object = v.kind() == Kind::Object ? dynamic_cast<ScriptObject*>(v.rawObject()) : nullptr;
    if (!object) throw ScriptFault("Type mismatch", ExceptionClass::EVariantError);
    return *object;
}

std::optional<Value> ScriptObject::property(std::string_view name) const {
    if (sameText(name, "ClassName")) return Value(cls_.name);
    if (cls_.exception && sameText(name, "Message")) return Value(message_);
    return std::nullopt;
}

bool ScriptObject::setProperty(std::string_view name, const Value& value) {
    if (!cls_.exception || !sameText(name, "Message")) return false;
    message_ = value.toString();
    return true;
}

// With cls given, standard is ignored and a standard exception object never matches. With cls
// null, a script object matches only through the standard exception its class derives from.
bool objectIs(const Object& object, const ClassInfo* cls, ExceptionClass standard) {
    if (auto* script = dynamic_cast<const ScriptObject*>(&object)) {
        if (cls) return script->classInfo().inheritsFrom(*cls);
        const auto& base = script->classInfo().exception;
        return base && inheritsFrom(*base, standard);
    }
    auto* e = dynamic_cast<const ExceptionObject*>(&object);
    return !cls && e && inheritsFrom(e->exceptionClass(), standard);
}

} // namespace tv::script
