/*
 * Keeps a script's strings in one vector and serves the script's requests by name: properties,
 * calls and indexed access each compare the name in turn and report an unknown one with nullopt or
 * false, leaving the answer to the caller. Searches and sorting share compareText, and at() guards
 * the places where a script's index must name an existing string. Strings are held as Windows-1252
 * bytes and converted only for file names and file contents. Text and CommaText are built from the
 * vector on reading and replace it whole on writing.
 */
#include "options/script/string_list.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/text_codec.h"

namespace tv::script {

namespace {

// The code page's letters in lower case, as the list compares its strings.
unsigned char lower(unsigned char c) {
    // Both ranges lie 32 below their lower-case letters: 'A' (65) becomes 97 and 0xC0 becomes
    // 0xE0. 0xD7 is the multiplication sign, so it stays as it is.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 32);
    return c;
}

int compareText(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned bytes, so accented letters come after the ASCII ones even where
        // char is signed.
        unsigned char x = lower(static_cast<unsigned char>(a[i]));
        unsigned char y = lower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // With one string the beginning of the other, the shorter comes first: "ab" before "ABC".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::string nameOf(const std::string& line) {
    size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

[[noreturn]] void listIndexError(int64_t index) {
    throw ScriptFault("List index (" + std::to_string(index) + ") out of bounds",
                      ExceptionClass::EArgumentOutOfRangeException);
}

[[noreturn]] void cannotOpen(const std::string& path) {
    throw ScriptFault("Unable to open file \"" + path + "\"", ExceptionClass::EInOutError);
}

} // namespace

size_t StringList::at(const Value& index) const {
    int64_t i = index.toInt64();
    if (i < 0 || static_cast<uint64_t>(i) >= items_.size()) listIndexError(i);
    return static_cast<size_t>(i);
}

int StringList::indexOf(const std::string& text) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (compareText(items_[i], text) == 0) return static_cast<int>(i);
    return -1;
}

int StringList::indexOfName(const std::string& name) const {
    // The test for "=" is needed because nameOf gives an empty name for a line without one, which
    // a search for an empty name would otherwise match.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].find('=') != std::string::npos && compareText(nameOf(items_[i]), name) == 0)
            return static_cast<int>(i);
    return -1;
}

std::string StringList::text() const {
    std::string out;
    // The last string gets its line feed too, which lets setText tell a list holding one empty
    // string ("\n") from an empty list ("").
    for (const std::string& item : items_)
        out += item + "\n";
    return out;
}

void StringList::setText(const std::string& text) {
    items_.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            items_.push_back(text.substr(start));
            break;
        }
        items_.push_back(text.substr(start, end - start));
        // A "\r\n" pair counts as one line end, so "a\r\n\nb" gives "a", "" and "b". A line end
        // closing the text adds no further string.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

std::string StringList::commaText() const {
    std::string out;
    for (size_t i = 0; i < items_.size(); ++i) {
        const std::string& item = items_[i];
        if (i) out += ',';
        // Blanks, control characters, commas and quotes would be taken apart by setCommaText, so
        // they force quoting; a quote inside is doubled, and a"b is written as "a""b". The
        // unsigned cast keeps bytes above 0x7F from counting as blanks.
        bool quote = std::any_of(item.begin(), item.end(), [](char c) {
            return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"';
        });
        if (!quote) {
            out += item;
            continue;
        }
        out += '"';
        for (char c : item) {
            out += c;
            if (c == '"') out += c;
        }
        out += '"';
    }
    return out;
}

// Blanks separate strings as commas do, unless they stand in quotes: a, "b c", gives "a", "b c"
// and an empty string for the closing comma. Each pass starts on a character that is not blank and
// consumes it as part of a string or as a comma, so the loop always ends. A quote left open takes
// the rest of the text.
void StringList::setCommaText(const std::string& text) {
    items_.clear();
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t i = 0;
    while (i < text.size() && blank(text[i]))
        ++i;
    while (i < text.size()) {
        std::string item;
        if (text[i] == '"') {
            for (++i; i < text.size(); ++i) {
                if (text[i] != '"') {
                    item += text[i];
                } else if (i + 1 < text.size() && text[i + 1] == '"') {
                    item += '"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            while (i < text.size() && text[i] != ',' && !blank(text[i]))
                item += text[i++];
        }
        items_.push_back(std::move(item));
        while (i < text.size() && blank(text[i]))
            ++i;
        if (i < text.size() && text[i] == ',') {
            ++i;
            while (i < text.size() && blank(text[i]))
                ++i;
            if (i == text.size()) items_.emplace_back();
        }
    }
}

std::optional<Value> StringList::property(std::string_view name) const {
    if (sameText(name, "Count")) return Value(static_cast<int32_t>(items_.size()));
    if (sameText(name, "Text")) return Value(text());
    if (sameText(name, "CommaText")) return Value(commaText());
    return std::nullopt;
}

bool StringList::setProperty(std::string_view name, const Value& value) {
    if (sameText(name, "Text")) {
        setText(value.toString());
        return true;
    }
    if (sameText(name, "CommaText")) {
        setCommaText(value.toString());
        return true;
    }
    return false;
}

std::optional<Value> StringList::call(std::string_view name, std::span<const Value> args) {
    auto arity = [&](size_t n) {
        if (args.size() != n)
            throw ScriptFault("Wrong number of arguments for '" + std::string(name) + "'");
    };
    if (sameText(name, "Add")) {
        arity(1);
        items_.push_back(args[0].toString());
        return Value(static_cast<int32_t>(items_.size() - 1));
    }
    if (sameText(name, "Insert")) {
        arity(2);
        int64_t i = args[0].toInt64();
        // The index may equal the count, which appends, so at() would be too strict here: with
        // three strings 0 to 3 are valid.
        if (i < 0 || static_cast<uint64_t>(i) > items_.size()) listIndexError(i);
        items_.insert(items_.begin() + i, args[1].toString());
        return Value();
    }
    if (sameText(name, "Delete")) {
        arity(1);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at(args[0])));
        return Value();
    }
    if (sameText(name, "IndexOf")) {
        arity(1);
        return Value(indexOf(args[0].toString()));
    }
    if (sameText(name, "IndexOfName")) {
        arity(1);
        return Value(indexOfName(args[0].toString()));
    }
    if (sameText(name, "Sort")) {
        arity(0);
        // A stable sort keeps strings that differ only in case in their earlier order: "B", "a",
        // "b" becomes "a", "B", "b".
        std::stable_sort(items_.begin(), items_.end(),
                         [](const auto& a, const auto& b) { return compareText(a, b) < 0; });
        return Value();
    }
    if (sameText(name, "Clear")) {
        arity(0);
        items_.clear();
        return Value();
    }
    // Leaves the strings in place; the list is destroyed when its last shared pointer goes.
    if (sameText(name, "Free")) {
        arity(0);
        return Value();
    }
    if (sameText(name, "LoadFromFile")) {
        // UTF-8 (with or without its byte-order mark) or Windows-1252, as the bytes show.
        arity(1);
        std::string path = args[0].toString();
        std::ifstream in(Cp1252ToUtf8(path), std::ios::binary);
        // Checked before setText, so a file that cannot be opened leaves the list unchanged.
        if (!in) cannotOpen(path);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        setText(Utf8ToCp1252(DecodeTextFile(bytes)));
        return Value();
    }
    // One or two arguments are accepted; for any other count arity(1) raises the fault.
    if (sameText(name, "SaveToFile")) {
        // The strings' own bytes (Windows-1252); with True as second argument, UTF-8.
        if (args.size() != 1 && args.size() != 2) arity(1);
        std::string path = args[0].toString();
        std::ofstream out(Cp1252ToUtf8(path), std::ios::binary | std::ios::trunc);
        if (!out) cannotOpen(path);
        std::string bytes = text();
        if (args.size() == 2 && args[1].toBoolean()) bytes = Cp1252ToUtf8(bytes);
        out << bytes;
        // Flushed here because a buffered write may fail only now, and the destructor would not
        // report it.
        if (!out.flush()) cannotOpen(path);
        return Value();
    }
    return std::nullopt;
}

std::optional<Value> StringList::indexed(std::string_view name, const Value& index) const {
    if (name.empty() || sameText(name, "Strings")) return Value(items_[at(index)]);
    if (sameText(name, "Names")) return Value(nameOf(items_[at(index)]));
    if (sameText(name, "Values")) {
        // The index is a name here, not a number. The value is all that follows the first "=", so
        // "k=a=b" gives "a=b"; an unknown name gives an empty string.
        int i = indexOfName(index.toString());
        if (i < 0) return Value(std::string());
        const std::string& line = items_[static_cast<size_t>(i)];
        return Value(line.substr(line.find('=') + 1));
    }
    return std::nullopt;
}

bool StringList::setIndexed(std::string_view name, const Value& index, const Value& value) {
    if (name.empty() || sameText(name, "Strings")) {
        items_[at(index)] = value.toString();
        return true;
    }
    if (sameText(name, "Values")) {
        std::string key = index.toString(), text = value.toString();
        // A found line is rewritten with the name as spelled in this call, and an empty text
        // leaves it as "key=". A missing name is added only when there is a text to store.
        int i = indexOfName(key);
        if (i >= 0)
            items_[static_cast<size_t>(i)] = key + "=" + text;
        else if (!text.empty())
            items_.push_back(key + "=" + text);
        return true;
    }
    return false;
}

std::shared_ptr<Object> createStringList() {
    return std::make_shared<StringList>();
}

} // namespace tv::script
