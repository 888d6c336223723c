/*
 * Parses class declarations, the bodies of their methods and the expressions that work on classes
 * and objects. A class starts with copies of its parent's fields and virtual table and then adds
 * its members in source order, so a field index or slot of the parent means the same in a
 * descendant. Method bodies come later: parseMethodBody finds the routine made by declareMethod
 * and sets the current class and method, which parseInherited depends on. The expression functions
 * resolve a name against script-declared members first and built-in ones after that.
 */
#include "options/script/class_expressions.h"
#include "options/script/class_types.h"
#include "options/script/parser_impl.h"

namespace tv::script::compiler {

// The key must already be in lower case. Null covers both an unknown name and a type that is no
// class, which lets callers go on to the built-in exception classes.
const DeclaredType* Parser::classType(const std::string& key) const {
    const DeclaredType* t = namedType(key);
    return t && t->shape == TypeShape::Class ? t : nullptr;
}

void Parser::parseClassType(const std::string& name, int line) {
    if (current()) fail("Class types are declared in the unit, not in a routine", line);
    advance(); // class
    // Held by pointer so that the ClassInfo stays in place when the vector grows; its type and its
    // descendants refer to it by address.
    program_.classes.push_back(std::make_unique<ClassInfo>());
    ClassInfo& c = *program_.classes.back();
    c.name = name;
    auto t = std::make_unique<DeclaredType>();
    t->name = name;
    t->shape = TypeShape::Class;
    t->storage = ValueType::Object;
    t->classInfo = &c;
    // The type and its ClassInfo point to each other, and both links must be set before the name
    // is declared below.
    c.type = own(std::move(t));
    Symbol s;
    s.what = Symbol::What::Type;
    s.type = c.type;
    declare(scope(), name, std::move(s), line); // the class may name itself in its members
    if (at(Tok::LParen))
        parseClassParent(c);
    else if (at(Tok::Semicolon))
        fail("Forward class declarations are not supported", line);
    // The semicolon is left for the caller, as is the one after "end".
    if (at(Tok::Semicolon)) return; // "class(Parent);": nothing of its own
    // Source that stops inside the class cannot loop forever: Tok::End is no valid member, so
    // parseClassMember reports it.
    while (!at(Tok::End_))
        parseClassMember(c);
    expect(Tok::End_);
}

void Parser::parseClassParent(ClassInfo& c) {
    expect(Tok::LParen);
    int line = tok().line;
    std::string name = identifier();
    ExceptionClass standard{};
    // Script classes are looked up first, so one of them hides a built-in exception class of the
    // same name.
    if (const DeclaredType* parent = classType(lowerCase(name))) {
        const ClassInfo& p = *parent->classInfo;
        // The class is already declared at this point and would find itself as its parent.
        if (&p == &c) fail("Type '" + name + "' is not completely defined", line);
        c.parent = &p;
        // Handing this on keeps every descendant of an exception class an exception, with its
        // Message and CreateFmt.
        c.exception = p.exception;
        // Inherited entries come first: if the parent has two fields, the first new one gets index
        // 2. Methods are not copied but found through the parent.
        c.fields = p.fields;
        c.virtuals = p.virtuals;
    } else if (findExceptionClass(name, standard)) {
        c.exception = standard;
    } else if (!sameText(name, "TObject")) {
        // Naming TObject leaves the parent null, the same as giving no parent.
        fail("Unknown class '" + name + "'", line);
    }
    expect(Tok::RParen);
}

void Parser::parseClassMember(ClassInfo& c) {
    int line = tok().line;
    if (atWord("strict")) advance();
    if (atWord("private") || atWord("protected") || atWord("public") || atWord("published")) {
        advance(); // every member is reachable: the compiler checks no visibility
        // Only the visibility word is consumed; the loop in parseClassType calls again for
        // whatever follows it.
        return;
    }
    if (accept(Tok::Var)) return;
    if (at(Tok::Procedure) || at(Tok::Function) || atWord("constructor") || atWord("destructor"))
        return declareMethod(c);
    if (atWord("property")) fail("Properties are not supported", line);
    if (!at(Tok::Identifier)) expected("Field or method");
    auto names = nameList();
    expect(Tok::Colon);
    const DeclaredType* fieldType = parseType();
    for (const auto& [name, nameLine] : names) {
        // The fields include the inherited ones, so a parent's field name cannot be reused, while
        // methods holds only this class's own. Testing inside the loop also catches a name given
        // twice in one list.
        if (c.fieldIndex(name) >= 0 || c.methods.count(lowerCase(name)))
            fail("Duplicate identifier '" + name + "'", nameLine);
        c.fields.push_back(Field{name, fieldType});
    }
    expect(Tok::Semicolon);
}

void Parser::declareMethod(ClassInfo& c) {
    MethodInfo m;
    // The role is taken from the current word, so it must be read before parseHeading moves past
    // it.
    if (atWord("constructor")) m.role = MethodInfo::Role::Constructor;
    if (atWord("destructor")) m.role = MethodInfo::Role::Destructor;
    Heading h = parseHeading();
    expect(Tok::Semicolon);
    std::string key = lowerCase(h.name);
    // Inherited methods are not looked at, since a class may override or hide them.
    if (c.methods.count(key) || c.fieldIndex(h.name) >= 0)
        fail("Duplicate identifier '" + h.name + "'", h.line);
    std::unique_ptr<Routine> r = newRoutine(h, c.type);
    r->name = c.name + "." + h.name;
    m.routine = r.get();
    // Each directive ends with its own semicolon, as in "virtual; reintroduce;". The latter is
    // accepted without further effect.
    while (atWord("virtual") || atWord("dynamic") || atWord("override") || atWord("reintroduce") ||
           atWord("abstract") || atWord("overload")) {
        int line = tok().line;
        if (atWord("abstract")) fail("Abstract methods are not supported", line);
        if (atWord("overload")) fail("Overloaded methods are not supported", line);
        if (atWord("virtual") || atWord("dynamic")) {
            // A new virtual method takes the next free slot: after two inherited ones it gets slot
            // 2.
            m.slot = static_cast<int>(c.virtuals.size());
            c.virtuals.push_back(r.get());
        } else if (atWord("override")) {
            // The search starts at the parent, and only a method with a slot, a virtual one, can
            // be overridden.
            const MethodInfo* base = c.parent ? c.parent->findMethod(key) : nullptr;
            if (base && base->slot >= 0) {
                m.slot = base->slot;
                // Taking over the slot makes a call through the parent's type reach this routine.
                // The parent's own table is untouched because this one is a copy.
                c.virtuals[static_cast<size_t>(m.slot)] = r.get();
            } else if (key == "destroy" && m.role == MethodInfo::Role::Destructor) {
                // TObject's virtual destructor
                m.slot = static_cast<int>(c.virtuals.size());
                c.virtuals.push_back(r.get());
            } else {
                fail("There is no method in an ancestor class to be overridden: '" + h.name + "'",
                     line);
            }
        }
        advance();
        expect(Tok::Semicolon);
    }
    // The method is stored by value, so this must wait until the directives have settled its slot.
    c.methods.emplace(key, m);
    ownRoutines_.push_back(r.get());
    // Moving the owner does not move the routine, so the raw pointers stored above stay valid.
    program_.routines.push_back(std::move(r));
}

void Parser::parseMethodBody(const Heading& h) {
    const DeclaredType* type = classType(lowerCase(h.className));
    if (!type) fail("Unknown class '" + h.className + "'", h.line);
    const ClassInfo& c = *type->classInfo;
    // Only methods declared in this very class can get a body here; inherited ones are not
    // searched.
    auto it = c.methods.find(lowerCase(h.name));
    if (it == c.methods.end()) fail("Method '" + h.name + "' is not declared in " + c.name, h.line);
    Routine* r = it->second.routine;
    if (r->body) fail("Identifier redeclared: '" + r->name + "'", h.line);
    // The parameter list may be left out here, in which case the one from the class declaration
    // stands.
    if (h.hasParams && h.params.size() != r->params.size())
        fail("Declaration of '" + r->name + "' differs from previous declaration", h.line);
    // Context for parseInherited, needed before the body is parsed and cleared after it.
    methodClass_ = &c;
    method_ = r;
    methodName_ = h.name;
    parseBody(r, h.line);
    methodClass_ = nullptr;
    method_ = nullptr;
}

ExprPtr Parser::classMember(int line, ExprPtr base, const DeclaredType& type,
                            const std::string& name) {
    const ClassInfo& c = *type.classInfo;
    std::string key = lowerCase(name);
    if (int field = c.fieldIndex(name); field >= 0)
        return checked(std::make_unique<FieldExpr>(line, std::move(base), field,
                                                   *c.fields[size_t(field)].type, true));
    if (const MethodInfo* m = c.findMethod(key)) {
        if (m->role == MethodInfo::Role::Constructor)
            fail("Constructor '" + name + "' is called on the class", line);
        auto call = std::make_unique<CallExpr>(line, name, m->routine, parseArguments());
        // Must be read before base is moved into the call on the next line.
        call->depth = std::max(call->depth, base->depth + 1);
        call->self = std::move(base);
        call->virtualSlot = m->slot;
        calls_.push_back(call.get());
        return checked(std::move(call));
    }
    // Reached only when no method matched, so a script's own Free takes precedence. The
    // parentheses are optional and must be empty.
    if (key == "free") {
        if (accept(Tok::LParen)) expect(Tok::RParen);
        return checked(std::make_unique<FreeExpr>(line, std::move(base)));
    }
    if (key == "classname" || (key == "message" && c.exception))
        return checked(std::make_unique<MemberExpr>(line, std::move(base), name));
    // Null means that the class has no such member and leaves the response to the caller.
    return nullptr;
}

ExprPtr Parser::parseConstruction(int line, const DeclaredType& type) {
    expect(Tok::Dot);
    int nameLine = tok().line;
    std::string name = identifier();
    std::string key = lowerCase(name);
    const ClassInfo& c = *type.classInfo;
    const MethodInfo* m = c.findMethod(key);
    if (m && m->role == MethodInfo::Role::Constructor) {
        auto call = std::make_unique<CallExpr>(line, name, m->routine, parseArguments());
        // There is no object yet, so the call carries the class to construct in place of self.
        call->constructs = &type;
        calls_.push_back(call.get());
        return checked(std::move(call));
    }
    // A match at this point is an ordinary method, which cannot be called on the class. Without
    // one, Create works for any class but CreateFmt only for exceptions.
    if (m || (key != "create" && !(key == "createfmt" && c.exception)))
        fail("Unknown identifier '" + name + "' of " + c.name, nameLine);
    ExprPtr message, args;
    if (c.exception) { // Exception.Create(text), Exception.CreateFmt(format, args)
        expect(Tok::LParen);
        message = parseExpression();
        if (key == "createfmt") {
            expect(Tok::Comma);
            args = parseExpression();
        }
        expect(Tok::RParen);
    } else if (accept(Tok::LParen)) {
        expect(Tok::RParen);
    }
    return checked(std::make_unique<DefaultCreateExpr>(line, &type, nullptr, std::move(message),
                                                       std::move(args)));
}

// Needs the context set by parseMethodBody, as methodClass_ is used without a null test.
ExprPtr Parser::parseInherited(int line) {
    advance(); // inherited
    bool bare = !at(Tok::Identifier);
    std::string name = bare ? methodName_ : identifier();
    std::string key = lowerCase(name);
    auto self = [&] { return variableOf(methodSelf_, line); };
    // A bare inherited passes the method's own parameters on.
    auto arguments = [&] {
        std::vector<ExprPtr> args;
        if (!bare) return parseArguments();
        for (const Param& p : method_->params) {
            Symbol s;
            s.what = Symbol::What::Variable;
            s.where = p.byRef ? VariableExpr::Where::Ref : VariableExpr::Where::Local;
            s.index = p.index;
            // The parameters belong to the method itself, so they share the level of its Self.
            s.level = methodSelf_.level;
            s.type = p.type;
            args.push_back(variableOf(s, line));
        }
        return args;
    };
    const ClassInfo* parent = methodClass_->parent;
    // Starting at the parent keeps an overriding method from finding itself.
    if (const MethodInfo* m = parent ? parent->findMethod(key) : nullptr) {
        auto call = std::make_unique<CallExpr>(line, name, m->routine, arguments());
        // No virtual slot is set, unlike in classMember: dispatching through the slot could lead
        // straight back to the overriding method.
        call->self = self();
        calls_.push_back(call.get());
        return checked(std::move(call));
    }
    std::vector<ExprPtr> args = arguments();
    if (methodClass_->exception && (key == "create" || key == "createfmt")) {
        // A bare inherited is counted too: in a Create with two parameters it passes both and
        // fails, because the built-in Create takes one.
        if (args.size() != (key == "create" ? 1u : 2u))
            fail("Wrong number of arguments for '" + name + "'", line);
        // Despite its name this holds the CreateFmt arguments; the format text is args[0].
        ExprPtr format = args.size() > 1 ? std::move(args[1]) : nullptr;
        // A null type together with self initialises the existing object instead of creating
        // another.
        return checked(std::make_unique<DefaultCreateExpr>(line, nullptr, self(),
                                                           std::move(args[0]), std::move(format)));
    }
    // TObject's Create and Destroy do nothing, nor does a bare inherited without an ancestor's
    // method.
    if (!bare && key != "create" && key != "destroy")
        fail("Unknown identifier '" + name + "'", line);
    return std::make_unique<ConstExpr>(line, Value());
}

// Serves both the test and the cast: with cast set, the node also gets a result type.
ExprPtr Parser::parseClassTest(int line, ExprPtr object, bool cast) {
    int nameLine = tok().line;
    std::string name = identifier();
    ExceptionClass standard{};
    if (const DeclaredType* t = classType(lowerCase(name)))
        return checked(std::make_unique<ClassTestExpr>(line, std::move(object), t->classInfo,
                                                       standard, cast ? t : nullptr));
    if (!findExceptionClass(name, standard)) fail("Unknown class '" + name + "'", nameLine);
    // A null class tells the node to go by the standard exception class. Such a class has no
    // declared type here, so a cast to it yields a variant.
    return checked(std::make_unique<ClassTestExpr>(line, std::move(object), nullptr, standard,
                                                   cast ? &variantType() : nullptr));
}

} // namespace tv::script::compiler
