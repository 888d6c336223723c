// The compiler's state while it reads one unit: tokens, scopes, the routines being read, and
// the calls to bind at the end. Its parts live in parser.cpp (units, declarations, routines),
// parse_types.cpp, parse_statements.cpp and parse_expressions.cpp.
#pragma once

#include <optional>

#include "options/script/expressions.h"
#include "options/script/lexer.h"
#include "options/script/parser.h"
#include "options/script/statements.h"

namespace tv::script::compiler {

constexpr int kMaxNesting = 200;     // statements and parenthesised expressions inside each other
constexpr int kMaxExprDepth = 1000;  // height of one expression tree
constexpr int kMaxRoutineLevel = 32; // routines nested in each other

struct CompileFail {
    std::string message;
    int line;
    std::string unit;
};

struct Symbol {
    enum class What { Constant, Variable, Routine, Type } what = What::Constant;
    Value value;
    const DeclaredType* type = nullptr; // of a variable or constant; the type a Type names
    VariableExpr::Where where = VariableExpr::Where::Local;
    int index = 0;
    int level = 0; // routine level of a local or var parameter
    Routine* routine = nullptr;
};
using Scope = std::unordered_map<std::string, Symbol>; // lower-case names
using Exports = Scope;                                 // a unit's interface
class UnitLoader;

struct Heading {
    std::string className; // of a method's implementation: "procedure TClass.Name"
    std::string name;
    int line = 0;
    bool isFunction = false;
    bool hasParams = false;
    std::vector<Param> params;
    const DeclaredType* resultType = &variantType();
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
    // a, b, c: names with their lines.
    std::vector<std::pair<std::string, int>> nameList() {
        std::vector<std::pair<std::string, int>> names;
        do {
            int line = tok().line;
            names.emplace_back(identifier(), line);
        } while (accept(Tok::Comma));
        return names;
    }
    bool atWord(std::string_view word) const {
        return at(Tok::Identifier) && sameText(tok().text, word);
    }
    // The name of the next constant, variable or type of a section; a method's implementation
    // ends the section.
    bool atDeclarationName() const {
        return at(Tok::Identifier) && !atWord("constructor") && !atWord("destructor");
    }

    struct Nest {
        explicit Nest(Parser& p) : p(p) {
            if (++p.nesting_ > kMaxNesting) p.fail("Nesting too deep", p.tok().line);
        }
        ~Nest() { --p.nesting_; }
        Parser& p;
    };

    // ---- scopes ----
    // Each routine being read has a scope; the innermost is searched first, then the unit's
    // and the used units' interfaces.
    struct RoutineScope {
        Routine* routine;
        Scope symbols;
        int loops; // loops of the enclosing code, back when the routine ends
    };
    int level() const { return static_cast<int>(scopes_.size()); }
    Routine* current() const { return scopes_.empty() ? nullptr : scopes_.back().routine; }
    const Symbol* findSymbol(const std::string& key) const;
    void declare(Scope& scope, const std::string& name, Symbol s, int line) {
        if (!scope.emplace(lowerCase(name), std::move(s)).second)
            fail("Identifier redeclared: '" + name + "'", line);
    }
    Scope& scope() { return scopes_.empty() ? globals_ : scopes_.back().symbols; }
    // A variable of the running routine, of a routine it is nested in, or of the unit.
    std::unique_ptr<VariableExpr> variableOf(const Symbol& s, int line) const;
    // A new local slot of the routine being read.
    int addSlot(const DeclaredType& type);

    // ---- types (parse_types.cpp) ----
    const DeclaredType* own(std::unique_ptr<DeclaredType> t);
    // A type: a name, an enumeration, a subrange, an array, a record or a set. Host record
    // types only where hostRecords allows them (variables and parameters).
    const DeclaredType* parseType(bool hostRecords = false);
    // A parameter's type: also "array of T" (open array) and "array of const".
    const DeclaredType* parseParamType();
    // The type a name stands for, nullptr when it names none.
    const DeclaredType* namedType(const std::string& key) const;
    const DeclaredType* parseEnum();
    const DeclaredType* parseSubrange();
    const DeclaredType* parseArrayType();
    const DeclaredType* parseRecordType();
    const DeclaredType* parseSetType();
    void parseTypeSection();
    // Whether a value of type source may be stored into target (known types only; the run
    // checks what the compiler cannot see).
    static bool assignable(const DeclaredType& target, const DeclaredType& source);

    // ---- unit ----
    void parseUnit();
    // Type, const, var and routine sections; the interface holds routine headings only.
    void parseDeclarations(bool interfacePart);
    // Units named in uses: their interface identifiers become visible.
    void parseUses();
    std::unique_ptr<Routine> parseUnitBlock(const char* name, std::initializer_list<Tok> stops);
    void parseConstSection();
    void parseVarSection();
    // A constant of the type: an expression, or (a, b) for arrays and (x: a; y: b) for records.
    Value typedConstant(const DeclaredType& type);
    Value convertChecked(const DeclaredType& type, const Value& v, int line);
    Value constantValue(ExprPtr e);

    // ---- routines ----
    Heading parseHeading();
    // The overload directive after a heading's ";", read with its own ";".
    bool acceptOverload();
    // A routine of the heading; a method's (selfType given) has Self in slot 1.
    std::unique_ptr<Routine> newRoutine(const Heading& h, const DeclaredType* selfType = nullptr);
    // A new routine; with overload it joins the routines of that name in the scope.
    Routine* declareRoutine(const Heading& h, bool overload = false);
    void parseRoutine();
    void enterRoutine(Routine* r);
    void leaveRoutine();
    // Binds calls to routines declared after them, and checks every call's arguments.
    void bindCalls();
    void checkCall(CallExpr& call);
    // The routine of an overloaded name whose parameters suit the call's arguments best.
    Routine* chooseOverload(const CallExpr& call, Routine* first) const;
    // How well an argument suits a parameter: 0 not at all, higher is closer.
    static int suitability(const Param& p, const Expr& arg);

    // ---- classes (parse_classes.cpp) ----
    // "Name = class(Parent) ... end" of a type section, after the "=".
    void parseClassType(const std::string& name, int line);
    void parseClassParent(ClassInfo& c);
    void parseClassMember(ClassInfo& c);
    // A method's heading in the class with its directives (virtual, override ...).
    void declareMethod(ClassInfo& c);
    // The script class a name stands for, nullptr when none.
    const DeclaredType* classType(const std::string& key) const;
    // "procedure TClass.Name ...": the method's body, with the fields and methods of Self in
    // reach.
    void parseMethodBody(const Heading& h);
    // A routine's locals and body once its heading is read; inside a method Self is declared.
    void parseBody(Routine* r, int headingLine);
    // A field, method, Free, ClassName or Message of an object of the class; nullptr when the
    // class has no member of the name.
    ExprPtr classMember(int line, ExprPtr base, const DeclaredType& type, const std::string& name);
    // TClass.Create(...): a constructor's call, or the standard Create of TObject or Exception.
    ExprPtr parseConstruction(int line, const DeclaredType& type);
    // inherited [Name[(args)]] inside a method.
    ExprPtr parseInherited(int line);
    // "x is TClass" and "x as TClass", after the operand.
    ExprPtr parseClassTest(int line, ExprPtr object, bool cast);

    // ---- statements ----
    std::vector<StmtPtr> parseStatementList(const std::vector<Tok>& ends);
    StmtPtr parseStatement();
    StmtPtr parseIf();
    StmtPtr parseCase();
    StmtPtr parseFor();
    StmtPtr parseTry();
    StmtPtr parseWith();
    // A field, method or property of the innermost with whose record has the name; nullptr
    // when none has it.
    ExprPtr withMember(int line, const std::string& name);
    StmtPtr parseSimpleStatement();
    // target := value, with appends to a string variable done in place.
    StmtPtr makeAssignment(int line, ExprPtr target, ExprPtr value);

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
    // [a, b..c]: an array constructor, or a set when a member is a range.
    ExprPtr parseBrackets();
    std::vector<ExprPtr> parseArguments();
    // An identifier with what follows it: a[i], r.x, E.Message, F(x).
    ExprPtr parseDesignator(bool statementStart);
    ExprPtr routineCall(int line, const std::string& name, Routine* r);
    ExprPtr parseSelectors(ExprPtr e);
    // rec.Member on a variable of a host record type.
    ExprPtr parseRecordMember(ExprPtr base, const RecordType& type);
    // The member name (read already) of a host record; nullptr when the type has none.
    ExprPtr recordMember(int line, ExprPtr base, const RecordType& type, const std::string& name);
    // High, Low, SetLength; nullptr when the name is none of them.
    ExprPtr parseIntrinsic(int line, const std::string& key);
    // TypeName(x), and TArray.Create(a, b) of a dynamic array type.
    ExprPtr parseTypeUse(int line, const DeclaredType& type);
    // EClass.Create(text) and EClass.CreateFmt(format, args).
    ExprPtr parseNewException(int line, ExceptionClass cls);

    std::vector<Token> toks_;
    size_t pos_ = 0;
    const HostTable& hosts_;
    Program& program_;
    UnitLoader& loader_;
    std::unique_ptr<UnitCode> unit_;
    std::vector<Routine*> ownRoutines_;
    Scope globals_, imports_;
    std::vector<RoutineScope> scopes_;
    Exports exports_;
    std::vector<CallExpr*> calls_;
    // The records of the with statements being read, innermost last, each reached through a
    // reference of the routine's frame.
    struct WithScope {
        const DeclaredType* type;
        Symbol ref;
        bool self = false; // the object of the method being read: its locals come first
    };
    std::vector<WithScope> withs_;
    int nesting_ = 0;
    int loops_ = 0;
    // The method being read: its class, routine and Self.
    const ClassInfo* methodClass_ = nullptr;
    Routine* method_ = nullptr;
    std::string methodName_;
    Symbol methodSelf_;
};

} // namespace tv::script::compiler
