/*
 * Turns Pascal-style type syntax into DeclaredType objects held by program_.types, and hands out
 * plain pointers to them. parseType looks at the current token and passes control to the array,
 * record, set, enum or subrange parser, which call parseType again for their parts, so inner types
 * are stored before the type that uses them. parseTypeSection binds the result to a name in the
 * current scope. assignable then compares finished types, often by address, so a type must be
 * reused rather than rebuilt.
 */
#include "options/script/class_types.h"
#include "options/script/parser_impl.h"

namespace tv::script::compiler {

// The returned pointer stays valid while program_.types grows, because growth moves the unique_ptr
// and not the type it holds.
const DeclaredType* Parser::own(std::unique_ptr<DeclaredType> t) {
    program_.types.push_back(std::move(t));
    return program_.types.back().get();
}

// Expects a lower-case key. A script symbol hides a built-in type of the same name even when it is
// a variable or constant; the result is then null.
const DeclaredType* Parser::namedType(const std::string& key) const {
    if (const Symbol* s = findSymbol(key)) return s->what == Symbol::What::Type ? s->type : nullptr;
    return builtinType(key);
}

const DeclaredType* Parser::parseType(bool hostRecords) {
    Nest nest(*this);
    int line = tok().line;
    accept(Tok::Packed);
    switch (tok().kind) {
    case Tok::Array:
        return parseArrayType();
    case Tok::Record:
        return parseRecordType();
    case Tok::Set:
        return parseSetType();
    case Tok::LParen:
        return parseEnum();
    case Tok::Identifier:
        break;
    default:
        return parseSubrange();
    }
    std::string name = tok().text;
    std::string key = lowerCase(name);
    if (const DeclaredType* t = namedType(key)) {
        advance();
        return t;
    }
    // namedType also returns null for a symbol that is not a type, so findSymbol is asked again
    // here; without it a script constant would be taken for a host record of the same name.
    if (auto h = hosts_.records.find(key); h != hosts_.records.end() && !findSymbol(key)) {
        if (!hostRecords) fail("Record type '" + name + "' is not allowed here", line);
        advance();
        // Creates a null entry on first use and fills it through the reference, so one host record
        // maps to one DeclaredType in the program and address comparisons hold.
        const DeclaredType*& known = program_.hostTypes[h->second];
        if (!known) {
            auto t = std::make_unique<DeclaredType>();
            t->name = h->second->name;
            t->shape = TypeShape::HostRecord;
            t->storage = ValueType::Record;
            t->host = h->second;
            known = own(std::move(t));
        }
        return known;
    }
    if (!findSymbol(key) && !hosts_.constants.count(key)) fail("Unknown type '" + name + "'", line);
    return parseSubrange(); // Low..High of named constants
}

const DeclaredType* Parser::parseParamType() {
    // In a parameter, "array of" without bounds makes an open array; the same words in
    // parseArrayType make a dynamic array.
    if (at(Tok::Array) && peekTok().kind == Tok::Of) {
        advance();
        advance();
        auto t = std::make_unique<DeclaredType>();
        t->shape = TypeShape::OpenArray;
        t->storage = ValueType::Structured;
        if (accept(Tok::Const)) {
            t->element = &variantType();
            t->name = "array of const";
        } else {
            t->element = parseType();
            t->name = "array of " + t->element->name;
        }
        return own(std::move(t));
    }
    return parseType(true);
}

const DeclaredType* Parser::parseEnum() {
    expect(Tok::LParen);
    auto t = std::make_unique<DeclaredType>();
    t->storage = ValueType::Integer;
    t->ordinal = Ordinal::Enum;
    auto names = nameList();
    for (const auto& [name, line] : names)
        t->names.push_back(name);
    expect(Tok::RParen);
    t->name = "(" + t->names.front() + ", ...)";
    t->high = static_cast<int64_t>(names.size()) - 1;
    // The type is stored before its constants are declared, since each constant points to it. For
    // (A, B, C) high is 2 and the constants are 0, 1 and 2, visible in the enclosing scope.
    const DeclaredType* type = own(std::move(t));
    for (size_t i = 0; i < names.size(); ++i) {
        Symbol s;
        s.what = Symbol::What::Constant;
        s.value = Value(static_cast<int32_t>(i));
        s.type = type;
        declare(scope(), names[i].first, std::move(s), names[i].second);
    }
    return type;
}

const DeclaredType* Parser::parseSubrange() {
    int line = tok().line;
    ExprPtr lowExpr = parseExpression();
    // Read before constantValue takes the expression over and destroys it.
    const DeclaredType* base = lowExpr->type();
    Value low = constantValue(std::move(lowExpr));
    if (!at(Tok::DotDot)) fail("Type expected", line);
    expect(Tok::DotDot);
    Value high = constantValue(parseExpression());
    auto t = std::make_unique<DeclaredType>();
    t->name = low.toString() + ".." + high.toString();
    if (low.kind() == Kind::String && high.kind() == Kind::String) {
        t->storage = ValueType::String;
        t->ordinal = Ordinal::Char;
    } else if (low.kind() == Kind::Boolean && high.kind() == Kind::Boolean) {
        t->storage = ValueType::Boolean;
        t->ordinal = Ordinal::Boolean;
    } else if ((low.kind() == Kind::Integer || low.kind() == Kind::Int64) &&
               (high.kind() == Kind::Integer || high.kind() == Kind::Int64)) {
        bool wide = low.kind() == Kind::Int64 || high.kind() == Kind::Int64;
        t->storage = wide ? ValueType::Int64 : ValueType::Integer;
        // One Int64 bound widens the whole range. If the low bound is an enum constant the range
        // stays an enum and copies the full name list: Green..Blue of (Red, Green, Blue) has low 1
        // and high 2, so names are looked up by ordinal, not by distance from low.
        t->ordinal = base && base->ordinal == Ordinal::Enum ? Ordinal::Enum
                     : wide                                 ? Ordinal::Int64
                                                            : Ordinal::Integer;
        if (t->ordinal == Ordinal::Enum) t->names = base->names;
    } else {
        fail("Ordinal type required", line);
    }
    try {
        t->low = ordinalOf(low);
        t->high = ordinalOf(high);
    } catch (const ScriptFault&) {
        fail("Ordinal type required", line);
    }
    if (t->low > t->high) fail("Low bound exceeds high bound", line);
    return own(std::move(t));
}

const DeclaredType* Parser::parseArrayType() {
    expect(Tok::Array);
    if (accept(Tok::Of)) {
        auto t = std::make_unique<DeclaredType>();
        t->shape = TypeShape::DynamicArray;
        t->storage = ValueType::Structured;
        t->element = parseType();
        t->name = "array of " + t->element->name;
        return own(std::move(t));
    }
    expect(Tok::LBracket);
    std::vector<std::pair<const DeclaredType*, int>> indexes;
    do {
        int line = tok().line;
        indexes.emplace_back(parseType(), line);
    } while (accept(Tok::Comma));
    expect(Tok::RBracket);
    expect(Tok::Of);
    const DeclaredType* element = parseType();
    // array[a, b] of T is array[a] of array[b] of T.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        // Indexes are walked from last to first, so the inner array exists before the outer one
        // needs it as its element. With one value per element, array[1..2, 0..4] first gives an
        // inner array of 5 values, then an outer one of 10.
        const DeclaredType& index = *it->first;
        if (!isOrdinal(index)) fail("Ordinal type required", it->second);
        // Unsigned arithmetic avoids signed overflow: -2..3 gives 6, while the full 64-bit range
        // wraps to 0, which the next test catches. Testing count alone first keeps a huge count
        // out of the product, where it could wrap.
        uint64_t count = static_cast<uint64_t>(index.high) - static_cast<uint64_t>(index.low) + 1;
        if (count == 0 || count > kMaxTypeValues || count * element->valueCount > kMaxTypeValues)
            fail("Data type too large", it->second);
        auto t = std::make_unique<DeclaredType>();
        t->shape = TypeShape::StaticArray;
        t->storage = ValueType::Structured;
        t->low = index.low;
        t->high = index.high;
        t->index = &index;
        t->element = element;
        t->valueCount = count * element->valueCount;
        t->name = "array[" + index.name + "] of " + element->name;
        element = own(std::move(t));
    }
    return element;
}

const DeclaredType* Parser::parseRecordType() {
    int recordLine = tok().line;
    expect(Tok::Record);
    auto t = std::make_unique<DeclaredType>();
    t->shape = TypeShape::Record;
    t->storage = ValueType::Structured;
    t->name = "record";
    t->valueCount = 1;
    while (!at(Tok::End_)) {
        if (at(Tok::Case)) fail("Variant records are not supported", tok().line);
        auto names = nameList();
        expect(Tok::Colon);
        const DeclaredType* type = parseType();
        for (const auto& [name, line] : names) {
            if (fieldIndex(*t, name) >= 0) fail("Duplicate identifier '" + name + "'", line);
            t->fields.push_back(Field{name, type});
            // The record itself counts as 1 and each name adds the size of its type, so fields of
            // 1, 1 and 10 values give 13. Checking per name stops an oversized record early.
            t->valueCount += type->valueCount;
            if (t->valueCount > kMaxTypeValues) fail("Data type too large", recordLine);
        }
        if (!accept(Tok::Semicolon)) break;
    }
    expect(Tok::End_);
    return own(std::move(t));
}

const DeclaredType* Parser::parseSetType() {
    int line = tok().line;
    expect(Tok::Set);
    expect(Tok::Of);
    const DeclaredType* member = parseType();
    if (!isOrdinal(*member)) fail("Ordinal type required", line);
    // The limit is on the ordinals and not on their number: 0..255 is accepted, 1..256 is refused.
    if (member->low < 0 || member->high > 255) fail("Sets may have at most 256 elements", line);
    auto t = std::make_unique<DeclaredType>();
    t->shape = TypeShape::Set;
    t->storage = ValueType::Set;
    t->element = member;
    t->name = "set of " + member->name;
    return own(std::move(t));
}

void Parser::parseTypeSection() {
    expect(Tok::Type);
    do {
        int line = tok().line;
        std::string name = identifier();
        expect(Tok::Equal);
        if (atWord("class")) {
            parseClassType(name, line);
            expect(Tok::Semicolon);
            continue;
        }
        // An alias such as "A = Integer" adds no type, so the unchanged size keeps Integer from
        // being renamed.
        size_t before = program_.types.size();
        const DeclaredType* type = parseType();
        // A type made by this declaration takes its name; an alias names an existing type.
        if (program_.types.size() > before && program_.types.back().get() == type)
            program_.types.back()->name = name;
        Symbol s;
        s.what = Symbol::What::Type;
        s.type = type;
        // Declared after its right-hand side is parsed, so a type cannot refer to itself; the same
        // name there finds an outer symbol or fails.
        declare(scope(), name, std::move(s), line);
        expect(Tok::Semicolon);
    } while (atDeclarationName());
}

// A variant on either side passes. Records and static arrays must be the very same type object, so
// two records with equal fields do not match.
bool Parser::assignable(const DeclaredType& target, const DeclaredType& source) {
    if (&target == &source || source.storage == ValueType::Variant ||
        target.storage == ValueType::Variant)
        return true;
    switch (target.shape) {
    case TypeShape::Record:
    case TypeShape::StaticArray:
    case TypeShape::HostRecord:
        return false;
    case TypeShape::DynamicArray:
    case TypeShape::OpenArray:
        return isArray(source) && sameType(*target.element, *source.element);
    case TypeShape::Set:
        return source.shape == TypeShape::Set;
    case TypeShape::Class:
        return source.classInfo && source.classInfo->inheritsFrom(*target.classInfo);
    // Compares shapes and not storage, so Integer and String pass here; suitability applies the
    // finer rules when overloads are ranked.
    case TypeShape::Simple:
        return source.shape == TypeShape::Simple;
    }
    return false;
}

} // namespace tv::script::compiler
