#include "options/script/unit_loader.h"

namespace tv::script::compiler {

Exports Parser::run() {
    parseUnit();
    bindCalls();
    for (Routine* r : ownRoutines_)
        if (!r->body) fail("Unsatisfied forward declaration: '" + r->name + "'", r->line);
    loader_.leave();
    program_.units.push_back(std::move(unit_));
    return std::move(exports_);
}

void Parser::parseUnit() {
    expect(Tok::Unit);
    int line = tok().line;
    unit_->name = identifier();
    loader_.enter(unit_->name);
    if (hosts_.formFile) {
        std::optional<std::string> form;
        try {
            form = callHost([&] { return hosts_.formFile(unit_->name); });
        } catch (const ScriptFault& f) {
            fail(f.what(), line);
        }
        if (form) fail("Forms are not supported", line);
    }
    expect(Tok::Semicolon);
    expect(Tok::Interface);
    parseUses();
    parseDeclarations(true);
    exports_ = globals_;
    expect(Tok::Implementation);
    parseUses();
    parseDeclarations(false);
    if (accept(Tok::Initialization)) {
        unit_->initialization = parseUnitBlock("initialization", {Tok::Finalization});
        if (accept(Tok::Finalization)) unit_->finalization = parseUnitBlock("finalization", {});
    } else if (accept(Tok::Begin)) {
        unit_->initialization = parseUnitBlock("initialization", {});
    } else if (accept(Tok::Finalization)) {
        unit_->finalization = parseUnitBlock("finalization", {});
    }
    expect(Tok::End_);
    expect(Tok::Dot);
}

void Parser::parseDeclarations(bool interfacePart) {
    while (true) {
        if (at(Tok::Const)) {
            parseConstSection();
        } else if (at(Tok::Var)) {
            parseVarSection();
        } else if (interfacePart && (at(Tok::Procedure) || at(Tok::Function))) {
            Heading h = parseHeading();
            expect(Tok::Semicolon);
            declareRoutine(h);
        } else if (at(Tok::Procedure) || at(Tok::Function)) {
            parseRoutine();
        } else if (at(Tok::Type)) {
            fail("Type declarations are not supported", tok().line);
        } else {
            break;
        }
    }
}

void Parser::parseUses() {
    if (!accept(Tok::Uses)) return;
    do {
        int line = tok().line;
        std::string name = identifier();
        while (accept(Tok::Dot))
            name += "." + identifier();
        if (const Exports* exports = loader_.use(name, line, unit_->name))
            for (const auto& [key, symbol] : *exports)
                imports_.insert_or_assign(key, symbol);
    } while (accept(Tok::Comma));
    expect(Tok::Semicolon);
}

std::unique_ptr<Routine> Parser::parseUnitBlock(const char* name,
                                                std::initializer_list<Tok> stops) {
    auto r = std::make_unique<Routine>();
    r->name = name;
    r->line = tok().line;
    r->unit = &unit_->name;
    enterRoutine(r.get());
    std::vector<Tok> ends(stops);
    ends.push_back(Tok::End_);
    r->body = std::make_unique<BlockStmt>(r->line, parseStatementList(ends));
    leaveRoutine();
    return r;
}

void Parser::parseConstSection() {
    expect(Tok::Const);
    do {
        int line = tok().line;
        std::string name = identifier();
        std::optional<ValueType> type;
        if (accept(Tok::Colon)) type = parseType();
        expect(Tok::Equal);
        Value v = constantValue(parseExpression());
        if (type) v = convertChecked(*type, v, line);
        Symbol s;
        s.what = Symbol::What::Constant;
        s.value = std::move(v);
        declare(scope(), name, std::move(s), line);
        expect(Tok::Semicolon);
    } while (at(Tok::Identifier));
}

void Parser::parseVarSection() {
    expect(Tok::Var);
    do {
        std::vector<std::pair<std::string, int>> names;
        do {
            int line = tok().line;
            names.emplace_back(identifier(), line);
        } while (accept(Tok::Comma));
        expect(Tok::Colon);
        const RecordType* record = nullptr;
        ValueType type = parseType(&record);
        std::optional<Value> init;
        if (!current_ && !record && accept(Tok::Equal)) {
            if (names.size() != 1) fail("Only one variable can be initialized", names[0].second);
            init = convertChecked(type, constantValue(parseExpression()), names[0].second);
        }
        expect(Tok::Semicolon);
        for (const auto& [name, line] : names) {
            Symbol s;
            s.what = Symbol::What::Variable;
            s.type = type;
            s.record = record;
            if (current_) {
                s.where = VariableExpr::Where::Local;
                s.index = static_cast<int>(current_->slotTypes.size());
                current_->slotTypes.push_back(type);
                if (record) current_->records.emplace_back(s.index, record);
            } else {
                s.where = VariableExpr::Where::Global;
                s.index = static_cast<int>(program_.globalInit.size());
                program_.globalInit.push_back(init ? *init : zeroOf(type));
                if (record) program_.globalRecords.emplace_back(s.index, record);
            }
            declare(scope(), name, std::move(s), line);
        }
    } while (at(Tok::Identifier));
}

Value Parser::convertChecked(ValueType type, const Value& v, int line) {
    try {
        return convertTo(type, v);
    } catch (const ScriptFault& f) {
        fail(f.what(), line);
    }
}

Value Parser::constantValue(ExprPtr e) {
    if (!e->constant()) fail("Constant expression expected", e->line());
    return *e->constant();
}

Heading Parser::parseHeading() {
    Heading h;
    h.isFunction = at(Tok::Function);
    advance();
    h.line = tok().line;
    h.name = identifier();
    if (accept(Tok::LParen)) {
        h.hasParams = true;
        if (!at(Tok::RParen)) {
            do {
                bool byRef = false;
                if (accept(Tok::Var)) {
                    byRef = true;
                } else if (atWord("out") && peekTok().kind == Tok::Identifier) {
                    advance();
                    byRef = true;
                } else {
                    accept(Tok::Const); // const parameters are passed as values
                }
                std::vector<std::string> names;
                do {
                    names.push_back(identifier());
                } while (accept(Tok::Comma));
                ValueType type = ValueType::Variant;
                const RecordType* record = nullptr;
                if (accept(Tok::Colon)) type = parseType(&record);
                for (auto& n : names)
                    h.params.push_back(Param{n, type, byRef, 0, record});
            } while (accept(Tok::Semicolon));
        }
        expect(Tok::RParen);
    }
    if (h.isFunction) {
        expect(Tok::Colon);
        h.resultType = parseType();
    }
    return h;
}

Routine* Parser::declareRoutine(const Heading& h) {
    auto r = std::make_unique<Routine>();
    r->name = h.name;
    r->line = h.line;
    r->isFunction = h.isFunction;
    r->resultType = h.resultType;
    r->unit = &unit_->name;
    r->slotTypes = {h.isFunction ? h.resultType : ValueType::Variant};
    for (Param p : h.params) {
        if (p.byRef) {
            p.index = r->refCount++;
        } else {
            p.index = static_cast<int>(r->slotTypes.size());
            r->slotTypes.push_back(p.type);
        }
        r->params.push_back(std::move(p));
    }
    Symbol s;
    s.what = Symbol::What::Routine;
    s.routine = r.get();
    declare(globals_, h.name, std::move(s), h.line);
    unit_->byName[lowerCase(h.name)] = r.get();
    ownRoutines_.push_back(r.get());
    program_.routines.push_back(std::move(r));
    return program_.routines.back().get();
}

void Parser::parseRoutine() {
    if (current_) fail("Nested routines are not supported", tok().line);
    Heading h = parseHeading();
    expect(Tok::Semicolon);
    Routine* r = nullptr;
    auto it = globals_.find(lowerCase(h.name));
    if (it != globals_.end() && it->second.what == Symbol::What::Routine &&
        !it->second.routine->body) {
        r = it->second.routine; // declared in the interface or forward
        if (h.hasParams && h.params.size() != r->params.size())
            fail("Declaration of '" + h.name + "' differs from previous declaration", h.line);
    } else {
        r = declareRoutine(h);
    }
    if (atWord("forward")) {
        advance();
        expect(Tok::Semicolon);
        return;
    }
    enterRoutine(r);
    if (r->isFunction) {
        Symbol s;
        s.what = Symbol::What::Variable;
        s.index = 0;
        s.type = r->resultType;
        locals_["result"] = s;
    }
    for (const Param& p : r->params) {
        Symbol s;
        s.what = Symbol::What::Variable;
        s.where = p.byRef ? VariableExpr::Where::Ref : VariableExpr::Where::Local;
        s.index = p.index;
        s.type = p.type;
        s.record = p.record;
        declare(locals_, p.name, std::move(s), h.line);
    }
    while (true) {
        if (at(Tok::Const))
            parseConstSection();
        else if (at(Tok::Var))
            parseVarSection();
        else if (at(Tok::Procedure) || at(Tok::Function))
            fail("Nested routines are not supported", tok().line);
        else
            break;
    }
    int line = tok().line;
    expect(Tok::Begin);
    r->body = std::make_unique<BlockStmt>(line, parseStatementList({Tok::End_}));
    expect(Tok::End_);
    expect(Tok::Semicolon);
    leaveRoutine();
}

void Parser::enterRoutine(Routine* r) {
    current_ = r;
    locals_.clear();
}

void Parser::leaveRoutine() {
    current_ = nullptr;
    locals_.clear();
}

void Parser::bindCalls() {
    for (CallExpr* call : calls_) {
        if (!call->routine) {
            auto it = unit_->byName.find(lowerCase(call->name()));
            if (it == unit_->byName.end()) {
                // Left to the host at run time, when it answers unknown identifiers.
                if (!hosts_.unknownIdentifier)
                    fail("Unknown identifier '" + call->name() + "'", call->line());
                call->hosts = &hosts_;
                continue;
            }
            call->routine = it->second;
        }
        const Routine& r = *call->routine;
        if (call->args.size() != r.params.size())
            fail("Wrong number of arguments for '" + call->name() + "'", call->line());
        if (call->valueUsed && !r.isFunction)
            fail("Procedure '" + call->name() + "' has no value", call->line());
        for (size_t i = 0; i < r.params.size(); ++i) {
            if (!r.params[i].byRef && !r.params[i].record) continue;
            const Expr& arg = *call->args[i];
            auto* var = dynamic_cast<const VariableExpr*>(&arg);
            if (!var)
                fail("Variable required for var parameter '" + r.params[i].name + "'", arg.line());
            if (arg.declaredType() != r.params[i].type || var->record() != r.params[i].record)
                fail("Types of actual and formal var parameters must be identical", arg.line());
        }
    }
}

} // namespace tv::script::compiler
