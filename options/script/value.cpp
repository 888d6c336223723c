#include "options/script/value.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tv::script {

std::optional<Value> Object::property(std::string_view) const {
    return std::nullopt;
}

Value::Value(std::string v)
    : kind_(Kind::String), i_(0), ref_(std::make_shared<std::string>(std::move(v))) {}

Value::Value(std::shared_ptr<Object> v) : kind_(Kind::Object), i_(0), ref_(std::move(v)) {}

Value Value::array(Array items) {
    Value v;
    v.kind_ = Kind::Array;
    v.ref_ = std::make_shared<Array>(std::move(items));
    return v;
}

const std::string& Value::rawString() const {
    return *static_cast<std::string*>(ref_.get());
}
const Array& Value::rawArray() const {
    return *static_cast<Array*>(ref_.get());
}
std::shared_ptr<Object> Value::sharedObject() const {
    return std::static_pointer_cast<Object>(ref_);
}

std::string& Value::mutableString() {
    if (ref_.use_count() > 1) ref_ = std::make_shared<std::string>(rawString());
    return *static_cast<std::string*>(ref_.get());
}

Array& Value::mutableArray() {
    if (ref_.use_count() > 1) ref_ = std::make_shared<Array>(rawArray());
    return *static_cast<Array*>(ref_.get());
}

const char* Value::kindName(Kind kind) {
    switch (kind) {
    case Kind::Empty:
        return "Empty";
    case Kind::Integer:
        return "Integer";
    case Kind::Double:
        return "Double";
    case Kind::Boolean:
        return "Boolean";
    case Kind::String:
        return "String";
    case Kind::Array:
        return "Array";
    case Kind::Object:
        return "Object";
    }
    return "?";
}

namespace {

[[noreturn]] void cannotConvert(Kind from, const char* to) {
    throw ScriptFault(std::string("Could not convert variant of type (") + Value::kindName(from) +
                      ") into type (" + to + ")");
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<int32_t> parseInteger(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (magnitude > 0xFFFFFFFFu) return std::nullopt;
    int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    if (value < std::numeric_limits<int32_t>::min() ||
        (base == 10 && value > std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(value)); // $FFFFFFFF is -1
}

std::optional<double> parseDouble(std::string_view text) {
    text = trimmed(text);
    if (auto i = parseInteger(text)) return *i;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int32_t roundToInteger(double value) {
    // nearbyint rounds half to even in the default rounding mode.
    double r = std::nearbyint(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw ScriptFault("Value out of range");
    return static_cast<int32_t>(r);
}

int32_t Value::toInteger() const {
    switch (kind_) {
    case Kind::Empty:
        return 0;
    case Kind::Integer:
        return i_;
    case Kind::Double:
        return roundToInteger(d_);
    case Kind::Boolean:
        return b_ ? -1 : 0;
    case Kind::String:
        if (auto i = parseInteger(rawString())) return *i;
        if (auto d = parseDouble(rawString())) return roundToInteger(*d);
        break;
    default:
        break;
    }
    cannotConvert(kind_, "Integer");
}

double Value::toDouble() const {
    switch (kind_) {
    case Kind::Empty:
        return 0.0;
    case Kind::Integer:
        return i_;
    case Kind::Double:
        return d_;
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
    case Kind::Double:
        return d_ != 0.0;
    case Kind::Boolean:
        return b_;
    case Kind::String: {
        std::string_view text = trimmed(rawString());
        if (sameText(text, "true")) return true;
        if (sameText(text, "false")) return false;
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
    case Kind::Double:
        return formatDouble(d_);
    case Kind::Boolean:
        return b_ ? "True" : "False";
    case Kind::String:
        return rawString();
    default:
        break;
    }
    cannotConvert(kind_, "String");
}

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
