// Declared types of the script language: the built-in simple types, enumerations, subranges,
// static, dynamic and open arrays, records, sets and host record types. A variable starts as
// its type's zero value and every store is converted to its type. Records and static arrays
// are arrays of values copied on write; dynamic arrays are shared by reference.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "options/script/value.h"

namespace tv::script {

// How values of a type are stored; stores convert to it.
enum class ValueType : uint8_t {
    Integer,
    Int64,
    Double,
    Currency, // ten-thousandths in 64 bits
    Boolean,
    String, // also Char: a string of one byte
    Variant,
    Record, // a host record instance; its variables cannot be assigned to
    Set,
    Structured, // script records and arrays
    Object      // a script class: an object or nil
};

enum class TypeShape : uint8_t {
    Simple,
    StaticArray,
    DynamicArray,
    OpenArray,
    Record,
    Set,
    HostRecord,
    Class
};

// What an ordinal type counts.
enum class Ordinal : uint8_t { None, Integer, Int64, Char, Boolean, Enum };

// The narrow integer types: a store keeps the low bits of the value, as Delphi does without
// range checks (Byte 260 is 4, Cardinal -1 is 4294967295).
enum class Wrap : uint8_t { None, Byte, Word, ShortInt, SmallInt, Cardinal };

struct DeclaredType;
struct RecordType;
struct ClassInfo;

struct Field {
    std::string name;
    const DeclaredType* type = nullptr;
};

struct DeclaredType {
    std::string name; // as declared, or a description of an anonymous type
    TypeShape shape = TypeShape::Simple;
    ValueType storage = ValueType::Variant;
    Ordinal ordinal = Ordinal::None;
    Wrap wrap = Wrap::None;
    int64_t low = 0, high = 0;             // ordinal range; a static array's index range
    const DeclaredType* index = nullptr;   // static arrays: the index type
    const DeclaredType* element = nullptr; // arrays: the elements; sets: the members
    std::vector<Field> fields;             // records
    std::vector<std::string> names;        // enumerations
    const RecordType* host = nullptr;      // host records
    const ClassInfo* classInfo = nullptr;  // classes
    uint64_t valueCount = 1;               // values one instance holds, nested ones included
    mutable Value zeroCache;               // made on first use
    mutable bool zeroMade = false;
};

// Largest number of values in one instance of a type, and longest dynamic array.
constexpr uint64_t kMaxTypeValues = uint64_t(1) << 24;

// The value's low bits as the narrow type reads them.
int64_t wrapped(Wrap wrap, int64_t n);

// Built-in types by lower-case name ("integer", "char", "tdatetime" ...); nullptr when none.
const DeclaredType* builtinType(std::string_view lowerName);
const DeclaredType& variantType();
const DeclaredType& integerType();
const DeclaredType& int64Type();
const DeclaredType& doubleType();
const DeclaredType& currencyType();
const DeclaredType& booleanType();
const DeclaredType& stringType();
const DeclaredType& charType();
// Variables holding a TStringList object.
const DeclaredType& stringListType();

// The built-in type of a constant's value (Integer, Int64, Double, Currency, Boolean, String);
// nullptr
// for arrays, sets and objects.
const DeclaredType* typeOfConstant(const Value& v);

bool isOrdinal(const DeclaredType& t);
bool isArray(const DeclaredType& t);
// Types a var parameter accepts: the same type, or simple types stored alike.
bool sameType(const DeclaredType& a, const DeclaredType& b);
// Index of a record's field by name, -1 when there is none.
int fieldIndex(const DeclaredType& record, std::string_view name);

// The start value of a variable of the type.
const Value& zeroOf(const DeclaredType& t);
// The value of ordinal number n in an ordinal type (a Char for Char types ...).
Value ordinalValue(const DeclaredType& t, int64_t n);

Value convertSlow(const DeclaredType& t, Value v);
// Converts a value stored into a variable of the type; a value that does not fit raises
// ScriptFault.
inline Value convertTo(const DeclaredType& t, Value v) {
    switch (t.storage) {
    case ValueType::Integer:
        if (v.kind() == Kind::Integer && t.wrap == Wrap::None) return v;
        break;
    case ValueType::Double:
        if (v.kind() == Kind::Double && t.wrap == Wrap::None) return v;
        break;
    case ValueType::Currency:
        if (v.kind() == Kind::Currency) return v;
        break;
    case ValueType::Boolean:
        if (v.kind() == Kind::Boolean) return v;
        break;
    case ValueType::String:
        if (v.kind() == Kind::String) return v;
        break;
    case ValueType::Variant:
        if (v.kind() != Kind::Array || !v.isReference()) return v;
        break;
    case ValueType::Record:
        return v;
    default:
        break;
    }
    return convertSlow(t, std::move(v));
}

// Members of a set value, or of an array constructor taken as a set.
SetBits setOf(const Value& v);

} // namespace tv::script
