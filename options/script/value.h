// The script language's variant value: Empty, Integer, Double, Boolean, String, Array, Object,
// with Delphi's conversions between the kinds. Strings and arrays are shared and copied on write.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tv::script {

// A run-time fault inside the interpreter or a host routine; it becomes a script error with the
// line of the statement being run.
class ScriptFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Kind : uint8_t { Empty, Integer, Double, Boolean, String, Array, Object };

class Value;
using Array = std::vector<Value>;

// Host or interpreter object reachable from scripts (for now: exceptions).
class Object {
public:
    virtual ~Object() = default;
    virtual std::string className() const = 0;
    // Value of a property by name (compared without regard to case); nullopt when unknown.
    virtual std::optional<Value> property(std::string_view name) const;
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
    static Value array(Array items);

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::Empty; }

    // Raw access for the matching kind.
    int32_t rawInteger() const { return i_; }
    double rawDouble() const { return d_; }
    bool rawBoolean() const { return b_; }
    const std::string& rawString() const;
    const Array& rawArray() const;
    Object* rawObject() const { return static_cast<Object*>(ref_.get()); }
    std::shared_ptr<Object> sharedObject() const;
    // Writable access that first unshares the payload (copy on write).
    std::string& mutableString();
    Array& mutableArray();

    // Delphi's variant conversions; a value that cannot be converted raises ScriptFault.
    int32_t toInteger() const;
    double toDouble() const;
    bool toBoolean() const;
    std::string toString() const;

    static const char* kindName(Kind kind);

private:
    Kind kind_ = Kind::Empty;
    union {
        int32_t i_;
        double d_;
        bool b_;
    };
    std::shared_ptr<void> ref_; // std::string, Array or Object by kind
};

// Delphi-style text of a double: up to 15 significant digits, "E" exponent ("1.5E20") below
// 0.0001 and beyond 15 integer digits (float_text.cpp).
std::string formatDouble(double value);
// Decimal or $hex integer text (blanks around allowed); nullopt when the text is not one or
// does not fit 32 bits.
std::optional<int32_t> parseInteger(std::string_view text);
// An integer or a real with "." as decimal point; nullopt when the text is not a number.
std::optional<double> parseDouble(std::string_view text);
// A Double rounded half to even into Integer; out of range raises ScriptFault.
int32_t roundToInteger(double value);
// Case-insensitive ASCII comparison of identifiers.
bool sameText(std::string_view a, std::string_view b);
std::string lowerCase(std::string_view text);

} // namespace tv::script
