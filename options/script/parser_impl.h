// The compiler's state while it reads one unit: tokens, scopes, the routine being read, and the
// calls to bind at the end. Its parts live in parser.cpp (units, declarations),
// parse_statements.cpp and parse_expressions.cpp.
#pragma once

#include <optional>

#include "options/script/expressions.h"
#include "options/script/lexer.h"
#include "options/script/parser.h"
#include "options/script/statements.h"

namespace tv::script::compiler {

constexpr int kMaxNesting = 200;    // statements and parenthesised expressions inside each other
constexpr int kMaxExprDepth = 1000; // height of one expression tree

struct CompileFail {
    std::string message;
    int line;
    std::string unit;
};

struct Symbol {
    enum class What { Constant, Variable, Routine } what = What::Constant;
    Value value;
    VariableExpr::Where where = VariableExpr::Where::Local;
    int index = 0;
    ValueType type = ValueType::Variant;
    const RecordType* record = nullptr; // type of a record variable
    Routine* routine = nullptr;
};
using Exports = std::unordered_map<std::string, Symbol>; // a unit's interface, lower-case names
class UnitLoader;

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
    // name: the unit's name as asked for in "uses" (empty for the main unit), for errors
    // before the unit names itself.
    Parser(std::vector<Token> tokens, const HostTable& hosts, Program& program, UnitLoader& loader,
           std::string name)
        : toks_(std::move(tokens)), hosts_(hosts), program_(program), loader_(loader),
          unit_(std::make_unique<UnitCode>()) {
        unit_->name = std::move(name);
    }

    // Compiles the unit into the program (after the units it uses) and returns its interface.
    Exports run();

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
        throw CompileFail{std::move(message), line, unit_->name};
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
        if (it != globals_.end()) return &it->second;
        auto imported = imports_.find(key);
        return imported != imports_.end() ? &imported->second : nullptr;
    }
    void declare(std::unordered_map<std::string, Symbol>& scope, const std::string& name, Symbol s,
                 int line) {
        if (!scope.emplace(lowerCase(name), std::move(s)).second)
            fail("Identifier redeclared: '" + name + "'", line);
    }
    std::unordered_map<std::string, Symbol>& scope() { return current_ ? locals_ : globals_; }

    // A type name; host record types only where record receives the type.
    ValueType parseType(const RecordType** record = nullptr) {
        int line = tok().line;
        std::string name = identifier();
        std::string key = lowerCase(name);
        if (auto it = hosts_.records.find(key); it != hosts_.records.end()) {
            if (!record) fail("Record type '" + name + "' is not allowed here", line);
            *record = it->second;
            return ValueType::Record;
        }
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
    void parseUnit();
    // Const, var and routine sections; the interface holds routine headings only.
    void parseDeclarations(bool interfacePart);
    // Units named in uses: their interface identifiers become visible.
    void parseUses();
    std::unique_ptr<Routine> parseUnitBlock(const char* name, std::initializer_list<Tok> stops);
    void parseConstSection();
    void parseVarSection();
    Value convertChecked(ValueType type, const Value& v, int line);
    Value constantValue(ExprPtr e);

    // ---- routines ----
    Heading parseHeading();
    Routine* declareRoutine(const Heading& h);
    void parseRoutine();
    void enterRoutine(Routine* r);
    void leaveRoutine();
    // Binds calls to routines declared after them, and checks every call's arguments.
    void bindCalls();

    // ---- statements ----
    std::vector<StmtPtr> parseStatementList(const std::vector<Tok>& ends);
    StmtPtr parseStatement();
    StmtPtr parseIf();
    StmtPtr parseCase();
    StmtPtr parseFor();
    StmtPtr parseTry();
    StmtPtr parseSimpleStatement();

    // ---- expressions ----
    ExprPtr checked(ExprPtr e);
    ExprPtr makeBinary(int line, BinaryOp op, ExprPtr a, ExprPtr b);
    ExprPtr makeUnary(int line, UnaryOp op, ExprPtr a);
    // Operator of a token at a precedence level: 0 relational, 1 adding, 2 multiplying.
    static std::optional<BinaryOp> binaryOperator(Tok t, int level);
    ExprPtr parseExpression();
    ExprPtr parseOperand(int level) { return level == 2 ? parseFactor() : parseLevel(level + 1); }
    ExprPtr parseLevel(int level);
    ExprPtr parseFactor();
    std::vector<ExprPtr> parseArguments();
    // An identifier with what follows it: a[i], E.Message, F(x).
    ExprPtr parseDesignator(bool statementStart);
    ExprPtr routineCall(int line, const std::string& name, Routine* r);
    ExprPtr parseSelectors(ExprPtr e);
    // rec.Member on a variable of a host record type.
    ExprPtr parseRecordMember(ExprPtr base, const RecordType& type);

    std::vector<Token> toks_;
    size_t pos_ = 0;
    const HostTable& hosts_;
    Program& program_;
    UnitLoader& loader_;
    std::unique_ptr<UnitCode> unit_;
    std::vector<Routine*> ownRoutines_;
    std::unordered_map<std::string, Symbol> globals_, locals_, imports_;
    Exports exports_;
    Routine* current_ = nullptr;
    std::vector<CallExpr*> calls_;
    int nesting_ = 0;
    int loops_ = 0;
};

} // namespace tv::script::compiler
