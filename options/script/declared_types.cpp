/*
 * Defines the built-in types and turns values into the form a declared type stores. convertTo lets
 * values that already match through and hands the rest to convertSlow, which chooses by storage
 * first and by shape for script records and arrays, and ends in mismatch when nothing fits. Start
 * values are built by makeZero and cached inside the type by zeroOf; conversions of nil reuse that
 * cache. The built-in types live in one static object, created on first use, and the accessor
 * functions return references into it.
 */
#include "options/script/declared_types.h"

#include <array>
#include <cmath>
#include <utility>

#include "options/script/class_types.h"
#include "options/script/currency.h"

namespace tv::script {

namespace {

DeclaredType simple(const char* name, ValueType storage, Ordinal ordinal = Ordinal::None,
                    int64_t low = 0, int64_t high = 0, Wrap wrap = Wrap::None) {
    DeclaredType t;
    t.name = name;
    t.storage = storage;
    t.ordinal = ordinal;
    t.wrap = wrap;
    t.low = low;
    t.high = high;
    return t;
}

} // namespace

// The casts keep the low bits and read them with the target's sign, and the result is widened
// again: 200 as ShortInt is -56, -1 as Word is 65535, 40000 as SmallInt is -25536.
int64_t wrapped(Wrap wrap, int64_t n) {
    switch (wrap) {
    case Wrap::None:
        break;
    case Wrap::Byte:
        return static_cast<uint8_t>(n);
    case Wrap::Word:
        return static_cast<uint16_t>(n);
    case Wrap::ShortInt:
        return static_cast<int8_t>(n);
    case Wrap::SmallInt:
        return static_cast<int16_t>(n);
    case Wrap::Cardinal:
        return static_cast<uint32_t>(n);
    }
    return n;
}

namespace {

// The built-in types; their zero values are made here, before any engine runs.
struct Builtins {
    DeclaredType variant = simple("Variant", ValueType::Variant);
    DeclaredType integer =
        simple("Integer", ValueType::Integer, Ordinal::Integer, INT32_MIN, INT32_MAX);
    // Cardinal is held in 64 bits, so it compares, prints and divides unsigned.
    DeclaredType cardinal =
        simple("Cardinal", ValueType::Int64, Ordinal::Integer, 0, UINT32_MAX, Wrap::Cardinal);
    DeclaredType byte = simple("Byte", ValueType::Integer, Ordinal::Integer, 0, 255, Wrap::Byte);
    DeclaredType word = simple("Word", ValueType::Integer, Ordinal::Integer, 0, 65535, Wrap::Word);
    DeclaredType shortInt =
        simple("ShortInt", ValueType::Integer, Ordinal::Integer, -128, 127, Wrap::ShortInt);
    DeclaredType smallInt =
        simple("SmallInt", ValueType::Integer, Ordinal::Integer, -32768, 32767, Wrap::SmallInt);
    DeclaredType int64 = simple("Int64", ValueType::Int64, Ordinal::Int64, INT64_MIN, INT64_MAX);
    DeclaredType dbl = simple("Double", ValueType::Double);
    DeclaredType currency = simple("Currency", ValueType::Currency);
    DeclaredType boolean = simple("Boolean", ValueType::Boolean, Ordinal::Boolean, 0, 1);
    DeclaredType string = simple("String", ValueType::String);
    DeclaredType character = simple("Char", ValueType::String, Ordinal::Char, 0, 255);
    DeclaredType replaceFlag = simple("TReplaceFlag", ValueType::Integer, Ordinal::Enum, 0, 1);
    DeclaredType replaceFlags;
    // Stored like a Variant, so sameType accepts one for the other; only its name and address set
    // it apart.
    DeclaredType stringList = simple("TStringList", ValueType::Variant);

    // The entries point at the members above, so a copied Builtins would still refer to the first
    // one's types. The array size has to match the entries: a spare slot would hold a null
    // pointer, which the constructor's loop dereferences. Aliases share one type object, so
    // "single" and "tdatetime" are the very same type as "double".
    std::array<std::pair<const char*, const DeclaredType*>, 32> byName{{
        {"variant", &variant},
        {"olevariant", &variant},
        {"integer", &integer},
        {"longint", &integer},
        {"cardinal", &cardinal},
        {"longword", &cardinal},
        {"byte", &byte},
        {"word", &word},
        {"shortint", &shortInt},
        {"smallint", &smallInt},
        {"int64", &int64},
        {"single", &dbl},
        {"double", &dbl},
        {"extended", &dbl},
        {"real", &dbl},
        {"currency", &currency},
        {"tdatetime", &dbl},
        {"tdate", &dbl},
        {"ttime", &dbl},
        {"boolean", &boolean},
        {"string", &string},
        {"ansistring", &string},
        {"widestring", &string},
        {"unicodestring", &string},
        {"char", &character},
        {"ansichar", &character},
        {"widechar", &character},
        {"treplaceflag", &replaceFlag},
        {"treplaceflags", &replaceFlags},
        {"real48", &dbl},
        {"comp", &int64},
        {"tstringlist", &stringList},
    }};

    Builtins() {
        // The position of a name is its ordinal number, so the list has to agree with the range 0
        // to 1 given above.
        replaceFlag.names = {"rfReplaceAll", "rfIgnoreCase"};
        replaceFlags.name = "TReplaceFlags";
        replaceFlags.shape = TypeShape::Set;
        replaceFlags.storage = ValueType::Set;
        replaceFlags.element = &replaceFlag;
        // Has to follow the set-up of replaceFlags, whose cached zero would otherwise be a
        // Variant's empty value instead of an empty set. Aliases reach the same type several
        // times, but zeroOf builds its value once.
        for (auto& [name, type] : byName)
            zeroOf(*type);
    }
};

const Builtins& builtins() {
    // A function-local static is initialised once, on the first call, even when several threads
    // arrive together.
    static const Builtins b;
    return b;
}

[[noreturn]] void mismatch(const DeclaredType& t, const Value& v) {
    throw ScriptFault(std::string("Incompatible types: '") + t.name + "' and '" +
                          Value::kindName(v.kind()) + "'",
                      ExceptionClass::EInvalidCast);
}

// Nested types are asked through zeroOf, so their caches fill on the way. A record or static array
// must not contain itself, or this would recurse without end; a dynamic array breaks such a cycle
// because its element type is not visited.
Value makeZero(const DeclaredType& t) {
    switch (t.shape) {
    case TypeShape::Simple:
        switch (t.storage) {
        case ValueType::Integer:
            return 0;
        case ValueType::Int64:
            return Value::int64(0);
        case ValueType::Double:
            return 0.0;
        case ValueType::Currency:
            return Value::currency(0);
        case ValueType::Boolean:
            return false;
        case ValueType::String:
            // A Char starts as the one-byte string #0, not as an empty string, so it has a
            // character from the start.
            return t.ordinal == Ordinal::Char ? Value::character(0) : Value(std::string());
        default:
            return {};
        }
    case TypeShape::StaticArray:
        // Both bounds belong to the range: 3..7 makes 5 elements, each starting as the element
        // type's zero.
        return Value::array(Array(static_cast<size_t>(t.high - t.low + 1), zeroOf(*t.element)));
    case TypeShape::DynamicArray:
        return Value::array({}, true);
    case TypeShape::OpenArray:
        return Value::array({});
    case TypeShape::Record: {
        Array fields;
        fields.reserve(t.fields.size());
        for (const Field& f : t.fields)
            fields.push_back(zeroOf(*f.type));
        return Value::array(std::move(fields));
    }
    case TypeShape::Set:
        return Value::set({});
    case TypeShape::HostRecord:
        return {};
    case TypeShape::Class:
        // Nil is a null object pointer here, and convertSlow treats it and an empty value alike.
        return Value(std::shared_ptr<Object>());
    }
    return {};
}

// Elements converted to the element type; the array is returned unchanged when they all are
// already stored alike.
Value convertElements(const DeclaredType& element, const Value& v, bool reference) {
    const Array& items = v.rawArray();
    bool alike = true;
    for (const Value& item : items) {
        Value c = convertTo(element, item);
        if (c.kind() != item.kind() || c.isReference() != item.isReference() ||
            (c.payload() && !c.sharesWith(item))) {
            alike = false;
            break;
        }
    }
    if (alike) return reference ? Value::array(items, true) : v.withoutReference();
    // The values made by the first pass were dropped, so a mixed array is converted again from its
    // first element.
    Array converted;
    converted.reserve(items.size());
    for (const Value& item : items)
        converted.push_back(convertTo(element, item));
    return Value::array(std::move(converted), reference);
}

// An integer value whole, other values as a variant converts them to Int64.
int64_t ordinalOfNumber(const Value& v) {
    if (v.kind() == Kind::Integer) return v.rawInteger();
    return v.toInt64();
}

} // namespace

// The comparison is exact, so the caller has to lower-case the name first; "Integer" finds
// nothing.
const DeclaredType* builtinType(std::string_view lowerName) {
    for (const auto& [name, type] : builtins().byName)
        if (lowerName == name) return type;
    return nullptr;
}

const DeclaredType& variantType() {
    return builtins().variant;
}
const DeclaredType& integerType() {
    return builtins().integer;
}
const DeclaredType& int64Type() {
    return builtins().int64;
}
const DeclaredType& doubleType() {
    return builtins().dbl;
}
const DeclaredType& stringListType() {
    return builtins().stringList;
}
const DeclaredType& currencyType() {
    return builtins().currency;
}
const DeclaredType& booleanType() {
    return builtins().boolean;
}
const DeclaredType& stringType() {
    return builtins().string;
}
const DeclaredType& charType() {
    return builtins().character;
}

const DeclaredType* typeOfConstant(const Value& v) {
    switch (v.kind()) {
    case Kind::Integer:
        return &integerType();
    case Kind::Int64:
        return &int64Type();
    case Kind::Double:
        return &doubleType();
    case Kind::Currency:
        return &currencyType();
    case Kind::Boolean:
        return &booleanType();
    case Kind::String:
        return &stringType();
    default:
        return nullptr;
    }
}

bool isOrdinal(const DeclaredType& t) {
    return t.shape == TypeShape::Simple && t.ordinal != Ordinal::None;
}

bool isArray(const DeclaredType& t) {
    return t.shape == TypeShape::StaticArray || t.shape == TypeShape::DynamicArray ||
           t.shape == TypeShape::OpenArray;
}

bool sameType(const DeclaredType& a, const DeclaredType& b) {
    if (&a == &b) return true;
    // Storage alone decides between simple types: Byte matches Integer and Char matches String,
    // but Cardinal is held in 64 bits and matches Int64. Types of other shapes match only when
    // they are the same object.
    return a.shape == TypeShape::Simple && b.shape == TypeShape::Simple && a.storage == b.storage;
}

int fieldIndex(const DeclaredType& record, std::string_view name) {
    for (size_t i = 0; i < record.fields.size(); ++i)
        if (sameText(record.fields[i].name, name)) return static_cast<int>(i);
    return -1;
}

// The result lives inside t and is valid as long as t is. Shape, element and fields have to be
// final before the first call, because later changes do not reach the cached value. The flag is
// set last, so a throw from makeZero leaves nothing marked as made.
const Value& zeroOf(const DeclaredType& t) {
    if (!t.zeroMade) {
        t.zeroCache = makeZero(t);
        t.zeroMade = true;
    }
    return t.zeroCache;
}

Value ordinalValue(const DeclaredType& t, int64_t n) {
    switch (t.ordinal) {
    case Ordinal::Char:
        // Keeps the low byte only: 321 gives character 65.
        return Value::character(static_cast<unsigned char>(n));
    case Ordinal::Boolean:
        return n != 0;
    case Ordinal::Int64:
        return Value::int64(n);
    default:
        return Value::integer(n);
    }
}

SetBits setOf(const Value& v) {
    switch (v.kind()) {
    case Kind::Set:
        return v.rawSet();
    case Kind::Empty:
        return {};
    case Kind::Array: {
        SetBits bits;
        for (const Value& item : v.rawArray()) {
            int64_t n = ordinalOf(item);
            // Checked before the cast, since a negative number would turn into a huge bit index.
            // Duplicate members just set the same bit again.
            if (n < 0 || n > 255) raiseFault(ExceptionClass::ERangeError);
            bits.set(static_cast<size_t>(n));
        }
        return bits;
    }
    default:
        throw ScriptFault("Type mismatch", ExceptionClass::EVariantError);
    }
}

// In the first switch every storage except Structured returns or raises, so the code after it
// deals with script records and arrays only.
Value convertSlow(const DeclaredType& t, Value v) {
    switch (t.storage) {
    case ValueType::Integer:
        // Wrapping works on the 64-bit value before it is cut to 32 bits: 4294967300 stored in a
        // Byte gives 4.
        if (t.wrap != Wrap::None) return static_cast<int32_t>(wrapped(t.wrap, ordinalOfNumber(v)));
        return v.toInteger();
    case ValueType::Int64:
        if (t.wrap != Wrap::None) return Value::int64(wrapped(t.wrap, ordinalOfNumber(v)));
        return Value::int64(v.toInt64());
    case ValueType::Double:
        return v.toDouble();
    case ValueType::Currency:
        return Value::currency(toCurrency(v));
    case ValueType::Boolean:
        return v.toBoolean();
    case ValueType::String:
        return v.toString();
    case ValueType::Variant:
        // convertTo sends only reference arrays here, so a dynamic array put into a Variant loses
        // its reference mark.
        return v.withoutReference();
    case ValueType::Record:
        return v;
    case ValueType::Set:
        if (v.kind() == Kind::Set) return v;
        return Value::set(setOf(v));
    case ValueType::Object:
        // A class's variable holds nil or an object of the class, whatever the source.
        if (v.isEmpty() || (v.kind() == Kind::Object && !v.rawObject())) return zeroOf(t);
        // Nil has been handled above, so the object can be dereferenced. An object of an unrelated
        // class raises a cast fault, while a value that is no object gets the message naming both
        // types.
        if (v.kind() == Kind::Object && objectIs(*v.rawObject(), t.classInfo, {})) return v;
        if (v.kind() == Kind::Object) raiseFault(ExceptionClass::EInvalidCast);
        mismatch(t, v);
    case ValueType::Structured:
        break;
    }
    // Of the shapes below only a dynamic array accepts nil, as its empty start value; the others
    // end in mismatch.
    bool nil = v.isEmpty() || (v.kind() == Kind::Object && !v.rawObject());
    switch (t.shape) {
    case TypeShape::Record:
        if (v.kind() == Kind::Array && v.rawArray().size() == t.fields.size())
            return v.withoutReference();
        break;
    case TypeShape::StaticArray:
        if (v.kind() == Kind::Array &&
            static_cast<int64_t>(v.rawArray().size()) == t.high - t.low + 1)
            return v.withoutReference();
        break;
    case TypeShape::DynamicArray:
        if (nil) return zeroOf(t);
        // An array that is already a reference passes through untouched, so both variables go on
        // sharing it. A plain one goes through convertElements and comes out as a reference.
        if (v.kind() == Kind::Array)
            return v.isReference() ? v : convertElements(*t.element, v, true);
        break;
    case TypeShape::OpenArray:
        if (v.kind() == Kind::Array) return convertElements(*t.element, v, false);
        break;
    default:
        break;
    }
    mismatch(t, v);
}

} // namespace tv::script
