/*
 * Builds expression trees from the token stream by recursive descent, with one function per kind
 * of construct. parseLevel handles three operator levels, parseFactor reads literals, prefix
 * operators and brackets, and parseDesignator resolves a name and passes the result to
 * parseSelectors, which wraps it in index and member nodes. Constant operands are evaluated during
 * parsing, so a ScriptFault they raise becomes a compile error. Name lookup depends on parser
 * state shared with the statement code: scopes_ for the routines being read and withs_ for the
 * open with targets. Nodes with children go through checked(), which limits how deep a tree may
 * grow.
 */
#include <algorithm>

#include "options/script/class_expressions.h"
#include "options/script/parser_impl.h"
#include "options/script/record_types.h"
#include "options/script/string_list.h"

namespace tv::script::compiler {

// parseLevel builds a chain such as a + b + c + d in a loop, so the tree gets deeper without
// parseExpression being entered again. Limiting recursion alone would miss that, hence this test
// on the finished node. e must not be null.
ExprPtr Parser::checked(ExprPtr e) {
    if (e->depth > kMaxExprDepth) fail("Expression too complex", e->line());
    return e;
}

// The folded result is a ConstExpr too, so folding carries on up the tree. In 1 + 2 + x the first
// sum becomes 3 and just 3 + x stays as a BinaryExpr, while x + 1 + 2 with a variable x folds
// nothing, because its left operand is never constant.
ExprPtr Parser::makeBinary(int line, BinaryOp op, ExprPtr a, ExprPtr b) {
    if (a->constant() && b->constant()) {
        try {
            return std::make_unique<ConstExpr>(line,
                                               foldBinary(op, *a->constant(), *b->constant()));
        } catch (const ScriptFault& f) {
            // Callers of the parser see one kind of error: the fault is reported through fail() at
            // the operator's line.
            fail(f.what(), line);
        }
    }
    return checked(std::make_unique<BinaryExpr>(line, op, std::move(a), std::move(b)));
}

ExprPtr Parser::makeUnary(int line, UnaryOp op, ExprPtr a) {
    if (a->constant()) {
        try {
            return std::make_unique<ConstExpr>(line, foldUnary(op, *a->constant()));
        } catch (const ScriptFault& f) {
            fail(f.what(), line);
        }
    }
    return checked(std::make_unique<UnaryExpr>(line, op, std::move(a)));
}

// And shares level 2 with multiplication and Or shares level 1 with addition, while comparisons
// sit at 0. So a < b and c < d starts out as a < (b and c), and comparisons joined by and need
// parentheses. An empty result tells parseLevel that its level has ended.
std::optional<BinaryOp> Parser::binaryOperator(Tok t, int level) {
    struct Entry {
        Tok tok;
        BinaryOp op;
        int level;
    };
    static constexpr Entry kTable[] = {
        {Tok::Equal, BinaryOp::Eq, 0},     {Tok::NotEqual, BinaryOp::Ne, 0},
        {Tok::Less, BinaryOp::Lt, 0},      {Tok::LessEqual, BinaryOp::Le, 0},
        {Tok::Greater, BinaryOp::Gt, 0},   {Tok::GreaterEqual, BinaryOp::Ge, 0},
        {Tok::In, BinaryOp::In, 0},        {Tok::Plus, BinaryOp::Add, 1},
        {Tok::Minus, BinaryOp::Sub, 1},    {Tok::Or, BinaryOp::Or, 1},
        {Tok::Xor, BinaryOp::Xor, 1},      {Tok::Star, BinaryOp::Mul, 2},
        {Tok::Slash, BinaryOp::Divide, 2}, {Tok::Div, BinaryOp::Div, 2},
        {Tok::Mod, BinaryOp::Mod, 2},      {Tok::And, BinaryOp::And, 2},
        {Tok::Shl, BinaryOp::Shl, 2},      {Tok::Shr, BinaryOp::Shr, 2},
    };
    for (const Entry& e : kTable)
        if (e.tok == t && e.level == level) return e.op;
    return std::nullopt;
}

// Starts at the loosest level. Parentheses, arguments and indexes come back here, so a new Nest is
// made for each of them while the outer ones are still alive.
ExprPtr Parser::parseExpression() {
    Nest nest(*this);
    return parseLevel(0);
}

// Operators of one level group to the left, because each result becomes the next left operand: 10
// - 3 - 2 first makes 7, then 5.
ExprPtr Parser::parseLevel(int level) {
    ExprPtr a = parseOperand(level);
    while (true) {
        int line = tok().line;
        // These two are matched as words, not through the token table of binaryOperator. as ranks
        // with multiplication and may be followed by more operators of that level; is ranks with
        // the comparisons and ends the level as they do.
        if ((level == 0 && atWord("is")) || (level == 2 && atWord("as"))) {
            advance();
            a = parseClassTest(line, std::move(a), level == 2);
            if (level == 0) break;
            continue;
        }
        auto op = binaryOperator(tok().kind, level);
        if (!op) break;
        advance();
        a = makeBinary(line, *op, std::move(a), parseOperand(level));
        if (level == 0) break; // comparisons do not chain
    }
    return a;
}

ExprPtr Parser::parseFactor() {
    Nest nest(*this);
    const Token& t = tok();
    int line = t.line;
    switch (t.kind) {
    case Tok::Integer: {
        // t is a reference to the current token, so the literal is taken out of it before
        // advance() moves on.
        Value v = Value::integer(t.integer);
        advance();
        return std::make_unique<ConstExpr>(line, std::move(v));
    }
    case Tok::Real: {
        Value v(t.real);
        advance();
        return std::make_unique<ConstExpr>(line, std::move(v));
    }
    // A string literal may be followed by selectors, so 'abc'[2] parses; numbers and nil return
    // without that step.
    case Tok::String: {
        Value v(t.text);
        advance();
        return parseSelectors(std::make_unique<ConstExpr>(line, std::move(v)));
    }
    case Tok::Nil:
        advance();
        return std::make_unique<ConstExpr>(line, Value(std::shared_ptr<Object>()));
    case Tok::LParen: {
        advance();
        ExprPtr e = parseExpression();
        expect(Tok::RParen);
        return parseSelectors(std::move(e));
    }
    // The operand of a prefix operator is a single factor, so not a = b means (not a) = b, and -a
    // * b negates a before multiplying.
    case Tok::Not:
        advance();
        return makeUnary(line, UnaryOp::Not, parseFactor());
    case Tok::Minus:
        advance();
        return makeUnary(line, UnaryOp::Negate, parseFactor());
    case Tok::Plus:
        advance();
        return makeUnary(line, UnaryOp::Plus, parseFactor());
    case Tok::LBracket:
        return parseSelectors(parseBrackets());
    case Tok::Identifier: {
        ExprPtr e = parseDesignator(false);
        // A factor is read where a value is wanted, so a call that forms the whole designator is
        // flagged here. A call standing as a statement reaches parseDesignator from
        // parseSimpleStatement and does not pass this line.
        if (auto* call = dynamic_cast<CallExpr*>(e.get())) call->valueUsed = true;
        return e;
    }
    default:
        expected("Expression");
    }
}

// One range anywhere makes the whole list a set: [1, 3..5] gives a SetExpr with two items, while
// [1, 3] gives an ArrayExpr with two values. An empty [] takes the array path and counts as
// constant.
ExprPtr Parser::parseBrackets() {
    int line = tok().line;
    expect(Tok::LBracket);
    std::vector<SetExpr::Item> items;
    bool ranges = false, constant = true;
    if (!at(Tok::RBracket)) {
        do {
            SetExpr::Item item;
            item.low = parseExpression();
            if (accept(Tok::DotDot)) {
                item.high = parseExpression();
                ranges = true;
            }
            // Has to run before item is moved into the list. A single item has a null high, which
            // must be tested before it is used.
            constant = constant && item.low->constant() && (!item.high || item.high->constant());
            items.push_back(std::move(item));
        } while (accept(Tok::Comma));
    }
    expect(Tok::RBracket);
    ExprPtr e;
    if (ranges) {
        e = checked(std::make_unique<SetExpr>(line, std::move(items)));
    } else {
        std::vector<ExprPtr> values;
        for (auto& item : items)
            values.push_back(std::move(item.low));
        e = checked(std::make_unique<ArrayExpr>(line, std::move(values)));
    }
    if (!constant) return e;
    // With nothing but constant items there are no variables to look up, so an empty Context is
    // enough for the evaluation.
    Context none;
    try {
        return std::make_unique<ConstExpr>(line, e->eval(none));
    } catch (const ScriptFault& f) {
        fail(f.what(), line);
    }
}

// Without an opening parenthesis nothing is consumed and the list is empty, so Foo and Foo() look
// the same to the callers.
std::vector<ExprPtr> Parser::parseArguments() {
    std::vector<ExprPtr> args;
    if (!accept(Tok::LParen)) return args;
    if (!at(Tok::RParen)) {
        do {
            args.push_back(parseExpression());
        } while (accept(Tok::Comma));
    }
    expect(Tok::RParen);
    return args;
}

// The order of the tests decides which meaning of a name wins: open with targets, script symbols,
// host constants, intrinsics, host routines, true and false, built-in types, then exception
// classes. A script symbol named High therefore hides the intrinsic. statementStart says that the
// name opens a statement, where it may be the target of an assignment.
ExprPtr Parser::parseDesignator(bool statementStart) {
    int line = tok().line;
    if (methodClass_ && atWord("inherited") && !findSymbol("inherited"))
        return parseSelectors(parseInherited(line));
    std::string name = identifier();
    std::string key = lowerCase(name);
    ExprPtr e;
    ExceptionClass exceptionClass{};
    if (ExprPtr member = withMember(line, name)) {
        e = std::move(member);
    } else if (const Symbol* s = findSymbol(key)) {
        switch (s->what) {
        case Symbol::What::Constant:
            e = std::make_unique<ConstExpr>(line, s->value, s->type);
            break;
        case Symbol::What::Variable:
            e = variableOf(*s, line);
            // parseSelectors has no case for host types and would build a plain MemberExpr, so the
            // first member of a host variable is looked up here in its RecordType.
            if (s->type && s->type->host && at(Tok::Dot))
                e = parseRecordMember(std::move(e), *s->type->host);
            break;
        // Returns without the parseSelectors call at the end, since parseTypeUse applies selectors
        // itself on each path that succeeds.
        case Symbol::What::Type:
            return parseTypeUse(line, *s->type);
        case Symbol::What::Routine: {
            // Assignment to the name of a function being read sets its result.
            int k = level();
            // k counts from 1, so scope k is scopes_[k - 1], and 0 means that the function is not
            // being read at the moment. If G is nested in the top-level function F and contains F
            // := 1, k goes from 2 to 1, and the result variable gets level 1, the level of F.
            while (k > 0 && scopes_[static_cast<size_t>(k) - 1].routine != s->routine)
                --k;
            if (k > 0 && s->routine->isFunction && statementStart && at(Tok::Assign)) {
                Symbol result;
                result.what = Symbol::What::Variable;
                result.level = k;
                result.type = s->routine->resultType;
                e = variableOf(result, line);
            } else {
                // In any other position the name is a call, so F read inside F is a recursive call
                // and not its result so far.
                e = routineCall(line, name, s->routine);
            }
            break;
        }
        }
    } else if (auto c = hosts_.constants.find(key); c != hosts_.constants.end()) {
        e = std::make_unique<ConstExpr>(line, c->second);
    } else if (ExprPtr intrinsic = parseIntrinsic(line, key)) {
        e = std::move(intrinsic);
    } else if (auto h = hosts_.routines.find(key); h != hosts_.routines.end()) {
        std::vector<ExprPtr> args = parseArguments();
        const HostRoutine& host = h->second;
        int n = static_cast<int>(args.size());
        // A negative maxArgs means that there is no upper limit.
        if (n < host.minArgs || (host.maxArgs >= 0 && n > host.maxArgs))
            fail("Wrong number of arguments for '" + name + "'", line);
        // Bit i of refArgs asks for a variable as argument i, so a mask of 5 covers arguments 0
        // and 2. Variables of a host type are refused there even when they count as assignable.
        for (int i = 0; i < n && i < 32; ++i) {
            const Expr& arg = *args[static_cast<size_t>(i)];
            if ((host.refArgs >> i & 1u) && (!arg.assignable() || (arg.type() && arg.type()->host)))
                fail("Variable required", arg.line());
        }
        e = checked(std::make_unique<HostCallExpr>(line, &host, std::move(args)));
    } else if (key == "true" || key == "false") {
        e = std::make_unique<ConstExpr>(line, Value(key == "true"), &booleanType());
    } else if (const DeclaredType* builtin = builtinType(key)) {
        return parseTypeUse(line, *builtin);
    } else if (findExceptionClass(key, exceptionClass) && at(Tok::Dot)) {
        e = parseNewException(line, exceptionClass);
    } else if (at(Tok::Assign) || at(Tok::LBracket) || at(Tok::Dot) ||
               (statementStart && !at(Tok::LParen) && !at(Tok::Semicolon) && !at(Tok::End_) &&
                !at(Tok::Else) && !at(Tok::Until) && !at(Tok::Except) && !at(Tok::Finally) &&
                !at(Tok::End))) {
        // With Foo undeclared, Foo := 1 fails here, while Foo; and Foo(1) fall through to an
        // unbound call. Inside an expression an undeclared name falls through as well unless :=, [
        // or a dot follows, so it is not rejected at this point.
        fail("Unknown identifier '" + name + "'", line);
    } else {
        // Possibly a routine declared further down; bound when the unit is read.
        e = routineCall(line, name, nullptr);
    }
    return parseSelectors(std::move(e));
}

// hops is 0 when a routine calls one nested directly in it, 1 for itself or a sibling, and 2 for a
// sibling of its parent: from level 2, calling a level 1 routine gives 2 - 1 + 1 = 2. A null r
// leaves the call unbound with 0 hops.
ExprPtr Parser::routineCall(int line, const std::string& name, Routine* r) {
    // A nested routine gets its enclosing routine's frame: hops frames up from the caller's.
    int hops = r ? level() - r->level + 1 : 0;
    auto call = std::make_unique<CallExpr>(line, name, r, parseArguments(), hops);
    // The choice depends on the arguments, so it has to wait until the CallExpr holds them.
    if (r && r->nextOverload) call->routine = chooseOverload(*call, r);
    // The raw pointer survives the move below, which changes the owner of the node but not its
    // address.
    calls_.push_back(call.get());
    return checked(std::move(call));
}

// For other names this returns null with no token consumed, which lets parseDesignator try its
// next meaning. The four names handled here require an opening parenthesis.
ExprPtr Parser::parseIntrinsic(int line, const std::string& key) {
    if (key != "high" && key != "low" && key != "setlength" && key != "assert") return nullptr;
    expect(Tok::LParen);
    if (key == "assert") {
        ExprPtr condition = parseExpression();
        ExprPtr message;
        if (accept(Tok::Comma)) message = parseExpression();
        expect(Tok::RParen);
        return checked(std::make_unique<AssertExpr>(line, std::move(condition), std::move(message),
                                                    unit_->name));
    }
    if (key == "setlength") {
        ExprPtr target = parseExpression();
        const DeclaredType* t = target->type();
        bool variable = dynamic_cast<VariableExpr*>(target.get()) ||
                        dynamic_cast<ElementExpr*>(target.get()) ||
                        dynamic_cast<FieldExpr*>(target.get());
        // The ordinal test keeps out types that are stored as strings but are ordinals; just real
        // strings and dynamic arrays have a length to set.
        if (!variable || !t ||
            (t->shape != TypeShape::DynamicArray &&
             !(t->storage == ValueType::String && t->ordinal == Ordinal::None)))
            fail("Dynamic array or string variable required", target->line());
        std::vector<ExprPtr> lengths;
        const DeclaredType* dimension = t;
        // dimension steps one array level down per length. For an array of array of Integer,
        // SetLength(a, 3, 4) checks the outer array for 3 and the inner one for 4; a third length
        // would meet Integer and fail. A string takes exactly one length.
        while (accept(Tok::Comma)) {
            if (!dimension || (dimension->shape != TypeShape::DynamicArray && !lengths.empty()) ||
                (lengths.size() == 1 && t->storage == ValueType::String))
                fail("Wrong number of arguments for 'SetLength'", line);
            lengths.push_back(parseExpression());
            dimension = dimension->element;
        }
        expect(Tok::RParen);
        if (lengths.empty()) fail("Wrong number of arguments for 'SetLength'", line);
        return checked(
            std::make_unique<SetLengthExpr>(line, std::move(target), std::move(lengths)));
    }
    bool high = key == "high";
    const DeclaredType* t = nullptr;
    ExprPtr value;
    // A name directly before the closing parenthesis may be a type, as in High(T). It is consumed
    // here when it names one; otherwise the same token is read again as an expression.
    if (at(Tok::Identifier) && peekTok().kind == Tok::RParen) {
        t = namedType(lowerCase(tok().text));
        if (t) advance();
    }
    if (!t) {
        value = parseExpression();
        t = value->type();
    }
    expect(Tok::RParen);
    // Bounds fixed by the type become a constant. For an array[1..5], Low gives 1 and High gives
    // 5, both typed as the index type. Dynamic arrays and strings have no such bounds and go on to
    // BoundExpr.
    if (t && (isOrdinal(*t) || t->shape == TypeShape::StaticArray)) {
        const DeclaredType& ordinal = t->shape == TypeShape::StaticArray ? *t->index : *t;
        return std::make_unique<ConstExpr>(line, ordinalValue(ordinal, high ? t->high : t->low),
                                           &ordinal);
    }
    // A null value means that a type name was given, and without fixed bounds there is nothing to
    // measure. Untyped and Variant values pass the next test, as their kind is not known while
    // parsing.
    if (!value) fail("Ordinal or array type required", line);
    if (t && !isArray(*t) && t->storage != ValueType::String && t->storage != ValueType::Variant)
        fail("Ordinal or array type required", line);
    return checked(std::make_unique<BoundExpr>(line, std::move(value), high));
}

ExprPtr Parser::parseTypeUse(int line, const DeclaredType& type) {
    if (&type == &stringListType() && at(Tok::Dot)) { // TStringList.Create
        advance();
        if (!atWord("Create")) expected("'Create'");
        advance();
        if (accept(Tok::LParen)) expect(Tok::RParen);
        return parseSelectors(std::make_unique<NewObjectExpr>(line, createStringList));
    }
    // A class name without a dot is not a construction and goes on to the cast below, as in T(x).
    if (type.shape == TypeShape::Class && at(Tok::Dot))
        return parseSelectors(parseConstruction(line, type));
    if (type.shape == TypeShape::DynamicArray && at(Tok::Dot)) { // TArray.Create(a, b)
        advance();
        if (!atWord("Create")) expected("'Create'");
        advance();
        std::vector<ExprPtr> items = parseArguments();
        // The bare ArrayExpr is given no declared type, so the cast around it supplies the one
        // named in the script.
        auto array = checked(std::make_unique<ArrayExpr>(line, std::move(items)));
        return parseSelectors(checked(std::make_unique<CastExpr>(line, type, std::move(array))));
    }
    bool castable = (type.shape == TypeShape::Simple && type.storage != ValueType::Record) ||
                    type.shape == TypeShape::Class;
    if (!at(Tok::LParen) || !castable) fail("Type '" + type.name + "' is not a value", line);
    advance();
    ExprPtr value = parseExpression();
    expect(Tok::RParen);
    // Must be read before value is moved into the CastExpr, which leaves the pointer null.
    bool constant = value->constant() != nullptr;
    ExprPtr cast = checked(std::make_unique<CastExpr>(line, type, std::move(value)));
    if (constant) {
        Context none;
        try {
            // The folded constant is given the target type, so selectors and later type checks
            // still see the result of the cast.
            cast = std::make_unique<ConstExpr>(line, cast->eval(none), &type);
        } catch (const ScriptFault& f) {
            fail(f.what(), line);
        }
    }
    return parseSelectors(std::move(cast));
}

// Both forms need parentheses and a message. CreateFmt also requires a second argument, as in
// CreateFmt('%d', [n]); for Create args stays null.
ExprPtr Parser::parseNewException(int line, ExceptionClass cls) {
    expect(Tok::Dot);
    bool format = atWord("CreateFmt");
    if (!format && !atWord("Create")) expected("'Create'");
    advance();
    expect(Tok::LParen);
    ExprPtr message = parseExpression();
    ExprPtr args;
    if (format) {
        expect(Tok::Comma);
        args = parseExpression();
    }
    expect(Tok::RParen);
    return checked(
        std::make_unique<NewExceptionExpr>(line, cls, std::move(message), std::move(args)));
}

ExprPtr Parser::parseRecordMember(ExprPtr base, const RecordType& type) {
    expect(Tok::Dot);
    int line = tok().line;
    std::string name = identifier();
    if (ExprPtr e = recordMember(line, std::move(base), type, name)) return e;
    fail("Unknown identifier '" + name + "' of " + type.name, line);
}

// Methods are tried before properties. On null the base has already been moved in and is gone, so
// a caller cannot use it for another attempt.
ExprPtr Parser::recordMember(int line, ExprPtr base, const RecordType& type,
                             const std::string& name) {
    std::string key = lowerCase(name);
    if (auto m = type.methods.find(key); m != type.methods.end()) {
        std::vector<ExprPtr> args = parseArguments();
        int n = static_cast<int>(args.size());
        const RecordMethod& method = m->second;
        if (n < method.minArgs || (method.maxArgs >= 0 && n > method.maxArgs))
            fail("Wrong number of arguments for '" + name + "'", line);
        // The node gets a pointer to the entry in type.methods, so the RecordType has to outlive
        // the expression tree.
        return checked(
            std::make_unique<RecordMethodExpr>(line, std::move(base), &method, std::move(args)));
    }
    if (auto p = type.properties.find(key); p != type.properties.end())
        return checked(std::make_unique<RecordPropertyExpr>(line, std::move(base), &p->second));
    return nullptr;
}

ExprPtr Parser::withMember(int line, const std::string& name) {
    // The innermost target wins: in with a, b do x, b is searched before a.
    for (auto it = withs_.rbegin(); it != withs_.rend(); ++it) {
        const DeclaredType& t = *it->type;
        if (t.shape == TypeShape::Record) {
            int field = fieldIndex(t, name);
            if (field >= 0)
                return checked(
                    std::make_unique<FieldExpr>(line, variableOf(it->ref, line), field,
                                                *t.fields[static_cast<size_t>(field)].type));
        } else if (t.shape == TypeShape::Class) {
            // Inside a method the routine's own names come before the object's members.
            if (it->self && std::any_of(scopes_.begin(), scopes_.end(), [&](const RoutineScope& r) {
                    return r.symbols.count(lowerCase(name)) > 0;
                }))
                continue;
            if (ExprPtr e = classMember(line, variableOf(it->ref, line), t, name)) return e;
        } else if (t.host) {
            const RecordType& host = *t.host;
            // The tables are checked first, so recordMember is entered just for names that it can
            // resolve.
            std::string key = lowerCase(name);
            if (host.methods.count(key) || host.properties.count(key))
                return recordMember(line, variableOf(it->ref, line), host, name);
        }
    }
    return nullptr;
}

// Stops at the first token that is neither [ nor a dot with an identifier after it, and leaves
// that token to the caller.
ExprPtr Parser::parseSelectors(ExprPtr e) {
    while (true) {
        int line = tok().line;
        const DeclaredType* t = e->type();
        if (accept(Tok::LBracket)) {
            do {
                // The type is read again for each index, since m[1, 2] builds the same nodes as
                // m[1][2]: the first index yields the row, and the type of the row decides which
                // node the second one gets.
                t = e->type();
                ExprPtr index = parseExpression();
                if (t && isArray(*t))
                    e = checked(
                        std::make_unique<ElementExpr>(line, std::move(e), std::move(index), *t));
                else
                    e = checked(std::make_unique<IndexExpr>(line, std::move(e), std::move(index)));
            } while (accept(Tok::Comma));
            expect(Tok::RBracket);
        } else if (at(Tok::Dot) && peekTok().kind == Tok::Identifier) {
            advance();
            int nameLine = tok().line;
            std::string name = identifier();
            if (t && t->shape == TypeShape::Record) {
                int field = fieldIndex(*t, name);
                if (field < 0) fail("Unknown identifier '" + name + "' of " + t->name, nameLine);
                e = checked(std::make_unique<FieldExpr>(
                    line, std::move(e), field, *t->fields[static_cast<size_t>(field)].type));
            } else if (t && t->shape == TypeShape::Class) {
                e = classMember(line, std::move(e), *t, name);
                if (!e) fail("Unknown identifier '" + name + "' of " + t->name, nameLine);
            } else if (at(Tok::LParen)) {
                std::vector<ExprPtr> args = parseArguments();
                e = checked(std::make_unique<MethodCallExpr>(line, std::move(e), std::move(name),
                                                             std::move(args)));
            } else if (accept(Tok::LBracket)) {
                // The bracket belongs to the member here: x.Items[i] becomes one MemberExpr with
                // an index, not an IndexExpr around x.Items. One index is allowed; a further
                // bracket is read in the next round of the loop.
                ExprPtr index = parseExpression();
                expect(Tok::RBracket);
                e = checked(std::make_unique<MemberExpr>(line, std::move(e), std::move(name),
                                                         std::move(index)));
            } else {
                // Without a declared record or class type the name cannot be checked here, so it
                // is handed on as text.
                e = checked(std::make_unique<MemberExpr>(line, std::move(e), std::move(name)));
            }
        } else {
            return e;
        }
    }
}

} // namespace tv::script::compiler
