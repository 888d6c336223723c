// Expression nodes for script classes: "is" and "as", Free, and the
// message of an object of an exception class set by Exception's Create and CreateFmt.
#pragma once

#include "options/script/expressions.h"

namespace tv::script {

struct ClassInfo;

// obj is TClass, and obj as TClass (nil stays nil; an object of another class is an invalid
// cast). The class is a script class or, with cls null, a standard exception class.
class ClassTestExpr : public Expr {
public:
    ClassTestExpr(int line, ExprPtr object, const ClassInfo* cls, ExceptionClass standard,
                  const DeclaredType* castType);
    Value eval(Context& ctx) const override;
    const DeclaredType* type() const override;

private:
    ExprPtr object_;
    const ClassInfo* cls_;
    ExceptionClass standard_;
    const DeclaredType* castType_; // null for "is"
};

// obj.Free: the destructor Destroy of the object's class runs unless obj is nil.
class FreeExpr : public Expr {
public:
    FreeExpr(int line, ExprPtr object);
    Value eval(Context& ctx) const override;

private:
    ExprPtr object_;
};

// TClass.Create of a class without a constructor of its own (makes is the class), and
// Exception's Create(text) and CreateFmt(format, args): on the class it makes the object with
// the message, inherited it sets Self's.
class DefaultCreateExpr : public Expr {
public:
    DefaultCreateExpr(int line, const DeclaredType* makes, ExprPtr self, ExprPtr message,
                      ExprPtr formatArgs);
    Value eval(Context& ctx) const override;
    const DeclaredType* type() const override { return makes_; }

private:
    const DeclaredType* makes_;
    ExprPtr self_, message_, formatArgs_;
};

} // namespace tv::script
