#include "options/script/parser_impl.h"
#include "options/script/record_types.h"

namespace tv::script::compiler {

ExprPtr Parser::checked(ExprPtr e) {
    if (e->depth > kMaxExprDepth) fail("Expression too complex", e->line());
    return e;
}

ExprPtr Parser::makeBinary(int line, BinaryOp op, ExprPtr a, ExprPtr b) {
    if (a->constant() && b->constant()) {
        try {
            return std::make_unique<ConstExpr>(line,
                                               applyBinary(op, *a->constant(), *b->constant()));
        } catch (const ScriptFault& f) {
            fail(f.what(), line);
        }
    }
    return checked(std::make_unique<BinaryExpr>(line, op, std::move(a), std::move(b)));
}

ExprPtr Parser::makeUnary(int line, UnaryOp op, ExprPtr a) {
    if (a->constant()) {
        try {
            return std::make_unique<ConstExpr>(line, applyUnary(op, *a->constant()));
        } catch (const ScriptFault& f) {
            fail(f.what(), line);
        }
    }
    return checked(std::make_unique<UnaryExpr>(line, op, std::move(a)));
}

std::optional<BinaryOp> Parser::binaryOperator(Tok t, int level) {
    struct Entry {
        Tok tok;
        BinaryOp op;
        int level;
    };
    static constexpr Entry kTable[] = {
        {Tok::Equal, BinaryOp::Eq, 0},   {Tok::NotEqual, BinaryOp::Ne, 0},
        {Tok::Less, BinaryOp::Lt, 0},    {Tok::LessEqual, BinaryOp::Le, 0},
        {Tok::Greater, BinaryOp::Gt, 0}, {Tok::GreaterEqual, BinaryOp::Ge, 0},
        {Tok::Plus, BinaryOp::Add, 1},   {Tok::Minus, BinaryOp::Sub, 1},
        {Tok::Or, BinaryOp::Or, 1},      {Tok::Xor, BinaryOp::Xor, 1},
        {Tok::Star, BinaryOp::Mul, 2},   {Tok::Slash, BinaryOp::Divide, 2},
        {Tok::Div, BinaryOp::Div, 2},    {Tok::Mod, BinaryOp::Mod, 2},
        {Tok::And, BinaryOp::And, 2},    {Tok::Shl, BinaryOp::Shl, 2},
        {Tok::Shr, BinaryOp::Shr, 2},
    };
    for (const Entry& e : kTable)
        if (e.tok == t && e.level == level) return e.op;
    return std::nullopt;
}

ExprPtr Parser::parseExpression() {
    Nest nest(*this);
    return parseLevel(0);
}

ExprPtr Parser::parseLevel(int level) {
    ExprPtr a = parseOperand(level);
    while (auto op = binaryOperator(tok().kind, level)) {
        int line = tok().line;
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
        Value v(static_cast<int32_t>(t.integer));
        advance();
        return std::make_unique<ConstExpr>(line, std::move(v));
    }
    case Tok::Real: {
        Value v(t.real);
        advance();
        return std::make_unique<ConstExpr>(line, std::move(v));
    }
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
    case Tok::Not:
        advance();
        return makeUnary(line, UnaryOp::Not, parseFactor());
    case Tok::Minus:
        advance();
        return makeUnary(line, UnaryOp::Negate, parseFactor());
    case Tok::Plus:
        advance();
        return makeUnary(line, UnaryOp::Plus, parseFactor());
    case Tok::LBracket: {
        advance();
        std::vector<ExprPtr> items;
        if (!at(Tok::RBracket)) {
            do {
                items.push_back(parseExpression());
            } while (accept(Tok::Comma));
        }
        expect(Tok::RBracket);
        return parseSelectors(checked(std::make_unique<ArrayExpr>(line, std::move(items))));
    }
    case Tok::Identifier: {
        ExprPtr e = parseDesignator(false);
        if (auto* call = dynamic_cast<CallExpr*>(e.get())) call->valueUsed = true;
        return e;
    }
    default:
        expected("Expression");
    }
}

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

ExprPtr Parser::parseDesignator(bool statementStart) {
    int line = tok().line;
    std::string name = identifier();
    std::string key = lowerCase(name);
    ExprPtr e;
    if (const Symbol* s = findSymbol(key)) {
        switch (s->what) {
        case Symbol::What::Constant:
            e = std::make_unique<ConstExpr>(line, s->value);
            break;
        case Symbol::What::Variable:
            e = std::make_unique<VariableExpr>(line, s->where, s->index, s->type, s->record);
            if (s->record && at(Tok::Dot)) e = parseRecordMember(std::move(e), *s->record);
            break;
        case Symbol::What::Routine:
            if (s->routine == current_ && current_->isFunction && statementStart &&
                at(Tok::Assign)) {
                // assignment to the function's name sets its result
                e = std::make_unique<VariableExpr>(line, VariableExpr::Where::Local, 0,
                                                   current_->resultType);
            } else {
                e = routineCall(line, name, s->routine);
            }
            break;
        }
    } else if (auto c = hosts_.constants.find(key); c != hosts_.constants.end()) {
        e = std::make_unique<ConstExpr>(line, c->second);
    } else if (auto h = hosts_.routines.find(key); h != hosts_.routines.end()) {
        std::vector<ExprPtr> args = parseArguments();
        const HostRoutine& host = h->second;
        int n = static_cast<int>(args.size());
        if (n < host.minArgs || (host.maxArgs >= 0 && n > host.maxArgs))
            fail("Wrong number of arguments for '" + name + "'", line);
        for (int i = 0; i < n && i < 32; ++i)
            if ((host.refArgs >> i & 1u) &&
                (!args[static_cast<size_t>(i)]->assignable() ||
                 args[static_cast<size_t>(i)]->declaredType() == ValueType::Record))
                fail("Variable required", args[static_cast<size_t>(i)]->line());
        e = checked(std::make_unique<HostCallExpr>(line, &host, std::move(args)));
    } else if (key == "true" || key == "false") {
        e = std::make_unique<ConstExpr>(line, Value(key == "true"));
    } else if (key == "exception" && at(Tok::Dot)) {
        advance();
        if (!atWord("Create")) expected("'Create'");
        advance();
        expect(Tok::LParen);
        ExprPtr message = parseExpression();
        expect(Tok::RParen);
        e = checked(std::make_unique<NewExceptionExpr>(line, std::move(message)));
    } else if (at(Tok::Assign) || at(Tok::LBracket) || at(Tok::Dot) ||
               (statementStart && !at(Tok::LParen) && !at(Tok::Semicolon) && !at(Tok::End_) &&
                !at(Tok::Else) && !at(Tok::Until) && !at(Tok::Except) && !at(Tok::Finally) &&
                !at(Tok::End))) {
        fail("Unknown identifier '" + name + "'", line);
    } else {
        // Possibly a routine declared further down; bound when the unit is read.
        e = routineCall(line, name, nullptr);
    }
    return parseSelectors(std::move(e));
}

ExprPtr Parser::routineCall(int line, const std::string& name, Routine* r) {
    auto call = std::make_unique<CallExpr>(line, name, r, parseArguments());
    calls_.push_back(call.get());
    return checked(std::move(call));
}

ExprPtr Parser::parseRecordMember(ExprPtr base, const RecordType& type) {
    expect(Tok::Dot);
    int line = tok().line;
    std::string name = identifier();
    std::string key = lowerCase(name);
    if (auto m = type.methods.find(key); m != type.methods.end()) {
        std::vector<ExprPtr> args = parseArguments();
        int n = static_cast<int>(args.size());
        const RecordMethod& method = m->second;
        if (n < method.minArgs || (method.maxArgs >= 0 && n > method.maxArgs))
            fail("Wrong number of arguments for '" + name + "'", line);
        return checked(
            std::make_unique<RecordMethodExpr>(line, std::move(base), &method, std::move(args)));
    }
    if (auto p = type.properties.find(key); p != type.properties.end())
        return checked(std::make_unique<RecordPropertyExpr>(line, std::move(base), &p->second));
    fail("Unknown identifier '" + name + "' of " + type.name, line);
}

ExprPtr Parser::parseSelectors(ExprPtr e) {
    while (true) {
        int line = tok().line;
        if (accept(Tok::LBracket)) {
            do {
                e = checked(std::make_unique<IndexExpr>(line, std::move(e), parseExpression()));
            } while (accept(Tok::Comma));
            expect(Tok::RBracket);
        } else if (at(Tok::Dot) && peekTok().kind == Tok::Identifier) {
            advance();
            e = checked(std::make_unique<MemberExpr>(line, std::move(e), identifier()));
        } else {
            return e;
        }
    }
}

} // namespace tv::script::compiler
