#include "options/script/parser.h"

#include "options/script/expressions.h"
#include "options/script/lexer.h"
#include "options/script/statements.h"

namespace tv::script {

namespace {

constexpr int kMaxNesting = 200;    // statements and parenthesised expressions inside each other
constexpr int kMaxExprDepth = 1000; // height of one expression tree

struct CompileFail {
    std::string message;
    int line;
};

struct Symbol {
    enum class What { Constant, Variable, Routine } what = What::Constant;
    Value value;
    VariableExpr::Where where = VariableExpr::Where::Local;
    int index = 0;
    ValueType type = ValueType::Variant;
    Routine* routine = nullptr;
};

struct Heading {
    std::string name;
    int line = 0;
    bool isFunction = false;
    bool hasParams = false;
    std::vector<Param> params;
    ValueType resultType = ValueType::Variant;
};

class Parser {
public:
    Parser(std::vector<Token> tokens, const HostTable& hosts)
        : toks_(std::move(tokens)), hosts_(hosts), program_(std::make_unique<Program>()) {}

    std::unique_ptr<Program> run() {
        parseUnit();
        bindCalls();
        for (const auto& r : program_->routines)
            if (!r->body) fail("Unsatisfied forward declaration: '" + r->name + "'", r->line);
        return std::move(program_);
    }

private:
    // ---- tokens ----
    const Token& tok() const { return toks_[pos_]; }
    const Token& peekTok(size_t ahead = 1) const {
        return toks_[std::min(pos_ + ahead, toks_.size() - 1)];
    }
    bool at(Tok k) const { return tok().kind == k; }
    void advance() {
        if (pos_ + 1 < toks_.size()) ++pos_;
    }
    bool accept(Tok k) {
        if (!at(k)) return false;
        advance();
        return true;
    }
    [[noreturn]] void fail(std::string message, int line) const {
        throw CompileFail{std::move(message), line};
    }
    std::string describe(const Token& t) const {
        if (t.kind == Tok::Identifier) return "identifier '" + t.text + "'";
        return tokenName(t.kind);
    }
    [[noreturn]] void expected(const std::string& what) const {
        fail(what + " expected but " + describe(tok()) + " found", tok().line);
    }
    void expect(Tok k) {
        if (!accept(k)) expected(tokenName(k));
    }
    std::string identifier() {
        if (!at(Tok::Identifier)) expected("Identifier");
        std::string name = tok().text;
        advance();
        return name;
    }
    bool atWord(std::string_view word) const {
        return at(Tok::Identifier) && sameText(tok().text, word);
    }

    struct Nest {
        explicit Nest(Parser& p) : p(p) {
            if (++p.nesting_ > kMaxNesting) p.fail("Nesting too deep", p.tok().line);
        }
        ~Nest() { --p.nesting_; }
        Parser& p;
    };

    // ---- scopes ----
    const Symbol* findSymbol(const std::string& key) const {
        if (current_) {
            auto it = locals_.find(key);
            if (it != locals_.end()) return &it->second;
        }
        auto it = globals_.find(key);
        return it != globals_.end() ? &it->second : nullptr;
    }
    void declare(std::unordered_map<std::string, Symbol>& scope, const std::string& name, Symbol s,
                 int line) {
        if (!scope.emplace(lowerCase(name), std::move(s)).second)
            fail("Identifier redeclared: '" + name + "'", line);
    }
    std::unordered_map<std::string, Symbol>& scope() { return current_ ? locals_ : globals_; }

    ValueType parseType() {
        int line = tok().line;
        std::string name = identifier();
        std::string key = lowerCase(name);
        if (key == "integer" || key == "byte" || key == "word" || key == "shortint" ||
            key == "smallint" || key == "longint" || key == "cardinal")
            return ValueType::Integer;
        if (key == "single" || key == "double" || key == "extended" || key == "real")
            return ValueType::Double;
        if (key == "boolean") return ValueType::Boolean;
        if (key == "string" || key == "char") return ValueType::String;
        if (key == "variant" || key == "olevariant") return ValueType::Variant;
        fail("Unknown type '" + name + "'", line);
    }

    // ---- unit ----
    void parseUnit() {
        expect(Tok::Unit);
        program_->unitName = identifier();
        expect(Tok::Semicolon);
        expect(Tok::Interface);
        parseUses();
        while (true) {
            if (at(Tok::Const)) {
                parseConstSection();
            } else if (at(Tok::Var)) {
                parseVarSection();
            } else if (at(Tok::Procedure) || at(Tok::Function)) {
                Heading h = parseHeading();
                expect(Tok::Semicolon);
                declareRoutine(h);
            } else {
                break;
            }
        }
        expect(Tok::Implementation);
        parseUses();
        while (true) {
            if (at(Tok::Const)) {
                parseConstSection();
            } else if (at(Tok::Var)) {
                parseVarSection();
            } else if (at(Tok::Procedure) || at(Tok::Function)) {
                parseRoutine();
            } else if (at(Tok::Type)) {
                fail("Type declarations are not supported", tok().line);
            } else {
                break;
            }
        }
        if (accept(Tok::Initialization)) {
            program_->initialization = parseUnitBlock("initialization", {Tok::Finalization});
            if (accept(Tok::Finalization))
                program_->finalization = parseUnitBlock("finalization", {});
        } else if (accept(Tok::Begin)) {
            program_->initialization = parseUnitBlock("initialization", {});
        } else if (accept(Tok::Finalization)) {
            program_->finalization = parseUnitBlock("finalization", {});
        }
        expect(Tok::End_);
        expect(Tok::Dot);
    }

    // Units named in uses are loaded by the host; the names are only read here.
    void parseUses() {
        if (!accept(Tok::Uses)) return;
        do {
            identifier();
            while (accept(Tok::Dot))
                identifier();
        } while (accept(Tok::Comma));
        expect(Tok::Semicolon);
    }

    std::unique_ptr<Routine> parseUnitBlock(const char* name, std::initializer_list<Tok> stops) {
        auto r = std::make_unique<Routine>();
        r->name = name;
        r->line = tok().line;
        enterRoutine(r.get());
        std::vector<Tok> ends(stops);
        ends.push_back(Tok::End_);
        r->body = std::make_unique<BlockStmt>(r->line, parseStatementList(ends));
        leaveRoutine();
        return r;
    }

    void parseConstSection() {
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

    void parseVarSection() {
        expect(Tok::Var);
        do {
            std::vector<std::pair<std::string, int>> names;
            do {
                int line = tok().line;
                names.emplace_back(identifier(), line);
            } while (accept(Tok::Comma));
            expect(Tok::Colon);
            ValueType type = parseType();
            std::optional<Value> init;
            if (!current_ && accept(Tok::Equal)) {
                if (names.size() != 1)
                    fail("Only one variable can be initialized", names[0].second);
                init = convertChecked(type, constantValue(parseExpression()), names[0].second);
            }
            expect(Tok::Semicolon);
            for (const auto& [name, line] : names) {
                Symbol s;
                s.what = Symbol::What::Variable;
                s.type = type;
                if (current_) {
                    s.where = VariableExpr::Where::Local;
                    s.index = static_cast<int>(current_->slotTypes.size());
                    current_->slotTypes.push_back(type);
                } else {
                    s.where = VariableExpr::Where::Global;
                    s.index = static_cast<int>(program_->globalInit.size());
                    program_->globalInit.push_back(init ? *init : zeroOf(type));
                }
                declare(scope(), name, std::move(s), line);
            }
        } while (at(Tok::Identifier));
    }

    Value convertChecked(ValueType type, const Value& v, int line) {
        try {
            return convertTo(type, v);
        } catch (const ScriptFault& f) {
            fail(f.what(), line);
        }
    }

    Value constantValue(ExprPtr e) {
        if (!e->constant()) fail("Constant expression expected", e->line());
        return *e->constant();
    }

    // ---- routines ----
    Heading parseHeading() {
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
                    if (accept(Tok::Colon)) type = parseType();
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

    Routine* declareRoutine(const Heading& h) {
        auto r = std::make_unique<Routine>();
        r->name = h.name;
        r->line = h.line;
        r->isFunction = h.isFunction;
        r->resultType = h.resultType;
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
        program_->byName[lowerCase(h.name)] = r.get();
        program_->routines.push_back(std::move(r));
        return program_->routines.back().get();
    }

    void parseRoutine() {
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

    void enterRoutine(Routine* r) {
        current_ = r;
        locals_.clear();
    }
    void leaveRoutine() {
        current_ = nullptr;
        locals_.clear();
    }

    // ---- statements ----
    std::vector<StmtPtr> parseStatementList(const std::vector<Tok>& ends) {
        std::vector<StmtPtr> list;
        while (true) {
            if (StmtPtr s = parseStatement()) list.push_back(std::move(s));
            if (accept(Tok::Semicolon)) continue;
            for (Tok e : ends)
                if (at(e)) return list;
            if (at(Tok::Identifier) || at(Tok::Begin) || at(Tok::If) || at(Tok::For) ||
                at(Tok::While) || at(Tok::Repeat) || at(Tok::Case) || at(Tok::Try) ||
                at(Tok::Raise))
                expected("';'");
            expected(tokenName(ends.front()));
        }
    }

    StmtPtr parseStatement() {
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
        case Tok::Raise: {
            advance();
            ExprPtr e;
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

    StmtPtr parseIf() {
        int line = tok().line;
        advance();
        ExprPtr cond = parseExpression();
        expect(Tok::Then);
        StmtPtr then = parseStatement();
        StmtPtr otherwise;
        if (accept(Tok::Else)) otherwise = parseStatement();
        return std::make_unique<IfStmt>(line, std::move(cond), std::move(then),
                                        std::move(otherwise));
    }

    StmtPtr parseCase() {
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
            if (!accept(Tok::Semicolon)) break;
        }
        if (accept(Tok::Else)) {
            int elseLine = tok().line;
            otherwise = std::make_unique<BlockStmt>(elseLine, parseStatementList({Tok::End_}));
        }
        expect(Tok::End_);
        return std::make_unique<CaseStmt>(line, std::move(selector), std::move(branches),
                                          std::move(otherwise));
    }

    StmtPtr parseFor() {
        int line = tok().line;
        advance();
        int varLine = tok().line;
        std::string name = identifier();
        const Symbol* s = findSymbol(lowerCase(name));
        if (!s) fail("Unknown identifier '" + name + "'", varLine);
        if (s->what != Symbol::What::Variable ||
            (s->type != ValueType::Integer && s->type != ValueType::Variant))
            fail("Illegal counter variable '" + name + "'", varLine);
        auto var = std::make_unique<VariableExpr>(varLine, s->where, s->index, s->type);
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

    StmtPtr parseTry() {
        int line = tok().line;
        advance();
        auto body =
            std::make_unique<BlockStmt>(line, parseStatementList({Tok::Finally, Tok::Except}));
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
                if (peekTok().kind == Tok::Colon) {
                    var = identifier();
                    expect(Tok::Colon);
                }
                int classLine = tok().line;
                std::string cls = identifier();
                if (!sameText(cls, "Exception"))
                    fail("Unknown identifier '" + cls + "'", classLine);
                expect(Tok::Do);
                std::optional<std::pair<std::string, Symbol>> shadowed;
                if (!var.empty()) {
                    std::string key = lowerCase(var);
                    h.slot = static_cast<int>(current_->slotTypes.size());
                    current_->slotTypes.push_back(ValueType::Variant);
                    if (auto it = locals_.find(key); it != locals_.end()) {
                        shadowed.emplace(key, it->second);
                        locals_.erase(it);
                    }
                    Symbol s;
                    s.what = Symbol::What::Variable;
                    s.index = h.slot;
                    declare(locals_, var, std::move(s), nameLine);
                }
                h.body = parseStatement();
                if (!var.empty()) {
                    locals_.erase(lowerCase(var));
                    if (shadowed) locals_.insert(std::move(*shadowed));
                }
                handlers.push_back(std::move(h));
                if (!accept(Tok::Semicolon)) break;
            }
            if (accept(Tok::Else)) {
                int elseLine = tok().line;
                otherwise = std::make_unique<BlockStmt>(elseLine, parseStatementList({Tok::End_}));
            }
        } else {
            int exLine = tok().line;
            otherwise = std::make_unique<BlockStmt>(exLine, parseStatementList({Tok::End_}));
        }
        expect(Tok::End_);
        return std::make_unique<TryExceptStmt>(line, std::move(body), std::move(handlers),
                                               std::move(otherwise));
    }

    StmtPtr parseSimpleStatement() {
        int line = tok().line;
        const std::string& word = tok().text;
        bool shadowedWord = findSymbol(lowerCase(word)) != nullptr;
        if (!shadowedWord && (sameText(word, "Break") || sameText(word, "Continue"))) {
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
                if (!current_->isFunction) fail("Exit with a value outside a function", line);
                result = parseExpression();
                expect(Tok::RParen);
            }
            return std::make_unique<JumpStmt>(line, Flow::Exit, std::move(result),
                                              current_->resultType);
        }
        ExprPtr target = parseDesignator(true);
        if (accept(Tok::Assign)) {
            if (!target->assignable()) fail("Left side cannot be assigned to", line);
            ExprPtr value = parseExpression();
            return std::make_unique<AssignStmt>(line, std::move(target), std::move(value));
        }
        auto* call = dynamic_cast<CallExpr*>(target.get());
        if (!call && !dynamic_cast<HostCallExpr*>(target.get()))
            fail("Statement expected but expression found", line);
        return std::make_unique<CallStmt>(line, std::move(target));
    }

    // ---- expressions ----
    ExprPtr checked(ExprPtr e) {
        if (e->depth > kMaxExprDepth) fail("Expression too complex", e->line());
        return e;
    }

    ExprPtr makeBinary(int line, BinaryOp op, ExprPtr a, ExprPtr b) {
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

    ExprPtr makeUnary(int line, UnaryOp op, ExprPtr a) {
        if (a->constant()) {
            try {
                return std::make_unique<ConstExpr>(line, applyUnary(op, *a->constant()));
            } catch (const ScriptFault& f) {
                fail(f.what(), line);
            }
        }
        return checked(std::make_unique<UnaryExpr>(line, op, std::move(a)));
    }

    ExprPtr parseExpression() {
        Nest nest(*this);
        ExprPtr a = parseSimple();
        std::optional<BinaryOp> op;
        switch (tok().kind) {
        case Tok::Equal:
            op = BinaryOp::Eq;
            break;
        case Tok::NotEqual:
            op = BinaryOp::Ne;
            break;
        case Tok::Less:
            op = BinaryOp::Lt;
            break;
        case Tok::LessEqual:
            op = BinaryOp::Le;
            break;
        case Tok::Greater:
            op = BinaryOp::Gt;
            break;
        case Tok::GreaterEqual:
            op = BinaryOp::Ge;
            break;
        default:
            return a;
        }
        int line = tok().line;
        advance();
        return makeBinary(line, *op, std::move(a), parseSimple());
    }

    ExprPtr parseSimple() {
        ExprPtr a = parseTerm();
        while (true) {
            BinaryOp op;
            switch (tok().kind) {
            case Tok::Plus:
                op = BinaryOp::Add;
                break;
            case Tok::Minus:
                op = BinaryOp::Sub;
                break;
            case Tok::Or:
                op = BinaryOp::Or;
                break;
            case Tok::Xor:
                op = BinaryOp::Xor;
                break;
            default:
                return a;
            }
            int line = tok().line;
            advance();
            a = makeBinary(line, op, std::move(a), parseTerm());
        }
    }

    ExprPtr parseTerm() {
        ExprPtr a = parseFactor();
        while (true) {
            BinaryOp op;
            switch (tok().kind) {
            case Tok::Star:
                op = BinaryOp::Mul;
                break;
            case Tok::Slash:
                op = BinaryOp::Divide;
                break;
            case Tok::Div:
                op = BinaryOp::Div;
                break;
            case Tok::Mod:
                op = BinaryOp::Mod;
                break;
            case Tok::And:
                op = BinaryOp::And;
                break;
            case Tok::Shl:
                op = BinaryOp::Shl;
                break;
            case Tok::Shr:
                op = BinaryOp::Shr;
                break;
            default:
                return a;
            }
            int line = tok().line;
            advance();
            a = makeBinary(line, op, std::move(a), parseFactor());
        }
    }

    ExprPtr parseFactor() {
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

    std::vector<ExprPtr> parseArguments() {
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

    // An identifier with what follows it: a[i], E.Message, F(x).
    ExprPtr parseDesignator(bool statementStart) {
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
                e = std::make_unique<VariableExpr>(line, s->where, s->index, s->type);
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

    ExprPtr routineCall(int line, const std::string& name, Routine* r) {
        auto call = std::make_unique<CallExpr>(line, name, r, parseArguments());
        calls_.push_back(call.get());
        return checked(std::move(call));
    }

    ExprPtr parseSelectors(ExprPtr e) {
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

    // Binds calls to routines declared after them, and checks every call's arguments.
    void bindCalls() {
        for (CallExpr* call : calls_) {
            if (!call->routine) {
                auto it = program_->byName.find(lowerCase(call->name()));
                if (it == program_->byName.end())
                    fail("Unknown identifier '" + call->name() + "'", call->line());
                call->routine = it->second;
            }
            const Routine& r = *call->routine;
            if (call->args.size() != r.params.size())
                fail("Wrong number of arguments for '" + call->name() + "'", call->line());
            if (call->valueUsed && !r.isFunction)
                fail("Procedure '" + call->name() + "' has no value", call->line());
            for (size_t i = 0; i < r.params.size(); ++i) {
                if (!r.params[i].byRef) continue;
                const Expr& arg = *call->args[i];
                if (!dynamic_cast<const VariableExpr*>(&arg))
                    fail("Variable required for var parameter '" + r.params[i].name + "'",
                         arg.line());
                if (arg.declaredType() != r.params[i].type)
                    fail("Types of actual and formal var parameters must be identical", arg.line());
            }
        }
    }

    std::vector<Token> toks_;
    size_t pos_ = 0;
    const HostTable& hosts_;
    std::unique_ptr<Program> program_;
    std::unordered_map<std::string, Symbol> globals_, locals_;
    Routine* current_ = nullptr;
    std::vector<CallExpr*> calls_;
    int nesting_ = 0;
    int loops_ = 0;
};

} // namespace

std::variant<std::unique_ptr<Program>, CompileError> compileUnit(std::string_view source,
                                                                 const HostTable& hosts) {
    LexResult lexed = tokenize(source);
    if (!lexed.error.empty()) return CompileError{lexed.error, lexed.errorLine};
    try {
        return Parser(std::move(lexed.tokens), hosts).run();
    } catch (const CompileFail& f) {
        return CompileError{f.message, f.line};
    }
}

} // namespace tv::script
