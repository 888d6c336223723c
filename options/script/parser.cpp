/*
 * Compiles one unit from its heading to the final dot and adds it to the program. Declarations
 * fill the scope tables, bodies become statement trees, and calls gathered in calls_ are bound
 * after the whole unit is read, so a call may come before the routine it names. Each routine body
 * runs between enterRoutine and leaveRoutine, which keep the scope stack and loop count in step.
 * Interface and implementation share one Routine object: the heading creates it and parseBody
 * fills it in later.
 */
#include "options/script/unit_loader.h"

namespace tv::script::compiler {

Exports Parser::run() {
    parseUnit();
    // Needs unit_->byName complete, and must run before unit_ is moved into the program below.
    bindCalls();
    // A routine still without a body was announced in the interface or by "forward" and then left
    // undefined.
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
    // The host is asked for a form only if it set the callback. A ScriptFault from it becomes a
    // compile error at the unit name, and a unit that does have a form is refused.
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
    // The copy is taken between the two parts, so names declared in the implementation stay
    // private. Exported routine symbols hold pointers, so they still see bodies parsed later.
    exports_ = globals_;
    expect(Tok::Implementation);
    parseUses();
    parseDeclarations(false);
    if (accept(Tok::Initialization)) {
        unit_->initialization = parseUnitBlock("initialization", {Tok::Finalization});
        if (accept(Tok::Finalization)) unit_->finalization = parseUnitBlock("finalization", {});
    } else if (accept(Tok::Begin)) {
        // After "begin" the block runs up to "end", so a unit written this way has no finalization
        // part.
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
            // The interface takes headings alone; parseRoutine in the implementation part finds
            // the routine declared here and adds its body.
            Heading h = parseHeading();
            expect(Tok::Semicolon);
            declareRoutine(h, acceptOverload());
        } else if (at(Tok::Procedure) || at(Tok::Function) || atWord("constructor") ||
                   atWord("destructor")) {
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
        // A null result imports nothing. When two units export the same name the later one wins,
        // and as both uses clauses fill imports_, units of the implementation override those of
        // the interface.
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
    // The block is wrapped in a Routine so that its statements are parsed with a current routine,
    // as in an ordinary body. The closing token is left for parseUnit to consume.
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
            // The type has to be taken before the expression is moved into constantValue.
            s.type = e->type();
            s.value = constantValue(std::move(e));
        }
        declare(scope(), name, std::move(s), line);
        expect(Tok::Semicolon);
    } while (atDeclarationName());
}

// Recurses through the declared type, so the nesting of parentheses follows it: array[0..1, 1..2]
// of Integer is written ((1, 2), (3, 4)).
Value Parser::typedConstant(const DeclaredType& type) {
    int line = tok().line;
    if (type.shape == TypeShape::StaticArray) {
        expect(Tok::LParen);
        Array items;
        do {
            items.push_back(typedConstant(*type.element));
        } while (accept(Tok::Comma));
        expect(Tok::RParen);
        // Cannot overflow, because parseArrayType has already limited the count; 1..3 gives 3. Too
        // few and too many items are both errors.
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
        // Fields start at zero values, so a constant may leave some out and name the others in any
        // order. A field given twice keeps the last value.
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
        // An initializer is read for globals that are not host records. Elsewhere the "=" stays
        // unread and the semicolon check below reports it.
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
                // The index is the position in globalInit, so it must be taken before the push,
                // and each variable must push exactly one value.
                s.index = static_cast<int>(program_.globalInit.size());
                program_.globalInit.push_back(init ? *init : zeroOf(*type));
                if (record) program_.globalRecords.emplace_back(s.index, record);
            }
            declare(scope(), name, std::move(s), line);
        }
    } while (atDeclarationName());
}

// New locals follow the slots that newRoutine reserved for the result, Self and value parameters.
int Parser::addSlot(const DeclaredType& type) {
    Routine* r = current();
    r->slotTypes.push_back(&type);
    return static_cast<int>(r->slotTypes.size()) - 1;
}

// Searches from the innermost routine outwards, then the unit's own globals, then imports, so
// nearer names hide farther ones. The key must be lower case. A pointer to a local symbol dies
// with its scope in leaveRoutine.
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
    // Counts the routine levels between use and declaration: a variable of level 1 used at level 3
    // gives 2 hops. By-reference parameters keep their own kind, OuterRef, on the way out.
    int hops = level() - s.level;
    if (hops == 0) return std::make_unique<VariableExpr>(line, s.where, s.index, type);
    return std::make_unique<VariableExpr>(
        line, s.where == Where::Ref ? Where::OuterRef : Where::Outer, s.index, type, hops);
}

// Turns a conversion fault into a compile error that carries the source line.
Value Parser::convertChecked(const DeclaredType& type, const Value& v, int line) {
    try {
        return convertTo(type, v);
    } catch (const ScriptFault& f) {
        fail(f.what(), line);
    }
}

Value Parser::constantValue(ExprPtr e) {
    if (!e->constant()) fail("Constant expression expected", e->line());
    // Returned as a copy, since the expression is destroyed when this method ends.
    return *e->constant();
}

Heading Parser::parseHeading() {
    Heading h;
    h.isFunction = at(Tok::Function);
    advance();
    h.line = tok().line;
    h.name = identifier();
    if (accept(Tok::Dot)) {
        h.className = std::move(h.name);
        h.name = identifier();
    }
    if (accept(Tok::LParen)) {
        // Set even for empty parentheses, so parseRoutine can tell a repeated parameter list from
        // a heading that leaves it out.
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
                std::optional<Value> defaultValue;
                if (at(Tok::Equal)) {
                    int line = tok().line;
                    advance();
                    defaultValue = convertChecked(*type, constantValue(parseExpression()), line);
                }
                // Names in one group share type, mode and default value. The index 0 is a
                // placeholder that newRoutine replaces.
                for (auto& n : names)
                    h.params.push_back(Param{n, type, byRef, 0, defaultValue});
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

bool Parser::acceptOverload() {
    if (!atWord("overload")) return false;
    advance();
    expect(Tok::Semicolon);
    return true;
}

// Lays out the frame: slot 0 is the result, or a variant for a procedure, slot 1 is Self in a
// method, then come the value parameters. By-reference parameters are numbered apart through
// refCount. For function F(a: Integer; var b: Integer; c: String) a gets slot 1, b reference 0 and
// c slot 2.
std::unique_ptr<Routine> Parser::newRoutine(const Heading& h, const DeclaredType* selfType) {
    auto r = std::make_unique<Routine>();
    r->name = h.name;
    r->line = h.line;
    r->isFunction = h.isFunction;
    r->level = selfType ? 1 : level() + 1;
    r->resultType = h.resultType;
    r->unit = &unit_->name;
    r->slotTypes = {h.isFunction ? h.resultType : &variantType()};
    if (selfType) {
        r->selfSlot = 1;
        r->slotTypes.push_back(selfType);
    }
    for (Param p : h.params) {
        if (p.byRef) {
            p.index = r->refCount++;
        } else {
            p.index = static_cast<int>(r->slotTypes.size());
            r->slotTypes.push_back(p.type);
        }
        r->params.push_back(std::move(p));
    }
    return r;
}

Routine* Parser::declareRoutine(const Heading& h, bool overload) {
    std::unique_ptr<Routine> r = newRoutine(h);
    auto same = scope().find(lowerCase(h.name));
    if (overload && same != scope().end() && same->second.what == Symbol::What::Routine) {
        // Overloads form a chain in order of declaration. The symbol table and byName hold its
        // first routine, and the rest are reached through nextOverload.
        Routine* last = same->second.routine;
        while (last->nextOverload)
            last = last->nextOverload;
        last->nextOverload = r.get();
    } else {
        Symbol s;
        s.what = Symbol::What::Routine;
        s.routine = r.get();
        declare(scope(), h.name, std::move(s), h.line);
        if (level() == 0) unit_->byName[lowerCase(h.name)] = r.get();
    }
    ownRoutines_.push_back(r.get());
    program_.routines.push_back(std::move(r));
    // r is empty after the move, so the pointer is taken from the stored element.
    return program_.routines.back().get();
}

void Parser::parseRoutine() {
    if (level() >= kMaxRoutineLevel) fail("Routines are nested too deeply", tok().line);
    Heading h = parseHeading();
    expect(Tok::Semicolon);
    if (!h.className.empty()) return parseMethodBody(h);
    bool overload = acceptOverload();
    Routine* r = nullptr;
    // Looks in the current scope alone, so a nested routine may reuse the name of an outer one.
    auto it = scope().find(lowerCase(h.name));
    Routine* first = it != scope().end() && it->second.what == Symbol::What::Routine
                         ? it->second.routine
                         : nullptr;
    // Once a chain exists, the body is matched by its parameters even if it does not repeat
    // "overload". Routines that already have a body are passed over, and with no match a new
    // routine is declared.
    if (first && (overload || first->nextOverload)) {
        // The overload declared earlier with the same parameters, if any.
        for (Routine* c = first; c && !r; c = c->nextOverload) {
            bool same = !c->body && c->params.size() == h.params.size();
            for (size_t i = 0; same && i < h.params.size(); ++i)
                same = c->params[i].byRef == h.params[i].byRef &&
                       sameType(*c->params[i].type, *h.params[i].type);
            if (same) r = c;
        }
    } else if (first && !first->body) {
        r = first; // declared in the interface or forward
        // The parameter list may be left out when the body is written. The body sees the names and
        // types of the earlier declaration, because parseBody reads r->params.
        if (h.hasParams && h.params.size() != r->params.size())
            fail("Declaration of '" + h.name + "' differs from previous declaration", h.line);
    }
    if (!r) r = declareRoutine(h, overload);
    if (atWord("forward")) {
        advance();
        expect(Tok::Semicolon);
        return;
    }
    parseBody(r, h.line);
}

void Parser::parseBody(Routine* r, int headingLine) {
    enterRoutine(r);
    // Use this reference only before the declaration loop below: nested routines push onto
    // scopes_, which may move its elements.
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
        declare(locals, p.name, std::move(s), headingLine);
    }
    if (r->selfSlot >= 0) {
        methodSelf_ = Symbol{};
        methodSelf_.what = Symbol::What::Variable;
        methodSelf_.index = r->selfSlot;
        methodSelf_.level = level();
        methodSelf_.type = r->slotTypes[static_cast<size_t>(r->selfSlot)];
        locals["self"] = methodSelf_;
        // Treats the body as if it stood inside "with Self", so members can be named without a
        // prefix. The matching pop comes after the body, which lets nested routines see the
        // members too.
        withs_.push_back(WithScope{methodSelf_.type, methodSelf_, true});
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
    if (r->selfSlot >= 0) withs_.pop_back();
    leaveRoutine();
}

void Parser::enterRoutine(Routine* r) {
    scopes_.push_back(RoutineScope{r, {}, loops_});
    loops_ = 0; // Break and Continue do not reach the loops of an enclosing routine
}

void Parser::leaveRoutine() {
    // The saved count must be read before the scope holding it is popped.
    loops_ = scopes_.back().loops;
    scopes_.pop_back();
}

void Parser::bindCalls() {
    for (CallExpr* call : calls_) {
        // A call that already has its routine skips the lookup but is still checked.
        if (!call->routine) {
            auto it = unit_->byName.find(lowerCase(call->name()));
            if (it == unit_->byName.end()) {
                // Left to the host at run time, when it answers unknown identifiers.
                if (!hosts_.unknownIdentifier)
                    fail("Unknown identifier '" + call->name() + "'", call->line());
                // With no Routine there are no parameters to compare, so calls left to the host
                // bypass checkCall.
                call->hosts = &hosts_;
                continue;
            }
            call->routine = it->second;
            if (call->routine->nextOverload) call->routine = chooseOverload(*call, call->routine);
        }
        checkCall(*call);
    }
}

// Rates how well one argument fits, with 0 for no fit. A value scores 4 for the same type object,
// 3 for equal storage, 2 for an accepted conversion and 1 when the parameter is a variant or the
// argument has no type. A by-reference argument must be assignable and of the same type, scoring 3
// or 2.
int Parser::suitability(const Param& p, const Expr& arg) {
    const DeclaredType* a = arg.type();
    if (p.byRef) {
        bool variable = arg.assignable();
        return variable && a && sameType(*a, *p.type) ? (a == p.type ? 3 : 2) : 0;
    }
    if (!a || p.type->storage == ValueType::Variant) return 1;
    if (a == p.type) return 4;
    if (!assignable(*p.type, *a)) return 0;
    if (p.type->shape != TypeShape::Simple) return 2;
    auto numeric = [](ValueType v) {
        return v == ValueType::Integer || v == ValueType::Int64 || v == ValueType::Double ||
               v == ValueType::Currency;
    };
    ValueType to = p.type->storage, from = a->storage;
    if (to == from) return 3;
    if (numeric(to) && numeric(from))
        return from == ValueType::Double && to != ValueType::Currency ? 0 : 2;
    // The numeric rule above refuses a Double for Integer or Int64 but accepts it for Currency,
    // and an Integer fits a Double.
    return to == ValueType::String && a->ordinal == Ordinal::Char ? 2 : 0;
}

Routine* Parser::chooseOverload(const CallExpr& call, Routine* first) const {
    Routine* best = nullptr;
    int bestScore = 0;
    for (Routine* c = first; c; c = c->nextOverload) {
        size_t n = call.args.size();
        if (n > c->params.size() || (n < c->params.size() && !c->params[n].defaultValue)) continue;
        // Starting at 1 lets a call without arguments beat the initial best of 0. An argument of
        // the parameter's own Integer type gives 1 + 4 = 5, against 1 + 2 = 3 for a Double
        // overload. One unsuitable argument drops the candidate, and on a tie the earlier
        // declaration stays.
        int score = 1;
        for (size_t i = 0; i < n && score > 0; ++i) {
            int s = suitability(c->params[i], *call.args[i]);
            score = s ? score + s : 0;
        }
        if (score > bestScore) {
            best = c;
            bestScore = score;
        }
    }
    if (!best)
        fail("There is no overloaded version of '" + call.name() +
                 "' that can be called with these arguments",
             call.line());
    return best;
}

void Parser::checkCall(CallExpr& call) {
    const Routine& r = *call.routine;
    // Parameters left out take their default values.
    for (size_t i = call.args.size(); i < r.params.size() && r.params[i].defaultValue; ++i)
        call.args.push_back(
            std::make_unique<ConstExpr>(call.line(), *r.params[i].defaultValue, r.params[i].type));
    if (call.args.size() != r.params.size())
        fail("Wrong number of arguments for '" + call.name() + "'", call.line());
    // A constructor is not a function, yet a call that constructs an object does yield a value.
    if (call.valueUsed && !r.isFunction && !call.constructs)
        fail("Procedure '" + call.name() + "' has no value", call.line());
    for (size_t i = 0; i < r.params.size(); ++i) {
        const Param& p = r.params[i];
        const Expr& arg = *call.args[i];
        const DeclaredType* argType = arg.type();
        // Ordinary value parameters need a compatible type, and an argument of unknown type
        // passes. Host records go on to the stricter checks below even when passed by value.
        if (!p.byRef && p.type->shape != TypeShape::HostRecord) {
            if (argType && !assignable(*p.type, *argType))
                fail("Incompatible types: '" + p.type->name + "' and '" + argType->name + "'",
                     arg.line());
            continue;
        }
        bool variable = dynamic_cast<const VariableExpr*>(&arg) != nullptr;
        bool element =
            dynamic_cast<const ElementExpr*>(&arg) || dynamic_cast<const FieldExpr*>(&arg);
        // Array elements and record fields are accepted for by-reference parameters; a host record
        // passed by value must be a plain variable.
        if (!variable && !(element && p.byRef))
            fail("Variable required for var parameter '" + p.name + "'", arg.line());
        // An open array takes an array of any length with the same element type. Other parameters
        // need the same type and the same host record.
        bool same = p.type->shape == TypeShape::OpenArray
                        ? isArray(*argType) && sameType(*argType->element, *p.type->element)
                        : sameType(*argType, *p.type) && argType->host == p.type->host;
        if (!same) fail("Types of actual and formal var parameters must be identical", arg.line());
        if (element) call.elementArguments = true;
    }
}

} // namespace tv::script::compiler
