// The script language's variant value: Empty, Integer, Int64, Double, Currency, Boolean,
// String, Array, Set, Object, with Delphi's conversions between the kinds. Strings are byte strings
// in the script's code page (Windows-1252). Strings, arrays and sets are shared and copied on
// write; a reference array (a dynamic array) is shared without copying, as Delphi shares them.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "options/script/exception_classes.h"

namespace tv::script {

// A run-time fault inside the interpreter or a host routine; it becomes a script exception of
// its class, or a script error with the line of the statement being run.
class ScriptFault : public std::runtime_error {
public:
    explicit ScriptFault(const std::string& message, ExceptionClass cls = ExceptionClass::Exception)
        : std::runtime_error(message), class_(cls) {}
    ExceptionClass exceptionClass() const { return class_; }

private:
    ExceptionClass class_;
};

enum class Kind : uint8_t {
    Empty,
    Integer,
    Int64,
    Double,
    Currency,
    Boolean,
    String,
    Array,
    Set,
    Object
};

class Value;
using Array = std::vector<Value>;
// Members of a set by ordinal value (0..255).
using SetBits = std::bitset<256>;

// Holds an array's storage alive while a var parameter points into it. A pinned array counts
// its pins apart from its sharers, so writing through the variable that owns it stays in place
// and the parameter keeps seeing the variable's element.
class ArrayPin {
public:
    ArrayPin() = default;
    ArrayPin(const ArrayPin&) = delete;
    ArrayPin& operator=(const ArrayPin&) = delete;
    ~ArrayPin() { release(); }
    // Pins the array an array value holds (and lets go of the one held before).
    void hold(const Value& array);

private:
    void release();
    std::shared_ptr<void> owner_;
};

// Host or interpreter object reachable from scripts (exceptions, host records).
class Object {
public:
    virtual ~Object() = default;
    virtual std::string className() const = 0;
    // Value of a property by name (compared without regard to case); nullopt when unknown.
    virtual std::optional<Value> property(std::string_view name) const;
    // Stores a property; false when the object has no such writable property.
    virtual bool setProperty(std::string_view name, const Value& value);
    // Calls a method; nullopt when the object has none of that name.
    virtual std::optional<Value> call(std::string_view name, std::span<const Value> args);
    // An indexed property (name empty: the default one, as obj[i]); nullopt when unknown.
    virtual std::optional<Value> indexed(std::string_view name, const Value& index) const;
    virtual bool setIndexed(std::string_view name, const Value& index, const Value& value);
};

class Value {
public:
    Value() : i_(0) {}
    Value(int32_t v) : kind_(Kind::Integer), i_(v) {}
    Value(double v) : kind_(Kind::Double), d_(v) {}
    Value(bool v) : kind_(Kind::Boolean), b_(v) {}
    Value(std::string v);
    Value(const char* v) : Value(std::string(v)) {}
    Value(std::shared_ptr<Object> v);
    static Value int64(int64_t v);
    // A Currency of that many ten-thousandths.
    static Value currency(int64_t scaled);
    // An Integer when the value fits 32 bits, else an Int64.
    static Value integer(int64_t v);
    // A variant array (copied on write), or a dynamic array shared by reference.
    static Value array(Array items, bool reference = false);
    static Value set(const SetBits& bits);
    // The one-byte string of a character code; shared, so making it allocates nothing.
    static const Value& character(unsigned char code);

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::Empty; }
    bool isReference() const { return reference_; }
    // True when both share one payload (string, array or set storage).
    bool sharesWith(const Value& other) const { return ref_ && ref_ == other.ref_; }

    // Raw access for the matching kind.
    int32_t rawInteger() const { return i_; }
    int64_t rawInt64() const { return l_; } // also a Currency's ten-thousandths
    double rawDouble() const { return d_; }
    bool rawBoolean() const { return b_; }
    const std::string& rawString() const;
    const Array& rawArray() const;
    const SetBits& rawSet() const;
    Object* rawObject() const { return static_cast<Object*>(ref_.get()); }
    std::shared_ptr<Object> sharedObject() const;
    // Owner of the string, array or set storage (keeps it alive while an element is in use).
    const std::shared_ptr<void>& payload() const { return ref_; }
    // Writable access that first unshares the payload (copy on write); a reference array is
    // written in place, and so is an array whose only other holders are pins.
    std::string& mutableString();
    Array& mutableArray();
    SetBits& mutableSet();
    // The same array as a variant array: written copies from now on.
    Value withoutReference() const;

    // Delphi's variant conversions; a value that cannot be converted raises ScriptFault.
    int32_t toInteger() const;
    int64_t toInt64() const;
    double toDouble() const;
    bool toBoolean() const;
    std::string toString() const;

    static const char* kindName(Kind kind);

private:
    Kind kind_ = Kind::Empty;
    bool reference_ = false;
    union {
        int32_t i_;
        int64_t l_;
        double d_;
        bool b_;
    };
    std::shared_ptr<void> ref_; // std::string, Array, SetBits or Object by kind
};

// Delphi-style text of a double: up to 15 significant digits, "E" exponent ("1.5E20") below
// 0.0001 and beyond 15 integer digits (float_text.cpp).
std::string formatDouble(double value);
// Decimal or hexadecimal ($ or 0x) integer text; nullopt when the text is not one or does not fit.
// Blanks may lead; trailing blanks are allowed only with trailingBlanks (StrToInt refuses them).
std::optional<int64_t> parseInt64(std::string_view text, bool trailingBlanks = true);
// The same within 32 bits ($FFFFFFFF is -1).
std::optional<int32_t> parseInteger(std::string_view text, bool trailingBlanks = true);
// A decimal real with "." as decimal point and blanks around; with allowHex also a $hex
// integer. Never "INF" or "NAN"; nullopt when the text is not a number.
std::optional<double> parseDouble(std::string_view text, bool allowHex = true);
// A Double rounded half to even into Integer; out of range raises ScriptFault.
int32_t roundToInteger(double value);
// Round (half to even) and Trunc into Int64; out of range is an invalid operation.
int64_t roundToInt64(double value);
int64_t truncToInt64(double value);
// The ordinal value of an Integer, Int64, Boolean or one-character String; else a type
// mismatch.
int64_t ordinalOf(const Value& value);
// Case-insensitive ASCII comparison of identifiers.
bool sameText(std::string_view a, std::string_view b);
std::string lowerCase(std::string_view text);

} // namespace tv::script
