/*
 * Implements the variant value that scripts compute with: how payloads are stored and shared, how
 * kinds convert into each other, and how number text is read. Strings, arrays, sets and objects
 * sit behind one type-erased shared pointer, so kind_ alone tells what it may be cast to, and the
 * raw accessors rely on the caller having checked it. Writers go through the mutable accessors,
 * which copy a shared payload first. Conversions switch on the kind and hand strings to the parse
 * functions; those report failure as nullopt, and the conversion turns it into a ScriptFault.
 */
#include "options/script/value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "options/script/currency.h"

namespace tv::script {

// The base class answers each kind of access with "not there" (nullopt or false), so a derived
// class overrides just those it supports.
std::optional<Value> Object::property(std::string_view) const {
    return std::nullopt;
}
bool Object::setProperty(std::string_view, const Value&) {
    return false;
}
std::optional<Value> Object::call(std::string_view, std::span<const Value>) {
    return std::nullopt;
}
std::optional<Value> Object::indexed(std::string_view, const Value&) const {
    return std::nullopt;
}
bool Object::setIndexed(std::string_view, const Value&, const Value&) {
    return false;
}

namespace {

// An array's storage with the number of var parameters pointing into it.
struct ArrayBox {
    Array items;
    // Changed only by ArrayPin, in step with the shared pointer it takes or drops, so use_count()
    // minus pins is the number of holders that are not pins.
    long pins = 0;
};

// Arrays freed while another array is being freed wait here, so freeing a deeply nested value
// takes a loop, not a recursion as deep as the nesting.
thread_local std::vector<ArrayBox*>* tFreeing = nullptr;

// Deleter of the array payloads. The outermost call owns the pending list and runs the loop; a
// call made from inside a delete finds tFreeing set and just queues its box. For [[[1]]] deleting
// the outer box queues the middle one, and deleting that queues the inner one, at constant stack
// depth.
void freeArray(ArrayBox* array) {
    if (tFreeing) {
        tFreeing->push_back(array);
        return;
    }
    std::vector<ArrayBox*> pending{array};
    tFreeing = &pending;
    while (!pending.empty()) {
        // Taken off the list before the delete, because the delete may append to pending and so
        // change its last entry or move its storage.
        ArrayBox* next = pending.back();
        pending.pop_back();
        delete next; // its last arrays join pending
    }
    // pending ends with this call; a pointer left behind would make the next free queue into a
    // dead vector.
    tFreeing = nullptr;
}

// The deleter is kept in the shared pointer's control block, so it survives the conversion to
// shared_ptr<void> and still frees an ArrayBox.
std::shared_ptr<void> arrayPayload(Array items) {
    return std::shared_ptr<ArrayBox>(new ArrayBox{std::move(items)}, freeArray);
}

// Valid only for a payload made by arrayPayload; the cast checks nothing.
ArrayBox* boxOf(const std::shared_ptr<void>& payload) {
    return static_cast<ArrayBox*>(payload.get());
}

} // namespace

Value::Value(std::string v)
    : kind_(Kind::String), i_(0), ref_(std::make_shared<std::string>(std::move(v))) {}

Value::Value(std::shared_ptr<Object> v) : kind_(Kind::Object), i_(0), ref_(std::move(v)) {}

Value Value::int64(int64_t v) {
    Value r;
    r.kind_ = Kind::Int64;
    r.l_ = v;
    return r;
}

Value Value::currency(int64_t scaled) {
    Value r;
    r.kind_ = Kind::Currency;
    r.l_ = scaled;
    return r;
}

// 2147483647 stays an Integer, 2147483648 becomes an Int64.
Value Value::integer(int64_t v) {
    if (v >= INT32_MIN && v <= INT32_MAX) return Value(static_cast<int32_t>(v));
    return int64(v);
}

Value Value::array(Array items, bool reference) {
    Value v;
    v.kind_ = Kind::Array;
    v.reference_ = reference;
    v.ref_ = arrayPayload(std::move(items));
    return v;
}

Value Value::set(const SetBits& bits) {
    Value v;
    v.kind_ = Kind::Set;
    v.ref_ = std::make_shared<SetBits>(bits);
    return v;
}

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. A caller that copies an entry and then writes to it gets its own string, since the table
// still holds a share and mutableString copies.
const Value& Value::character(unsigned char code) {
    static const std::vector<Value> kCharacters = [] {
        std::vector<Value> all;
        all.reserve(256);
        for (int c = 0; c < 256; ++c)
            all.emplace_back(std::string(1, static_cast<char>(c)));
        return all;
    }();
    return kCharacters[code];
}

const std::string& Value::rawString() const {
    return *static_cast<std::string*>(ref_.get());
}
const Array& Value::rawArray() const {
    return boxOf(ref_)->items;
}
const SetBits& Value::rawSet() const {
    return *static_cast<SetBits*>(ref_.get());
}
std::shared_ptr<Object> Value::sharedObject() const {
    return std::static_pointer_cast<Object>(ref_);
}

std::string& Value::mutableString() {
    if (ref_.use_count() > 1) ref_ = std::make_shared<std::string>(rawString());
    return *static_cast<std::string*>(ref_.get());
}

// Pins are subtracted from the holders: an owner with one pin gives 2 - 1 = 1 and is written in
// place, while two variables and one pin give 3 - 1 = 2 and the writer gets a copy. The copy
// starts with no pins; those stay with the old box. Take this reference anew after the value is
// copied, as a later write may move to another box.
Array& Value::mutableArray() {
    if (!reference_ && ref_.use_count() - boxOf(ref_)->pins > 1) ref_ = arrayPayload(rawArray());
    return boxOf(ref_)->items;
}

// The value must hold an array, as its payload is used as a box unchecked. The new share and the
// new pin each add one, so the difference mutableArray tests does not change.
void ArrayPin::hold(const Value& array) {
    release();
    owner_ = array.payload();
    ++boxOf(owner_)->pins;
}

void ArrayPin::release() {
    // Counted down while owner_ still keeps the box alive; the reset may free it.
    if (owner_) --boxOf(owner_)->pins;
    owner_.reset();
}

SetBits& Value::mutableSet() {
    if (ref_.use_count() > 1) ref_ = std::make_shared<SetBits>(rawSet());
    return *static_cast<SetBits*>(ref_.get());
}

// The result shares the payload with the original, so the first write through it finds two holders
// and copies, leaving the dynamic array as it was.
Value Value::withoutReference() const {
    Value v = *this;
    v.reference_ = false;
    return v;
}

const char* Value::kindName(Kind kind) {
    switch (kind) {
    case Kind::Empty:
        return "Empty";
    case Kind::Integer:
        return "Integer";
    case Kind::Int64:
        return "Int64";
    case Kind::Double:
        return "Double";
    case Kind::Currency:
        return "Currency";
    case Kind::Boolean:
        return "Boolean";
    case Kind::String:
        return "String";
    case Kind::Array:
        return "Array";
    case Kind::Set:
        return "Set";
    case Kind::Object:
        return "Object";
    }
    return "?";
}

namespace {

[[noreturn]] void cannotConvert(Kind from, const char* to) {
    throw ScriptFault(std::string("Could not convert variant of type (") + Value::kindName(from) +
                          ") into type (" + to + ")",
                      ExceptionClass::EVariantTypeCastError);
}

// Line breaks are not blanks here, so "5" followed by a newline does not parse as a number.
bool blank(char c) {
    return c == ' ' || c == '\t';
}

// Narrows the view without copying, so the result is valid only as long as the caller's text.
std::string_view trimmed(std::string_view text, bool trailing = true) {
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (trailing && !text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The decimal real grammar of Delphi's text-to-float: sign, digits with an optional point,
// optional exponent, at least one digit.
bool decimalReal(std::string_view t) {
    size_t i = 0, digits = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
        ++digits;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
            ++digits;
    // Counted over both sides of the point: "5." and ".5" pass, "." and "-" do not.
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t expDigits = 0;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
            ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == t.size();
}

// Length of a hexadecimal prefix ("$", "0x" or "0X"), 0 when the text has none.
size_t hexPrefix(std::string_view text) {
    if (!text.empty() && text.front() == '$') return 1;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return 2;
    return 0;
}

} // namespace

// The sign is taken off first, then the prefix, so "-$10" is -16 while "$-10" fails. from_chars
// reads into an unsigned number and accepts no sign itself, which also refuses "--5".
std::optional<int64_t> parseInt64(std::string_view text, bool trailingBlanks) {
    text = trimmed(text, trailingBlanks);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (size_t prefix = hexPrefix(text)) {
        base = 16;
        text.remove_prefix(prefix);
    }
    if (text.empty()) return std::nullopt;
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // The whole text must be used up: "12a" stops at the "a" and gives nullopt, as does a number
    // beyond 64 bits.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (base == 16) { // $FFFFFFFFFFFFFFFF is -1
        uint64_t bits = negative ? 0 - magnitude : magnitude;
        return static_cast<int64_t>(bits);
    }
    if (negative) {
        // The negative side reaches one further than the positive: 2^63 is allowed here and gives
        // the lowest Int64. Negating in unsigned arithmetic avoids the signed overflow.
        if (magnitude > uint64_t(1) << 63) return std::nullopt;
        return static_cast<int64_t>(0 - magnitude);
    }
    if (magnitude > uint64_t(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(magnitude);
}

// Looks for the hex prefix itself because the parsed number no longer shows its base: 4294967295
// is refused as decimal text but gives -1 when written $FFFFFFFF.
std::optional<int32_t> parseInteger(std::string_view text, bool trailingBlanks) {
    std::string_view digits = trimmed(text, trailingBlanks);
    std::string_view unsigned_ = digits;
    if (!unsigned_.empty() && (unsigned_.front() == '-' || unsigned_.front() == '+'))
        unsigned_.remove_prefix(1);
    bool hex = hexPrefix(unsigned_) != 0;
    auto v = parseInt64(digits, trailingBlanks);
    if (!v) return std::nullopt;
    if (hex) { // up to 32 bits; $FFFFFFFF is -1
        // The lower bound lets negative hex through down to -$80000000; -$FFFFFFFF falls below it
        // and gives nullopt.
        if (*v < INT32_MIN || *v > int64_t(UINT32_MAX)) return std::nullopt;
        return static_cast<int32_t>(static_cast<uint32_t>(*v));
    }
    if (*v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(*v);
}

// Only a "$" selects the integer path. "0x10" goes to decimalReal, which stops at the "x", so it
// is no number here although parseInteger reads it as 16.
std::optional<double> parseDouble(std::string_view text, bool allowHex) {
    text = trimmed(text);
    if (allowHex && !text.empty() && text.find('$') != std::string_view::npos) {
        if (auto i = parseInt64(text)) return static_cast<double>(*i);
        return std::nullopt;
    }
    // Checked before from_chars, which would also accept "inf" and "nan".
    if (!decimalReal(text)) return std::nullopt;
    // from_chars takes a leading minus but no plus. The text cannot be empty here, as decimalReal
    // asks for a digit.
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int32_t roundToInteger(double value) {
    // nearbyint rounds half to even in the default rounding mode.
    double r = std::nearbyint(value);
    // Tested after rounding, so 2147483647.4 fits and 2147483647.5 does not. The negated form also
    // catches NaN, for which both comparisons are false.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw ScriptFault("Value out of range", ExceptionClass::ERangeError);
    return static_cast<int32_t>(r);
}

namespace {

int64_t toInt64Checked(double r) {
    // 2^63 is the first double beyond Int64.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        raiseFault(ExceptionClass::EInvalidOp);
    return static_cast<int64_t>(r);
}

} // namespace

int64_t roundToInt64(double value) {
    return toInt64Checked(std::nearbyint(value));
}

int64_t truncToInt64(double value) {
    return toInt64Checked(std::trunc(value));
}

// True counts as 1 here, unlike the -1 of toInteger.
int64_t ordinalOf(const Value& v) {
    switch (v.kind()) {
    case Kind::Integer:
        return v.rawInteger();
    case Kind::Int64:
        return v.rawInt64();
    case Kind::Boolean:
        return v.rawBoolean() ? 1 : 0;
    case Kind::String:
        // Through unsigned char, so byte 0xE9 gives 233 and not a negative number.
        if (v.rawString().size() == 1) return static_cast<unsigned char>(v.rawString()[0]);
        break;
    default:
        break;
    }
    throw ScriptFault("Ordinal type required", ExceptionClass::EVariantError);
}

int32_t Value::toInteger() const {
    switch (kind_) {
    case Kind::Empty:
        return 0;
    case Kind::Integer:
        return i_;
    case Kind::Int64: // as Delphi stores an Int64 into an Integer: the low 32 bits
        // 4294967297 becomes 1; no range fault is raised, unlike for Double and Currency.
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(l_)));
    case Kind::Double:
        return roundToInteger(d_);
    case Kind::Currency: {
        int64_t whole = roundCurrency(l_);
        if (whole < INT32_MIN || whole > INT32_MAX)
            throw ScriptFault("Value out of range", ExceptionClass::ERangeError);
        return static_cast<int32_t>(whole);
    }
    case Kind::Boolean:
        return b_ ? -1 : 0;
    case Kind::String:
        // Integer text first, then real text: "2.5" fails the first and rounds to 2. "4294967296"
        // fails the first too, but parses as a real and ends in a range fault, not a conversion
        // fault.
        if (auto i = parseInteger(rawString())) return *i;
        if (auto d = parseDouble(rawString())) return roundToInteger(*d);
        break;
    default:
        break;
    }
    cannotConvert(kind_, "Integer");
}

int64_t Value::toInt64() const {
    switch (kind_) {
    case Kind::Int64:
        return l_;
    case Kind::Currency:
        return roundCurrency(l_);
    // Has its own range test because the fault class differs: ERangeError here, EInvalidOp in
    // roundToInt64.
    case Kind::Double: {
        double r = std::nearbyint(d_);
        if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
            throw ScriptFault("Value out of range", ExceptionClass::ERangeError);
        return static_cast<int64_t>(r);
    }
    case Kind::String:
        // Tried before the real parser to keep all digits: "9007199254740993" would come back as
        // 9007199254740992 through a double.
        if (auto i = parseInt64(rawString())) return *i;
        if (auto d = parseDouble(rawString())) return Value(*d).toInt64();
        cannotConvert(kind_, "Int64");
    default:
        // Empty, Integer and Boolean take their 32-bit result, so True is -1 here too.
        return toInteger();
    }
}

double Value::toDouble() const {
    switch (kind_) {
    case Kind::Empty:
        return 0.0;
    case Kind::Integer:
        return i_;
    case Kind::Int64:
        return static_cast<double>(l_);
    case Kind::Double:
        return d_;
    case Kind::Currency:
        return currencyToDouble(l_);
    case Kind::Boolean:
        return b_ ? -1.0 : 0.0;
    case Kind::String:
        if (auto d = parseDouble(rawString())) return *d;
        break;
    default:
        break;
    }
    cannotConvert(kind_, "Double");
}

bool Value::toBoolean() const {
    switch (kind_) {
    case Kind::Empty:
        return false;
    case Kind::Integer:
        return i_ != 0;
    case Kind::Int64:
    case Kind::Currency:
        // Zero ten-thousandths is zero, so Currency needs no scaling for this test.
        return l_ != 0;
    case Kind::Double:
        return d_ != 0.0;
    case Kind::Boolean:
        return b_;
    case Kind::String: {
        std::string_view text = trimmed(rawString());
        if (sameText(text, "true")) return true;
        if (sameText(text, "false")) return false;
        // Other text counts by its number: "0.0" and "$0" are false, "2" is true, and an empty
        // string is refused.
        if (auto d = parseDouble(text)) return *d != 0.0;
        break;
    }
    default:
        break;
    }
    cannotConvert(kind_, "Boolean");
}

std::string Value::toString() const {
    switch (kind_) {
    case Kind::Empty:
        return {};
    case Kind::Integer:
        return std::to_string(i_);
    case Kind::Int64:
        return std::to_string(l_);
    case Kind::Double:
        return formatDouble(d_);
    case Kind::Currency:
        return currencyText(l_);
    case Kind::Boolean:
        return b_ ? "True" : "False";
    case Kind::String:
        return rawString();
    default:
        break;
    }
    cannotConvert(kind_, "String");
}

// Folds only A to Z, whatever the locale; other bytes, such as accented letters, must match
// exactly.
bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

} // namespace tv::script
