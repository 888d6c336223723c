/*
 * Evaluates the class operations of scripts: type tests and casts, Free, and the creation of
 * objects that need no constructor of their own. Each node evaluates its object operand first and
 * then works on the class data kept in the ScriptObject. Empty and an object value without an
 * object both count as nil.
 */
#include "options/script/class_expressions.h"

#include "options/script/class_types.h"
#include "options/script/rtl.h"

namespace tv::script {

ClassTestExpr::ClassTestExpr(int line, ExprPtr object, const ClassInfo* cls,
                             ExceptionClass standard, const DeclaredType* castType)
    : Expr(line), object_(std::move(object)), cls_(cls), standard_(standard), castType_(castType) {
    depth = depthOf({object_.get()});
}

const DeclaredType* ClassTestExpr::type() const {
    return castType_ ? castType_ : &booleanType();
}

Value ClassTestExpr::eval(Context& ctx) const {
    Value v = object_->eval(ctx);
    bool nil = v.isEmpty() || (v.kind() == Kind::Object && !v.rawObject());
    if (!nil && v.kind() != Kind::Object)
        throw ScriptFault("Type mismatch", ExceptionClass::EVariantError);
    // Nil is of no class, so "is" gives False for it, while "as" lets it through as an object
    // value holding null, even when it came in as Empty.
    bool is = !nil && objectIs(*v.rawObject(), cls_, standard_);
    if (!castType_) return is;
    if (!nil && !is) raiseFault(ExceptionClass::EInvalidCast);
    return nil ? Value(std::shared_ptr<Object>()) : v;
}

FreeExpr::FreeExpr(int line, ExprPtr object) : Expr(line), object_(std::move(object)) {
    depth = depthOf({object_.get()});
}

Value FreeExpr::eval(Context& ctx) const {
    Value v = object_->eval(ctx);
    if (v.isEmpty() || (v.kind() == Kind::Object && !v.rawObject())) return {};
    auto* object = dynamic_cast<ScriptObject*>(v.rawObject());
    if (!object) return {};
    const MethodInfo* destroy = object->classInfo().findMethod("destroy");
    if (!destroy || destroy->role != MethodInfo::Role::Destructor) return {};
    // A virtual destructor is taken from the table of the object's actual class, so an override
    // runs; slot -1 means a static one, called directly.
    const Routine* r = destroy->slot >= 0
                           ? object->classInfo().virtuals[static_cast<size_t>(destroy->slot)]
                           : destroy->routine;
    int line = ctx.line;
    const std::string* unit = ctx.unit;
    // Free only runs the destructor: the object itself lives on while any value still refers to
    // it. The line and unit saved above are put back afterwards, but not when the destructor
    // throws.
    invokeRoutine(ctx, *r, {}, nullptr, false, &v);
    ctx.line = line;
    ctx.unit = unit;
    return {};
}

DefaultCreateExpr::DefaultCreateExpr(int line, const DeclaredType* makes, ExprPtr self,
                                     ExprPtr message, ExprPtr formatArgs)
    : Expr(line), makes_(makes), self_(std::move(self)), message_(std::move(message)),
      formatArgs_(std::move(formatArgs)) {
    depth = depthOf({self_.get(), message_.get(), formatArgs_.get()});
}

Value DefaultCreateExpr::eval(Context& ctx) const {
    // Without a class to make, self_ must be set. The object exists before the message and its
    // format arguments are evaluated.
    Value object =
        makes_ ? Value(std::make_shared<ScriptObject>(*makes_->classInfo)) : self_->eval(ctx);
    if (!message_) return object;
    std::string message = message_->eval(ctx).toString();
    if (formatArgs_) {
        Value args = formatArgs_->eval(ctx);
        if (args.kind() != Kind::Array)
            throw ScriptFault("Type mismatch", ExceptionClass::EVariantError);
        message = formatText(message, args.rawArray());
    }
    scriptObject(object).setMessage(std::move(message));
    return object;
}

} // namespace tv::script
