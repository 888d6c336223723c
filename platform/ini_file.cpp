/*
 * Holds an INI file in memory as lines, so that a save changes only what was written to. The
 * constructor loads the file and SetText splits it into a preamble and sections; lookups then go
 * through sectionIndex_ to a section and through that section's index to a line. The typed writers
 * all end in WriteString, which works in memory until UpdateFile saves the text that GetText
 * rebuilds. Both indexes hold positions under names passed through FoldCase, so code that removes
 * or moves sections or lines must rebuild the matching index.
 */
#include "platform/ini_file.h"

#include "platform/file_util.h"
#include "platform/number_text.h"
#include "platform/text_codec.h"

#include <charconv>

namespace tv {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Keys and values stay on one line; a key never holds "=". Bytes that are not UTF-8 are
// taken as Windows-1252, so the file stays valid UTF-8.
std::string CleanText(std::string_view raw, bool isKey) {
    std::string converted;
    if (!IsValidUtf8(raw)) converted = Cp1252ToUtf8(raw);
    // An empty converted means that raw was valid already and is used without a copy.
    std::string_view text = converted.empty() ? raw : std::string_view(converted);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // A line break would read back as a second line, and "=" in a key would move the split:
        // key "a=b" with value "1" would return as key "a" with value "b=1".
        if (c == '\r' || c == '\n')
            out += ' ';
        else if (isKey && c == '=')
            out += "\xC2\xBB"; // »
        else
            out += c;
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

// Has to run after lines are removed, because the positions shift. emplace leaves an existing key
// alone, so the first of several equal keys wins, as in SetText.
void MemIniFile::Section::Reindex() {
    index.clear();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].entry) index.emplace(FoldCase(lines[i].key), i);
}

MemIniFile::MemIniFile(std::string fileName) : fileName_(std::move(fileName)) {
    if (!FileExists(fileName_)) {
        // A missing file counts as loaded and empty, so that a save can create it; a folder of
        // that name does not.
        loaded_ = !DirectoryExists(fileName_);
        return;
    }
    std::string bytes;
    loaded_ = ReadWholeFile(fileName_, bytes);
    if (loaded_) SetText(bytes);
}

void MemIniFile::Clear() {
    preamble_.clear();
    sections_.clear();
    sectionIndex_.clear();
}

void MemIniFile::SetText(std::string_view bytes) {
    Clear();
    // The mark is noted only when the bytes are valid UTF-8 as a whole; GetText then puts it back
    // in front.
    bom_ = bytes.substr(0, 3) == "\xEF\xBB\xBF" && IsValidUtf8(bytes);
    std::string text = DecodeTextFile(bytes);
    size_t firstLf = text.find('\n');
    // The first line break decides for the whole file, so mixed endings become uniform on saving.
    // The test for firstLf > 0 keeps the index from going below zero when the text starts with a
    // break.
    crlf_ = firstLf != std::string::npos && firstLf > 0 && text[firstLf - 1] == '\r';

    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        // A last line without a break is still taken, while a break at the very end adds no empty
        // line.
        if (end == std::string::npos) end = text.size();
        std::string_view raw(text.data() + pos, end - pos);
        pos = end + 1;
        while (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);

        std::string_view t = Trim(raw);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            Section s;
            // The trimmed name serves lookups and the raw header serves GetText: "[ Main ]" is
            // found as "Main" and written back with its spaces.
            s.name = std::string(Trim(t.substr(1, t.size() - 2)));
            s.header = std::string(raw);
            // A later section of the same name stays in sections_ and is written back, but the
            // index keeps pointing at the first.
            sectionIndex_.emplace(FoldCase(s.name), sections_.size());
            sections_.push_back(std::move(s));
            continue;
        }
        Line line;
        line.text = std::string(raw);
        size_t eq = t.find('=');
        // The first "=" splits the line, so "a = b=c" gives key "a" and value "b=c". Lines
        // starting with ";", lines without "=" and lines with an empty key are kept as text only.
        if (!t.empty() && t.front() != ';' && eq != std::string_view::npos) {
            line.key = std::string(Trim(t.substr(0, eq)));
            line.value = std::string(Trim(t.substr(eq + 1)));
            line.entry = !line.key.empty();
        }
        // Entries ahead of the first section header are preserved but cannot be looked up.
        if (sections_.empty()) {
            preamble_.push_back(std::move(line.text));
            continue;
        }
        Section& s = sections_.back();
        // lines.size() is the position this line is about to take, so the index is filled before
        // the line is added.
        if (line.entry) s.index.emplace(FoldCase(line.key), s.lines.size());
        s.lines.push_back(std::move(line));
    }
}

std::string MemIniFile::GetText() const {
    const char* eol = crlf_ ? "\r\n" : "\n";
    std::string out = bom_ ? "\xEF\xBB\xBF" : "";
    for (const auto& l : preamble_)
        out += l + eol;
    for (const auto& s : sections_) {
        out += s.header + eol;
        for (const auto& l : s.lines) {
            // Only changed lines are rebuilt: "a = 1" keeps its spaces until it is written to,
            // then becomes "a=2".
            if (l.dirty)
                out += l.key + "=" + l.value;
            else
                out += l.text;
            out += eol;
        }
    }
    return out;
}

bool MemIniFile::UpdateFile() const {
    // An object without a file name lives in memory only.
    if (fileName_.empty()) return false;
    return WriteFileAtomic(fileName_, GetText());
}

const MemIniFile::Section* MemIniFile::Find(std::string_view section) const {
    auto it = sectionIndex_.find(FoldCase(Trim(section)));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

// The pointer must not be kept across Obtain or EraseSection, which add to and remove from
// sections_.
MemIniFile::Section* MemIniFile::Find(std::string_view section) {
    auto it = sectionIndex_.find(FoldCase(Trim(section)));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

// Finds the section or appends a new one, so a writer can count on having a section to work with.
MemIniFile::Section& MemIniFile::Obtain(std::string_view section) {
    if (Section* s = Find(section)) return *s;
    // A blank line between the last section and the new one.
    if (!sections_.empty()) {
        auto& prev = sections_.back().lines;
        // A section that already ends in a blank line gets no second one; one that ends in an
        // entry or a comment, or has no lines, gets one.
        if (prev.empty() || prev.back().entry || !Trim(prev.back().text).empty())
            prev.push_back(Line{});
    } else if (!preamble_.empty() && !Trim(preamble_.back()).empty()) {
        preamble_.emplace_back();
    }
    Section s;
    s.name = CleanText(Trim(section), false);
    s.header = "[" + s.name + "]";
    sectionIndex_.emplace(FoldCase(s.name), sections_.size());
    sections_.push_back(std::move(s));
    return sections_.back();
}

// Null stands for a missing section as well as a missing key, and the readers turn both into their
// default.
const MemIniFile::Line* MemIniFile::FindLine(std::string_view section, std::string_view key) const {
    const Section* s = Find(section);
    if (!s) return nullptr;
    auto it = s->index.find(FoldCase(Trim(key)));
    return it == s->index.end() ? nullptr : &s->lines[it->second];
}

void MemIniFile::ReindexSections() {
    sectionIndex_.clear();
    for (size_t i = 0; i < sections_.size(); ++i)
        sectionIndex_.emplace(FoldCase(sections_[i].name), i);
}

bool MemIniFile::SectionExists(std::string_view section) const {
    return Find(section) != nullptr;
}

bool MemIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return FindLine(section, key) != nullptr;
}

std::vector<std::string> MemIniFile::ReadSections() const {
    std::vector<std::string> names;
    for (size_t i = 0; i < sections_.size(); ++i)
        if (Find(sections_[i].name) == &sections_[i]) names.push_back(sections_[i].name);
    return names;
}

std::vector<std::string> MemIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : ReadSectionValues(section))
        keys.push_back(key);
    return keys;
}

std::vector<std::pair<std::string, std::string>>
MemIniFile::ReadSectionValues(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> values;
    if (const Section* s = Find(section))
        for (size_t i = 0; i < s->lines.size(); ++i) {
            const Line& l = s->lines[i];
            // A repeated key is read from its first line only.
            if (l.entry && s->index.at(FoldCase(l.key)) == i) values.emplace_back(l.key, l.value);
        }
    return values;
}

void MemIniFile::EraseSection(std::string_view section) {
    std::string folded = FoldCase(Trim(section));
    // All sections of the name go, since a remaining duplicate would become visible once the index
    // is rebuilt.
    std::erase_if(sections_, [&](const Section& s) { return FoldCase(s.name) == folded; });
    ReindexSections();
}

void MemIniFile::DeleteKey(std::string_view section, std::string_view key) {
    Section* s = Find(section);
    if (!s) return;
    std::string folded = FoldCase(Trim(key));
    // Repeated lines of the key go too, or the next one would take the place of the first.
    std::erase_if(s->lines, [&](const Line& l) { return l.entry && FoldCase(l.key) == folded; });
    s->Reindex();
}

std::string MemIniFile::ReadString(std::string_view section, std::string_view key,
                                   std::string_view def) const {
    const Line* l = FindLine(section, key);
    return l ? l->value : std::string(def);
}

// Reads an optional sign, then decimal digits or hex after "$" or "0x". The whole value must be a
// number, so "12px" gives def.
int32_t MemIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
    const Line* l = FindLine(section, key);
    if (!l) return def;
    std::string_view v = l->value;
    bool negative = !v.empty() && v.front() == '-';
    // The sign is taken off by hand because it stands before the hex prefix and from_chars does
    // not accept "+".
    if (!v.empty() && (v.front() == '-' || v.front() == '+')) v.remove_prefix(1);
    int base = 10;
    if (!v.empty() && v.front() == '$') {
        base = 16, v.remove_prefix(1);
    } else if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
        base = 16, v.remove_prefix(2);
    }
    // from_chars would accept another minus here, so asking for a digit first makes "--5" and
    // "$-5" give def.
    if (v.empty() || HexDigit(v.front()) < 0) return def;
    int64_t n = 0;
    auto res = std::from_chars(v.data(), v.data() + v.size(), n, base);
    if (res.ec != std::errc{} || res.ptr != v.data() + v.size()) return def;
    // The 64-bit n has room for 2147483648, so "-2147483648" can be negated and still pass the
    // range check below.
    if (negative) n = -n;
    // Hex values may carry the sign bit of a 32-bit number ("$FFFFFFFF" = -1).
    if (base == 16 && n > INT32_MAX && n <= static_cast<int64_t>(UINT32_MAX))
        return static_cast<int32_t>(static_cast<uint32_t>(n));
    // Values out of range give def and are not clipped: decimal "3000000000" is refused, while
    // "$80000000" was already returned above as -2147483648.
    if (n < INT32_MIN || n > INT32_MAX) return def;
    return static_cast<int32_t>(n);
}

bool MemIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    // Any number but 0 is true; a word such as "true" is no number and gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double MemIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
    const Line* l = FindLine(section, key);
    if (!l) return def;
    return ParseFloatText(l->value).value_or(def);
}

std::vector<uint8_t> MemIniFile::ReadBytes(std::string_view section, std::string_view key) const {
    std::vector<uint8_t> bytes;
    const Line* l = FindLine(section, key);
    if (!l) return bytes;
    const std::string& v = l->value;
    bytes.reserve(v.size() / 2);
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        int hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
        // Decoding stops at the first pair that is not hex and keeps the bytes before it. An odd
        // last digit is dropped, so "0AFF1" gives 0A and FF.
        if (hi < 0 || lo < 0) break;
        bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return bytes;
}

void MemIniFile::WriteString(std::string_view section, std::string_view key,
                             std::string_view value) {
    std::string k = CleanText(Trim(key), true);
    if (k.empty()) return; // no line could carry it
    Section& s = Obtain(section);
    // The cleaned key is folded, as that is the form a reload would index.
    std::string folded = FoldCase(k);
    auto it = s.index.find(folded);
    if (it != s.index.end()) {
        // The line keeps its place and the spelling of its key; dirty makes GetText use the new
        // value instead of the old text.
        Line& l = s.lines[it->second];
        l.value = CleanText(value, false);
        l.dirty = true;
        return;
    }
    // New keys go after the section's last entry, before trailing blanks and comments.
    size_t at = s.lines.size();
    // For the lines "a=1", blank, ";note" this stops at 1, right after "a=1". In a section without
    // entries it reaches 0, directly under the header.
    while (at > 0 && !s.lines[at - 1].entry)
        --at;
    Line l;
    l.key = k;
    l.value = CleanText(value, false);
    l.entry = true;
    l.dirty = true;
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(l));
    s.index.emplace(folded, at); // only non-entries follow, so no index moves
}

void MemIniFile::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
    // ReadInteger returns 32-bit numbers, so a value beyond that range has to be read back as
    // text.
    WriteString(section, key, std::to_string(value));
}

void MemIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    // Digits are written because ReadBool reads its value through ReadInteger.
    WriteString(section, key, value ? "1" : "0");
}

void MemIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
    WriteString(section, key, FloatToText(value));
}

void MemIniFile::WriteBytes(std::string_view section, std::string_view key, const void* data,
                            size_t size) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(size * 2);
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        // The high half comes first, as ReadBytes expects: 10 becomes "0A". With size 0 the key is
        // written with an empty value, which ReadBytes returns as no bytes, the same as for a
        // missing key.
        hex += kDigits[p[i] >> 4];
        hex += kDigits[p[i] & 15];
    }
    WriteString(section, key, hex);
}

} // namespace tv
