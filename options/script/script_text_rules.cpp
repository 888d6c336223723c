/*
 * Reads script text by lines and words, without parsing it: which procedures the interface section
 * offers, where one is implemented, and which unit a line declares. SplitScriptLines makes lines
 * of the kind the section searches take; line indexes count from 0, with -1 for no match. Names
 * compare without regard to case, and only a space separates words, so a tab stays part of its
 * word.
 */
#include "options/script/script_text_rules.h"

#include <algorithm>
#include <cctype>

namespace tv::script {
namespace {

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts keep tolower defined for bytes above 127 where char is signed.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The blank-separated words of a line (runs of blanks separate once).
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string_view WithoutSemicolon(std::string_view word) {
    if (!word.empty() && word.back() == ';') word.remove_suffix(1);
    return word;
}

// The name of a "procedure Name;" line, empty for any other line.
std::string_view ProcedureName(std::string_view line) {
    const auto words = Words(line);
    if (words.size() < 2 || !SameText(words[0], "procedure")) return {};
    return WithoutSemicolon(words[1]);
}

// The whole line must match, so an indented or commented section keyword is not found.
int FindLine(const std::vector<std::string>& lines, std::string_view text, size_t from) {
    for (size_t i = from; i < lines.size(); ++i)
        if (SameText(lines[i], text)) return static_cast<int>(i);
    return -1;
}

} // namespace

std::vector<std::string> SplitScriptLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        // CRLF counts as one break: in "a\r\nb" i moves from 1 to 2 and start becomes 3, giving
        // "a" and "b" with no empty line between.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text ending in a break gets no empty last line: "a\n" gives one line, and empty text gives
    // none.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

OfferedProcedures FindOfferedProcedures(const std::vector<std::string>& lines) {
    OfferedProcedures offered;
    const int interface = FindLine(lines, "interface", 0);
    if (interface < 0) return offered;
    const int implementation = FindLine(lines, "implementation", size_t(interface) + 1);
    // InterfaceFound stays false unless both section lines exist, in this order.
    if (implementation < 0) return offered;
    offered.InterfaceFound = true;
    for (int i = interface + 1; i < implementation; ++i)
        if (auto name = ProcedureName(lines[size_t(i)]); !name.empty())
            offered.Names.emplace_back(name);
    return offered;
}

int ImplementationLine(const std::vector<std::string>& lines, std::string_view name) {
    const int implementation = FindLine(lines, "implementation", 0);
    if (implementation < 0) return -1;
    // Starts below the section line, so the declaration in the interface is not taken for the
    // body.
    for (size_t i = size_t(implementation) + 1; i < lines.size(); ++i) {
        const auto words = Words(lines[i]);
        if (words.size() >= 2 && SameText(words[0], "procedure") &&
            SameText(WithoutSemicolon(words[1]), name))
            return static_cast<int>(i);
    }
    return -1;
}

bool DeclaresUnit(std::string_view firstLine, std::string_view unit) {
    // The semicolon goes before the split, so "unit Name ;" still gives exactly two words.
    const auto words = Words(WithoutSemicolon(firstLine));
    return words.size() == 2 && SameText(words[0], "unit") && SameText(words[1], unit);
}

// Order counts: the same names in another order are not the same.
bool SameProcedures(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const std::string& x, const std::string& y) { return SameText(x, y); });
}

std::string ProcedureCaption(std::string_view name) {
    std::string caption(name);
    std::replace(caption.begin(), caption.end(), '_', ' ');
    return caption;
}

} // namespace tv::script
