/*
 * Parses statements by recursive descent and builds the statement tree, calling the expression
 * parser for conditions, targets and values. parseStatement picks a handler by the current token,
 * and the handlers call it again for their bodies, while parseStatementList gathers statements up
 * to a closing token that its caller then consumes. Context travels in parser state that must be
 * restored after a body: loops_ permits Break and Continue, withs_ makes members visible by bare
 * name, and the current scope briefly holds an exception variable. Plain assignments end in
 * makeAssignment, which checks types and recognises string appends.
 */
#include "options/script/class_expressions.h"
#include "options/script/parser_impl.h"
#include "options/script/record_types.h"

namespace tv::script::compiler {

// The closing token is checked but left in place. Empty statements come back as null and are
// dropped, so a semicolon right before the end is accepted. Each round consumes a semicolon,
// returns or fails, so the loop cannot stall.
std::vector<StmtPtr> Parser::parseStatementList(const std::vector<Tok>& ends) {
    std::vector<StmtPtr> list;
    while (true) {
        if (StmtPtr s = parseStatement()) list.push_back(std::move(s));
        if (accept(Tok::Semicolon)) continue;
        for (Tok e : ends)
            if (at(e)) return list;
        // A token that could start another statement points to a missing semicolon. For anything
        // else the message names the first of the permitted ends, so a try body asks for finally.
        if (at(Tok::Identifier) || at(Tok::Begin) || at(Tok::If) || at(Tok::For) ||
            at(Tok::While) || at(Tok::Repeat) || at(Tok::Case) || at(Tok::Try) || at(Tok::Raise) ||
            at(Tok::With))
            expected("';'");
        expected(tokenName(ends.front()));
    }
}

// Returns null for an empty statement and leaves the token that ended it unread. A loop, branch or
// handler body can therefore be null, as in while x do followed by a semicolon.
StmtPtr Parser::parseStatement() {
    Nest nest(*this);
    int line = tok().line;
    switch (tok().kind) {
    case Tok::Begin: {
        advance();
        auto body = parseStatementList({Tok::End_});
        expect(Tok::End_);
        return std::make_unique<BlockStmt>(line, std::move(body));
    }
    case Tok::If:
        return parseIf();
    case Tok::Case:
        return parseCase();
    case Tok::For:
        return parseFor();
    case Tok::While: {
        advance();
        ExprPtr cond = parseExpression();
        expect(Tok::Do);
        // Raised after the condition has been read and lowered right after the body, so that Break
        // and Continue are accepted in the body alone.
        ++loops_;
        StmtPtr body = parseStatement();
        --loops_;
        return std::make_unique<WhileStmt>(line, std::move(cond), std::move(body));
    }
    case Tok::Repeat: {
        advance();
        ++loops_;
        auto body = parseStatementList({Tok::Until});
        --loops_;
        expect(Tok::Until);
        ExprPtr cond = parseExpression();
        return std::make_unique<RepeatStmt>(
            line, std::make_unique<BlockStmt>(line, std::move(body)), std::move(cond));
    }
    case Tok::Try:
        return parseTry();
    case Tok::With:
        return parseWith();
    case Tok::Raise: {
        advance();
        ExprPtr e;
        // When one of these tokens follows, this is a bare raise and its expression stays null.
        if (!at(Tok::Semicolon) && !at(Tok::End_) && !at(Tok::Else) && !at(Tok::Except) &&
            !at(Tok::Finally) && !at(Tok::Until))
            e = parseExpression();
        return std::make_unique<RaiseStmt>(line, std::move(e));
    }
    case Tok::Identifier:
        return parseSimpleStatement();
    case Tok::End:
    case Tok::Semicolon:
    case Tok::End_:
    case Tok::Else:
    case Tok::Until:
    case Tok::Except:
    case Tok::Finally:
    case Tok::Finalization:
        return nullptr;
    default:
        expected("Statement");
    }
}

// The inner statement is read first and takes the nearest else: in if a then if b then x else y,
// the else belongs to if b. A semicolon before else ends the if, and inside a case the else then
// belongs to the case.
StmtPtr Parser::parseIf() {
    int line = tok().line;
    advance();
    ExprPtr cond = parseExpression();
    expect(Tok::Then);
    StmtPtr then = parseStatement();
    StmtPtr otherwise;
    if (accept(Tok::Else)) otherwise = parseStatement();
    return std::make_unique<IfStmt>(line, std::move(cond), std::move(then), std::move(otherwise));
}

StmtPtr Parser::parseCase() {
    int line = tok().line;
    advance();
    ExprPtr selector = parseExpression();
    expect(Tok::Of);
    std::vector<CaseBranch> branches;
    StmtPtr otherwise;
    while (!at(Tok::End_) && !at(Tok::Else)) {
        CaseBranch b;
        do {
            CaseLabel label;
            label.low = constantValue(parseExpression());
            // A single label 5 is stored as low 5 and high 5 with range false; 1..3 is stored as
            // low 1 and high 3 with range true.
            label.high = label.low;
            if (accept(Tok::DotDot)) {
                label.high = constantValue(parseExpression());
                label.range = true;
            }
            b.labels.push_back(std::move(label));
        } while (accept(Tok::Comma));
        expect(Tok::Colon);
        b.body = parseStatement();
        branches.push_back(std::move(b));
        // A branch without a semicolon after it must be the last one, so what follows has to be
        // else or end.
        if (!accept(Tok::Semicolon)) break;
    }
    if (accept(Tok::Else)) {
        int elseLine = tok().line;
        // The else part is a whole statement list up to end, unlike the branches, which hold one
        // statement each.
        otherwise = std::make_unique<BlockStmt>(elseLine, parseStatementList({Tok::End_}));
    }
    expect(Tok::End_);
    return std::make_unique<CaseStmt>(line, std::move(selector), std::move(branches),
                                      std::move(otherwise));
}

StmtPtr Parser::parseFor() {
    int line = tok().line;
    advance();
    int varLine = tok().line;
    std::string name = identifier();
    const Symbol* s = findSymbol(lowerCase(name));
    if (!s) fail("Unknown identifier '" + name + "'", varLine);
    // A counting loop needs an ordinal or Variant variable. When in follows, other types pass here
    // and are compared with the element type further down.
    if (s->what != Symbol::What::Variable || !s->type ||
        !(isOrdinal(*s->type) || s->type->storage == ValueType::Variant || at(Tok::In)))
        fail("Illegal counter variable '" + name + "'", varLine);
    auto var = variableOf(*s, varLine);
    if (accept(Tok::In)) {
        // [a, b, c] after in is a set, walked in the members' order.
        bool brackets = at(Tok::LBracket);
        ExprPtr collection = parseExpression();
        // A bracket list without a type is cast to a set of the loop variable's type. The new type
        // is handed to own() and not kept in a local variable, because the cast refers to it after
        // this block has ended.
        if (brackets && !collection->type()) {
            auto set = std::make_unique<DeclaredType>();
            set->shape = TypeShape::Set;
            set->storage = ValueType::Set;
            set->element = s->type;
            set->name = "set of " + s->type->name;
            collection =
                std::make_unique<CastExpr>(line, *own(std::move(set)), std::move(collection));
        }
        const DeclaredType* t = collection->type();
        const DeclaredType* members = t && t->shape == TypeShape::Set ? t->element : s->type;
        if (t && !isArray(*t) && t->shape != TypeShape::Set && t->storage != ValueType::String &&
            t->storage != ValueType::Variant)
            fail("Cannot use 'for in' on " + t->name, collection->line());
        // item is the declared type of what the loop delivers, with characters for a string. It
        // stays null for untyped and Variant collections, and the check below is then skipped.
        const DeclaredType* item = !t                                ? nullptr
                                   : isArray(*t)                     ? t->element
                                   : t->shape == TypeShape::Set      ? t->element
                                   : t->storage == ValueType::String ? &charType()
                                                                     : nullptr;
        if (item && !assignable(*s->type, *item))
            fail("Incompatible types: '" + s->type->name + "' and '" + item->name + "'", varLine);
        expect(Tok::Do);
        ++loops_;
        StmtPtr body = parseStatement();
        --loops_;
        return std::make_unique<ForInStmt>(line, std::move(var), std::move(collection), members,
                                           std::move(body));
    }
    expect(Tok::Assign);
    ExprPtr from = parseExpression();
    bool down = false;
    if (accept(Tok::Downto))
        down = true;
    else
        expect(Tok::To);
    ExprPtr to = parseExpression();
    expect(Tok::Do);
    ++loops_;
    StmtPtr body = parseStatement();
    --loops_;
    return std::make_unique<ForStmt>(line, std::move(var), std::move(from), std::move(to), down,
                                     std::move(body));
}

StmtPtr Parser::parseTry() {
    int line = tok().line;
    advance();
    // The body may end at either word, and which one was found decides between the two kinds of
    // statement.
    auto body = std::make_unique<BlockStmt>(line, parseStatementList({Tok::Finally, Tok::Except}));
    if (accept(Tok::Finally)) {
        int finLine = tok().line;
        auto fin = std::make_unique<BlockStmt>(finLine, parseStatementList({Tok::End_}));
        expect(Tok::End_);
        return std::make_unique<TryFinallyStmt>(line, std::move(body), std::move(fin));
    }
    expect(Tok::Except);
    std::vector<ExceptHandler> handlers;
    StmtPtr otherwise;
    if (atWord("on")) {
        while (atWord("on")) {
            advance();
            ExceptHandler h;
            int nameLine = tok().line;
            std::string var;
            // The colon tells the two forms apart: in on E: EFoo do the first name is a variable,
            // in on EFoo do it is the class itself.
            if (peekTok().kind == Tok::Colon) {
                var = identifier();
                expect(Tok::Colon);
            }
            int classLine = tok().line;
            std::string cls = identifier();
            const DeclaredType* varType = &variantType();
            // Script classes are looked up before the built-in exception classes, so they win when
            // a name is in both. The variable then has the class as its type; for a built-in one
            // it is a Variant.
            if (const DeclaredType* t = classType(lowerCase(cls))) {
                h.scriptClass = t->classInfo;
                varType = t;
            } else if (!findExceptionClass(cls, h.cls)) {
                fail("Unknown identifier '" + cls + "'", classLine);
            }
            expect(Tok::Do);
            // The handler's variable lives in the routine's own symbol table for the length of the
            // body. If the routine has a local E, on E: EFoo do sets that symbol aside, so that
            // declare() finds the name free, and puts it back afterwards; code after the handler
            // sees the old E again.
            std::optional<std::pair<std::string, Symbol>> shadowed;
            Scope& locals = scopes_.back().symbols;
            if (!var.empty()) {
                std::string key = lowerCase(var);
                h.slot = addSlot(*varType);
                if (auto it = locals.find(key); it != locals.end()) {
                    shadowed.emplace(key, it->second);
                    locals.erase(it);
                }
                Symbol s;
                s.what = Symbol::What::Variable;
                s.index = h.slot;
                s.level = level();
                s.type = varType;
                declare(locals, var, std::move(s), nameLine);
            }
            h.body = parseStatement();
            if (!var.empty()) {
                // locals still refers to the table of the innermost scope, so parsing the body
                // must leave that scope in place.
                locals.erase(lowerCase(var));
                if (shadowed) locals.insert(std::move(*shadowed));
            }
            handlers.push_back(std::move(h));
            if (!accept(Tok::Semicolon)) break;
        }
        if (accept(Tok::Else)) {
            int elseLine = tok().line;
            otherwise = std::make_unique<BlockStmt>(elseLine, parseStatementList({Tok::End_}));
        }
    } else {
        // With no on clause, the whole section is the catch-all. It is a block even when empty,
        // whereas a list of handlers without else leaves otherwise null.
        int exLine = tok().line;
        otherwise = std::make_unique<BlockStmt>(exLine, parseStatementList({Tok::End_}));
    }
    expect(Tok::End_);
    return std::make_unique<TryExceptStmt>(line, std::move(body), std::move(handlers),
                                           std::move(otherwise));
}

StmtPtr Parser::parseWith() {
    int line = tok().line;
    advance();
    // with a, b do s is with a do with b do s.
    std::vector<std::pair<ExprPtr, WithScope>> targets;
    do {
        ExprPtr target = parseExpression();
        const DeclaredType* t = target->type();
        if (!t || (t->shape != TypeShape::Record && t->shape != TypeShape::Class && !t->host))
            fail("Record type required", target->line());
        Symbol ref;
        ref.what = Symbol::What::Variable;
        ref.where = VariableExpr::Where::Ref;
        // The number comes from a counter in the current routine that is not lowered at the end of
        // the with, so two with targets of one routine do not share a reference.
        ref.index = current()->refCount++;
        ref.level = level();
        ref.type = t;
        // Pushed before the next target is parsed, so in with a, b do the name b may already be a
        // member of a.
        withs_.push_back(WithScope{t, ref});
        targets.emplace_back(std::move(target), withs_.back());
    } while (accept(Tok::Comma));
    expect(Tok::Do);
    StmtPtr body = parseStatement();
    // Wraps from the inside out: for with a, b the body first goes into the statement for b, and
    // that into the one for a. One scope is popped per target, which leaves withs_ as it was
    // before the statement.
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        withs_.pop_back();
        // An object is taken once, by reference; a record variable is reached in place.
        bool inPlace = it->first->assignable() && it->second.type->shape != TypeShape::Class;
        // A slot of -1 marks a target reached in place. Objects and values that are not
        // assignable, such as a record returned by a function, get a slot of their own.
        int slot = inPlace ? -1 : addSlot(*it->second.type);
        body = std::make_unique<WithStmt>(line, std::move(it->first), it->second.ref.index, slot,
                                          std::move(body));
    }
    return body;
}

StmtPtr Parser::parseSimpleStatement() {
    int line = tok().line;
    const std::string& word = tok().text;
    // Break, Continue, Exit and inherited are ordinary identifiers to the tokenizer, so a script
    // symbol with the same name takes precedence over the special meaning.
    bool shadowedWord = findSymbol(lowerCase(word)) != nullptr;
    if (!shadowedWord && (sameText(word, "Break") || sameText(word, "Continue"))) {
        // Worked out before advance(), because word refers to the text of the current token.
        bool isBreak = sameText(word, "Break");
        if (loops_ == 0)
            fail(std::string(isBreak ? "Break" : "Continue") + " outside a loop", line);
        advance();
        return std::make_unique<JumpStmt>(line, isBreak ? Flow::Break : Flow::Continue);
    }
    if (!shadowedWord && sameText(word, "Exit")) {
        advance();
        ExprPtr result;
        if (accept(Tok::LParen)) {
            if (!current()->isFunction) fail("Exit with a value outside a function", line);
            result = parseExpression();
            expect(Tok::RParen);
        }
        return std::make_unique<JumpStmt>(line, Flow::Exit, std::move(result),
                                          *current()->resultType);
    }
    if (methodClass_ && atWord("inherited") && !shadowedWord)
        return std::make_unique<CallStmt>(line, parseInherited(line));
    ExprPtr target = parseDesignator(true);
    if (accept(Tok::Assign)) {
        // A variable of a host type cannot be replaced as a whole; its members are reached through
        // its RecordType.
        if (!target->assignable() || (target->type() && target->type()->host))
            fail("Left side cannot be assigned to", line);
        return makeAssignment(line, std::move(target), parseExpression());
    }
    // Record methods and properties may act, so they stand as statements too.
    Expr* e = target.get();
    // Only nodes that can have an effect may stand alone, so a lone variable or constant is
    // refused.
    if (!dynamic_cast<CallExpr*>(e) && !dynamic_cast<HostCallExpr*>(e) &&
        !dynamic_cast<RecordMethodExpr*>(e) && !dynamic_cast<RecordPropertyExpr*>(e) &&
        !dynamic_cast<SetLengthExpr*>(e) && !dynamic_cast<AssertExpr*>(e) &&
        !dynamic_cast<MethodCallExpr*>(e) && !dynamic_cast<MemberExpr*>(e) &&
        !dynamic_cast<FreeExpr*>(e) && !dynamic_cast<DefaultCreateExpr*>(e))
        fail("Statement expected but expression found", line);
    return std::make_unique<CallStmt>(line, std::move(target));
}

// Types are compared just when both sides have one; otherwise the assignment is accepted here
// unchecked. A string variable extended by additions becomes an AppendStmt, and other targets,
// array elements and fields included, get a plain AssignStmt.
StmtPtr Parser::makeAssignment(int line, ExprPtr target, ExprPtr value) {
    const DeclaredType* to = target->type();
    const DeclaredType* from = value->type();
    if (to && from && !assignable(*to, *from))
        fail("Incompatible types: '" + to->name + "' and '" + from->name + "'", value->line());
    auto* var = dynamic_cast<VariableExpr*>(target.get());
    if (!var || var->type()->storage != ValueType::String || var->type()->ordinal != Ordinal::None)
        return std::make_unique<AssignStmt>(line, std::move(target), std::move(value));
    // s := s + a + b: the left operands of the chain of additions lead to the target itself.
    const Expr* left = value.get();
    size_t parts = 0;
    // For s := s + a + b the tree is (s + a) + b, so the walk passes two sums and ends at s with
    // parts 2. For s := a + s it ends at a, which is not the target, and s := s has no sum at all;
    // both stay plain assignments.
    while (auto* sum = dynamic_cast<const BinaryExpr*>(left)) {
        if (sum->op() != BinaryOp::Add) break;
        left = &sum->left();
        ++parts;
    }
    auto* first = dynamic_cast<const VariableExpr*>(left);
    if (parts == 0 || !first || !first->sameVariable(*var))
        return std::make_unique<AssignStmt>(line, std::move(target), std::move(value));
    std::vector<ExprPtr> operands(parts);
    ExprPtr rest = std::move(value);
    // Takes the sums apart from the right: first b goes to operands[1], then a to operands[0], and
    // rest ends up holding s, which is dropped. The casts hold because the walk above has met the
    // same nodes. takeRight() must come first, since assigning to rest destroys the sum.
    for (size_t i = parts; i-- > 0;) {
        auto* sum = static_cast<BinaryExpr*>(rest.get());
        operands[i] = sum->takeRight();
        rest = sum->takeLeft();
    }
    // var has shown that target is a VariableExpr, so ownership can pass to a pointer of that type
    // without another test.
    std::unique_ptr<VariableExpr> variable(static_cast<VariableExpr*>(target.release()));
    return std::make_unique<AppendStmt>(line, std::move(variable), std::move(operands));
}

} // namespace tv::script::compiler
