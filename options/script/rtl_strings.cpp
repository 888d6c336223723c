// String routines with Delphi's edge cases: 1-based positions, out-of-range positions clamp or
// do nothing rather than fail; comparisons and case mapping on the code page's bytes.
#include <algorithm>

#include "options/script/declared_types.h"
#include "options/script/rtl.h"
#include "platform/text_codec.h"

namespace tv::script {

namespace {

using Args = std::span<const Value>;

// Longest string StringOfChar makes.
constexpr int64_t kMaxStringLength = int64_t(1) << 28;

// Clamps a 1-based position and count to a string of the given size: the 0-based start and
// the number of characters in range.
std::pair<size_t, size_t> span1(size_t size, int64_t index, int64_t count) {
    // An index below 1 moves to 1 without shortening the count: index -1 with count 2 covers the
    // first two characters.
    if (index < 1) index = 1;
    // A start equal to the size is still valid for substr and erase, so callers can use the empty
    // span without a test.
    if (count <= 0 || index > static_cast<int64_t>(size)) return {size, 0};
    // Comparing the count with what is left, rather than adding it to the index, cannot overflow
    // even for a count of INT64_MAX. Size 5, index 4, count 10: left is 2, giving start 3 and
    // length 2.
    int64_t left = static_cast<int64_t>(size) - index + 1;
    return {static_cast<size_t>(index - 1), static_cast<size_t>(std::min(count, left))};
}

// Maps ASCII letters only and does not depend on the locale; accented letters are left to fold and
// ansiCase.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

std::string mapCase(std::string s, bool toUpper) {
    for (char& c : s) {
        if (toUpper) c = upper(c);
        if (!toUpper && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return s;
}

// Windows-1252 letters folded to upper case, as the code page's case-insensitive replace does.
unsigned char fold(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    // Lower-case accented letters lie 32 above their capitals; 0xF7 is the division sign and must
    // stay. 0xFF is outside the range because its capital is not 32 below it.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    return c;
}

// The code page's letters in the other case (the Ansi routines map accented letters too).
std::string ansiCase(std::string s, bool toUpper) {
    for (char& c : s) {
        auto u = static_cast<unsigned char>(c);
        unsigned char folded = fold(u);
        // Upper case is the same folding that replaced uses. Lower case is its mirror, 0xC9
        // becoming 0xE9, and skips 0xD7, the multiplication sign.
        if (toUpper)
            c = static_cast<char>(folded);
        else if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
            c = static_cast<char>(u + 32);
    }
    return s;
}

// Reduces a byte or length difference to the -1, 0 or 1 that the Ansi comparisons answer.
int32_t sign(int32_t v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// Delphi's comparison result: the difference of the first differing bytes (upper-cased ASCII
// when ignoring case), else of the lengths.
int32_t compareBytes(const std::string& a, const std::string& b, bool ignoreCase) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so that codes above 127 sort after ASCII whether or not char is
        // signed.
        unsigned char x = static_cast<unsigned char>(ignoreCase ? upper(a[i]) : a[i]);
        unsigned char y = static_cast<unsigned char>(ignoreCase ? upper(b[i]) : b[i]);
        if (x != y) return int32_t(x) - int32_t(y);
    }
    // Reached when one string begins the other: "ab" against "abcd" gives -2.
    return static_cast<int32_t>(a.size()) - static_cast<int32_t>(b.size());
}

// 1-based position of sub in s at or after offset; 0 when absent or offset is out of s.
int32_t position(const std::string& sub, const std::string& s, int64_t offset) {
    // An empty sub counts as absent, though find would report a match at once.
    if (sub.empty() || offset < 1 || offset > static_cast<int64_t>(s.size())) return 0;
    // Converts to 0-based for find and back: "a" in "banana" from offset 3 searches from index 2,
    // finds index 3 and answers 4.
    size_t at = s.find(sub, static_cast<size_t>(offset - 1));
    return at == std::string::npos ? 0 : static_cast<int32_t>(at + 1);
}

std::string replaced(const std::string& s, const std::string& from, const std::string& to,
                     const SetBits& flags) {
    // The flag numbers are those of the script constants rfReplaceAll (0) and rfIgnoreCase (1).
    bool all = flags.test(0), ignoreCase = flags.test(1);
    // An empty from would match everywhere without moving i on, and replacing all would never end.
    if (from.empty()) return s;
    // Requires at + from.size() to be within s; the loop below calls it only while that holds.
    auto matches = [&](size_t at) {
        for (size_t i = 0; i < from.size(); ++i) {
            unsigned char x = static_cast<unsigned char>(s[at + i]);
            unsigned char y = static_cast<unsigned char>(from[i]);
            if (ignoreCase ? fold(x) != fold(y) : x != y) return false;
        }
        return true;
    };
    std::string out;
    size_t i = 0;
    while (i + from.size() <= s.size()) {
        if (matches(i)) {
            out += to;
            // Skips the whole match, so matches do not overlap and inserted text is not searched
            // again: "aa" to "b" in "aaa" gives "ba".
            i += from.size();
            if (!all) break;
        } else {
            out += s[i++];
        }
    }
    // Copies what the loop left: the tail too short to match, or everything after the first match
    // when not replacing all.
    out.append(s, i, std::string::npos);
    return out;
}

// Returns a view into the caller's text, so the caller must copy it before that text goes away;
// the routines below do so within the same expression. Bytes are read as unsigned, otherwise
// accented letters could be negative and be trimmed as controls.
std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    return s;
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// Copy of an array: count elements from the 0-based index, clamped; the copy is a new array of
// the same kind.
Value copyArray(Args a) {
    const Array& items = a[0].rawArray();
    int64_t size = static_cast<int64_t>(items.size());
    // Arrays count from 0 here, strings from 1 in Copy. The index is clamped first because the
    // limit of the count depends on it: 5 elements, index 3, count 9 gives the last 2.
    int64_t index = a.size() > 1 ? std::clamp<int64_t>(a[1].toInt64(), 0, size) : 0;
    int64_t count =
        a.size() > 2 ? std::clamp<int64_t>(a[2].toInt64(), 0, size - index) : size - index;
    Array part(items.begin() + index, items.begin() + index + count);
    // isReference carries the source's kind of array over to the copy.
    return Value::array(std::move(part), a[0].isReference());
}

// The Ansi and StrUtils routines: code-page case mapping, comparisons answering -1, 0 or 1,
// and the parts and tests of strings.
void registerAnsiRoutines(Engine& e) {
    e.registerRoutine("AnsiUpperCase", 1, 1,
                      [](Args a) -> HostResult { return Value(ansiCase(a[0].toString(), true)); });
    e.registerRoutine("AnsiLowerCase", 1, 1,
                      [](Args a) -> HostResult { return Value(ansiCase(a[0].toString(), false)); });
    e.registerRoutine("AnsiCompareStr", 2, 2, [](Args a) -> HostResult {
        return Value(sign(compareBytes(a[0].toString(), a[1].toString(), false)));
    });
    e.registerRoutine("AnsiCompareText", 2, 2, [](Args a) -> HostResult {
        // Both texts are mapped to upper case beforehand, accented letters included, so the
        // comparison itself can be exact; its own ignoreCase would cover only ASCII.
        return Value(sign(
            compareBytes(ansiCase(a[0].toString(), true), ansiCase(a[1].toString(), true), false)));
    });
    e.registerRoutine("AnsiSameStr", 2, 2, [](Args a) -> HostResult {
        return Value(a[0].toString() == a[1].toString());
    });
    e.registerRoutine("AnsiSameText", 2, 2, [](Args a) -> HostResult {
        return Value(ansiCase(a[0].toString(), true) == ansiCase(a[1].toString(), true));
    });
    e.registerRoutine("AnsiPos", 2, 2, [](Args a) -> HostResult {
        return Value(position(a[0].toString(), a[1].toString(), 1));
    });
    e.registerRoutine("AnsiQuotedStr", 2, 2, [](Args a) -> HostResult {
        std::string quote = a[1].toString();
        if (quote.size() != 1) throw ScriptFault("Type mismatch", ExceptionClass::EVariantError);
        std::string out = quote;
        for (char c : a[0].toString()) {
            out += c;
            // Quote characters inside the text are doubled: it's in single quotes becomes 'it''s'.
            if (c == quote[0]) out += c;
        }
        return Value(out + quote);
    });
    // Tests of text within text, with (Str) or without (Text) regard to case.
    auto test = [&e](const char* name, bool ignoreCase, auto match) {
        // ignoreCase and match are captured by value, because the registered routine is called
        // after these locals are gone.
        e.registerRoutine(name, 2, 2, [ignoreCase, match](Args a) -> HostResult {
            std::string first = a[0].toString(), second = a[1].toString();
            if (ignoreCase) {
                first = ansiCase(std::move(first), true);
                second = ansiCase(std::move(second), true);
            }
            return Value(match(first, second));
        });
    };
    // AnsiContains* take the text first, AnsiStarts* and AnsiEnds* the part first.
    auto contains = [](const std::string& text, const std::string& part) {
        // An empty part is found in any text, and the starts and ends tests hold for it too,
        // whereas Pos answers 0.
        return text.find(part) != std::string::npos;
    };
    auto starts = [](const std::string& part, const std::string& text) {
        return text.starts_with(part);
    };
    auto ends = [](const std::string& part, const std::string& text) {
        return text.ends_with(part);
    };
    test("AnsiContainsStr", false, contains);
    test("AnsiContainsText", true, contains);
    test("AnsiStartsStr", false, starts);
    test("AnsiStartsText", true, starts);
    test("AnsiEndsStr", false, ends);
    test("AnsiEndsText", true, ends);
    e.registerRoutine("AnsiReplaceStr", 3, 3, [](Args a) -> HostResult {
        // SetBits(1) sets bit 0, replace all; the 3 in AnsiReplaceText adds bit 1, ignore case.
        return Value(replaced(a[0].toString(), a[1].toString(), a[2].toString(), SetBits(1)));
    });
    e.registerRoutine("AnsiReplaceText", 3, 3, [](Args a) -> HostResult {
        return Value(replaced(a[0].toString(), a[1].toString(), a[2].toString(), SetBits(3)));
    });
    e.registerRoutine("LeftStr", 2, 2, [](Args a) -> HostResult {
        std::string s = a[0].toString();
        return Value(s.substr(
            0, static_cast<size_t>(std::clamp<int64_t>(a[1].toInt64(), 0, int64_t(s.size())))));
    });
    e.registerRoutine("RightStr", 2, 2, [](Args a) -> HostResult {
        std::string s = a[0].toString();
        // Clamped to the length so that the subtraction below cannot go under zero; a count that
        // is too large returns the whole string.
        auto n = static_cast<size_t>(std::clamp<int64_t>(a[1].toInt64(), 0, int64_t(s.size())));
        return Value(s.substr(s.size() - n));
    });
    e.registerRoutine("MidStr", 3, 3, [](Args a) -> HostResult {
        std::string s = a[0].toString();
        auto [start, n] = span1(s.size(), a[1].toInt64(), a[2].toInt64());
        return Value(s.substr(start, n));
    });
}

} // namespace

void registerStringRoutines(Engine& e) {
    registerAnsiRoutines(e);
    e.registerRoutine("Length", 1, 1, [](Args a) -> HostResult {
        // Arrays answer their number of elements; any other value is measured by its text.
        if (a[0].kind() == Kind::Array) return Value(static_cast<int32_t>(a[0].rawArray().size()));
        return Value(static_cast<int32_t>(a[0].toString().size()));
    });
    e.registerRoutine("Copy", 1, 3, [](Args a) -> HostResult {
        if (a[0].kind() == Kind::Array) return copyArray(a);
        std::string s = a[0].toString();
        int64_t index = a.size() > 1 ? a[1].toInt64() : 1;
        // Without a count the copy runs to the end, since span1 cuts the largest number to what is
        // left.
        int64_t count = a.size() > 2 ? a[2].toInt64() : INT64_MAX;
        auto [start, n] = span1(s.size(), index, count);
        return Value(s.substr(start, n));
    });
    auto pos = [](Args a) -> HostResult {
        return Value(position(a[0].toString(), a[1].toString(), a.size() > 2 ? a[2].toInt64() : 1));
    };
    e.registerRoutine("Pos", 2, 3, pos);
    e.registerRoutine("PosEx", 2, 3, pos);
    e.registerVarRoutine("Delete", 3, 3, 1u, [](std::span<Value> a) -> HostResult {
        std::string s = a[0].toString();
        int64_t index = a[1].toInt64();
        // Delete ignores an index below 1, where Copy moves it to the start. Without this test
        // span1 would do the same here and remove characters from the front.
        if (index >= 1) {
            auto [start, n] = span1(s.size(), index, a[2].toInt64());
            s.erase(start, n);
        }
        a[0] = Value(std::move(s));
        return HostResult();
    });
    // The variable being changed is the second argument, hence the mask 2u where Delete has 1u.
    e.registerVarRoutine("Insert", 3, 3, 2u, [](std::span<Value> a) -> HostResult {
        std::string s = a[1].toString();
        // An index past the end appends and one below 1 inserts at the front: "x" into "abc" at 9
        // gives "abcx".
        int64_t index = std::clamp<int64_t>(a[2].toInt64(), 1, int64_t(s.size()) + 1);
        s.insert(static_cast<size_t>(index - 1), a[0].toString());
        a[1] = Value(std::move(s));
        return HostResult();
    });
    e.registerRoutine("Trim", 1, 1, [](Args a) -> HostResult {
        return Value(std::string(TrimControls(a[0].toString())));
    });
    e.registerRoutine("TrimLeft", 1, 1, [](Args a) -> HostResult {
        return Value(std::string(trimLeft(a[0].toString())));
    });
    e.registerRoutine("TrimRight", 1, 1, [](Args a) -> HostResult {
        return Value(std::string(trimRight(a[0].toString())));
    });
    // This local name hides the character function upper, which mapCase still uses. UpCase shares
    // it and so maps a whole string, not just one character.
    auto upper = [](Args a) -> HostResult { return Value(mapCase(a[0].toString(), true)); };
    e.registerRoutine("UpperCase", 1, 1, upper);
    e.registerRoutine("UpCase", 1, 1, upper);
    e.registerRoutine("LowerCase", 1, 1,
                      [](Args a) -> HostResult { return Value(mapCase(a[0].toString(), false)); });
    e.registerRoutine("StringOfChar", 2, 2, [](Args a) -> HostResult {
        std::string c =
            a[0].kind() == Kind::String ? a[0].rawString() : std::string(1, char(a[0].toInteger()));
        if (c.size() != 1) throw ScriptFault("Type mismatch", ExceptionClass::EVariantError);
        int64_t n = a[1].toInt64();
        // Tested before the string is built, so a huge count raises a script exception instead of
        // attempting the allocation; negative counts give an empty string.
        if (n > kMaxStringLength) raiseFault(ExceptionClass::EOutOfMemory);
        return Value(std::string(static_cast<size_t>(std::max<int64_t>(n, 0)), c[0]));
    });
    e.registerRoutine("QuotedStr", 1, 1, [](Args a) -> HostResult {
        std::string out = "'";
        for (char c : a[0].toString()) {
            out += c;
            if (c == '\'') out += c;
        }
        return Value(out + "'");
    });
    e.registerRoutine("CompareStr", 2, 2, [](Args a) -> HostResult {
        // Returns the raw difference, not just its sign: "a" against "c" gives -2, where
        // AnsiCompareStr answers -1.
        return Value(compareBytes(a[0].toString(), a[1].toString(), false));
    });
    e.registerRoutine("CompareText", 2, 2, [](Args a) -> HostResult {
        // Ignores case for ASCII letters only; AnsiCompareText covers the accented ones as well.
        return Value(compareBytes(a[0].toString(), a[1].toString(), true));
    });
    e.registerRoutine("SameText", 2, 2, [](Args a) -> HostResult {
        return Value(compareBytes(a[0].toString(), a[1].toString(), true) == 0);
    });
    e.registerRoutine("StringReplace", 4, 4, [](Args a) -> HostResult {
        return Value(replaced(a[0].toString(), a[1].toString(), a[2].toString(), setOf(a[3])));
    });
}

} // namespace tv::script
