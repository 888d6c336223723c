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
            parseTypeSection();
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
        const DeclaredType* type = nullptr;
        if (accept(Tok::Colon)) type = parseType();
        expect(Tok::Equal);
        Symbol s;
        s.what = Symbol::What::Constant;
        if (type) {
            s.value = typedConstant(*type);
            s.type = type;
        } else {
            ExprPtr e = parseExpression();
            s.type = e->type();
            s.value = constantValue(std::move(e));
        }
        declare(scope(), name, std::move(s), line);
        expect(Tok::Semicolon);
    } while (at(Tok::Identifier));
}

Value Parser::typedConstant(const DeclaredType& type) {
    int line = tok().line;
    if (type.shape == TypeShape::StaticArray) {
        expect(Tok::LParen);
        Array items;
        do {
            items.push_back(typedConstant(*type.element));
        } while (accept(Tok::Comma));
        expect(Tok::RParen);
        int64_t count = type.high - type.low + 1;
        if (static_cast<int64_t>(items.size()) != count)
            fail("Number of elements (" + std::to_string(items.size()) +
                     ") differs from declaration (" + std::to_string(count) + ")",
                 line);
        return Value::array(std::move(items));
    }
    if (type.shape == TypeShape::Record) {
        expect(Tok::LParen);
        Array fields;
        for (const Field& f : type.fields)
            fields.push_back(zeroOf(*f.type));
        while (!at(Tok::RParen)) {
            int fieldLine = tok().line;
            std::string name = identifier();
            int index = fieldIndex(type, name);
            if (index < 0) fail("Unknown identifier '" + name + "' of " + type.name, fieldLine);
            expect(Tok::Colon);
            fields[static_cast<size_t>(index)] =
                typedConstant(*type.fields[static_cast<size_t>(index)].type);
            if (!accept(Tok::Semicolon)) break;
        }
        expect(Tok::RParen);
        return Value::array(std::move(fields));
    }
    if (type.shape == TypeShape::HostRecord) fail("Constant expression expected", line);
    return convertChecked(type, constantValue(parseExpression()), line);
}

void Parser::parseVarSection() {
    expect(Tok::Var);
    do {
        auto names = nameList();
        expect(Tok::Colon);
        const DeclaredType* type = parseType(true);
        const RecordType* record = type->host;
        std::optional<Value> init;
        if (!current() && !record && accept(Tok::Equal)) {
            if (names.size() != 1) fail("Only one variable can be initialized", names[0].second);
            init = typedConstant(*type);
        }
        expect(Tok::Semicolon);
        for (const auto& [name, line] : names) {
            Symbol s;
            s.what = Symbol::What::Variable;
            s.type = type;
            if (Routine* r = current()) {
                s.where = VariableExpr::Where::Local;
                s.level = level();
                s.index = addSlot(*type);
                if (record) r->records.emplace_back(s.index, record);
            } else {
                s.where = VariableExpr::Where::Global;
                s.index = static_cast<int>(program_.globalInit.size());
                program_.globalInit.push_back(init ? *init : zeroOf(*type));
                if (record) program_.globalRecords.emplace_back(s.index, record);
            }
            declare(scope(), name, std::move(s), line);
        }
    } while (at(Tok::Identifier));
}

int Parser::addSlot(const DeclaredType& type) {
    Routine* r = current();
    r->slotTypes.push_back(&type);
    return static_cast<int>(r->slotTypes.size()) - 1;
}

const Symbol* Parser::findSymbol(const std::string& key) const {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it)
        if (auto found = it->symbols.find(key); found != it->symbols.end()) return &found->second;
    if (auto it = globals_.find(key); it != globals_.end()) return &it->second;
    auto imported = imports_.find(key);
    return imported != imports_.end() ? &imported->second : nullptr;
}

std::unique_ptr<VariableExpr> Parser::variableOf(const Symbol& s, int line) const {
    using Where = VariableExpr::Where;
    const DeclaredType& type = s.type ? *s.type : variantType();
    if (s.where == Where::Global)
        return std::make_unique<VariableExpr>(line, s.where, s.index, type);
    int hops = level() - s.level;
    if (hops == 0) return std::make_unique<VariableExpr>(line, s.where, s.index, type);
    return std::make_unique<VariableExpr>(
        line, s.where == Where::Ref ? Where::OuterRef : Where::Outer, s.index, type, hops);
}

Value Parser::convertChecked(const DeclaredType& type, const Value& v, int line) {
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
                const DeclaredType* type = &variantType();
                if (accept(Tok::Colon)) type = parseParamType();
                for (auto& n : names)
                    h.params.push_back(Param{n, type, byRef, 0});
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
    r->level = level() + 1;
    r->resultType = h.resultType;
    r->unit = &unit_->name;
    r->slotTypes = {h.isFunction ? h.resultType : &variantType()};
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
    declare(scope(), h.name, std::move(s), h.line);
    if (level() == 0) unit_->byName[lowerCase(h.name)] = r.get();
    ownRoutines_.push_back(r.get());
    program_.routines.push_back(std::move(r));
    return program_.routines.back().get();
}

void Parser::parseRoutine() {
    if (level() >= kMaxRoutineLevel) fail("Routines are nested too deeply", tok().line);
    Heading h = parseHeading();
    expect(Tok::Semicolon);
    Routine* r = nullptr;
    auto it = scope().find(lowerCase(h.name));
    if (it != scope().end() && it->second.what == Symbol::What::Routine &&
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
    Scope& locals = scopes_.back().symbols;
    if (r->isFunction) {
        Symbol s;
        s.what = Symbol::What::Variable;
        s.index = 0;
        s.level = level();
        s.type = r->resultType;
        locals["result"] = s;
    }
    for (const Param& p : r->params) {
        Symbol s;
        s.what = Symbol::What::Variable;
        s.where = p.byRef ? VariableExpr::Where::Ref : VariableExpr::Where::Local;
        s.index = p.index;
        s.level = level();
        s.type = p.type;
        declare(locals, p.name, std::move(s), h.line);
    }
    while (true) {
        if (at(Tok::Const))
            parseConstSection();
        else if (at(Tok::Var))
            parseVarSection();
        else if (at(Tok::Type))
            parseTypeSection();
        else if (at(Tok::Procedure) || at(Tok::Function))
            parseRoutine();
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
    scopes_.push_back(RoutineScope{r, {}, loops_});
    loops_ = 0; // Break and Continue do not reach the loops of an enclosing routine
}

void Parser::leaveRoutine() {
    loops_ = scopes_.back().loops;
    scopes_.pop_back();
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
        checkCall(*call);
    }
}

void Parser::checkCall(CallExpr& call) {
    const Routine& r = *call.routine;
    if (call.args.size() != r.params.size())
        fail("Wrong number of arguments for '" + call.name() + "'", call.line());
    if (call.valueUsed && !r.isFunction)
        fail("Procedure '" + call.name() + "' has no value", call.line());
    for (size_t i = 0; i < r.params.size(); ++i) {
        const Param& p = r.params[i];
        const Expr& arg = *call.args[i];
        const DeclaredType* argType = arg.type();
        if (!p.byRef && p.type->shape != TypeShape::HostRecord) {
            if (argType && !assignable(*p.type, *argType))
                fail("Incompatible types: '" + p.type->name + "' and '" + argType->name + "'",
                     arg.line());
            continue;
        }
        bool variable = dynamic_cast<const VariableExpr*>(&arg) != nullptr;
        bool element =
            dynamic_cast<const ElementExpr*>(&arg) || dynamic_cast<const FieldExpr*>(&arg);
        if (!variable && !(element && p.byRef))
            fail("Variable required for var parameter '" + p.name + "'", arg.line());
        bool same = p.type->shape == TypeShape::OpenArray
                        ? isArray(*argType) && sameType(*argType->element, *p.type->element)
                        : sameType(*argType, *p.type) && argType->host == p.type->host;
        if (!same) fail("Types of actual and formal var parameters must be identical", arg.line());
        if (element) call.elementArguments = true;
    }
}

} // namespace tv::script::compiler
