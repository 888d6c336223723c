/*
 * Colours Pascal source in a text document, one block (line) at a time, as Qt asks for it. A
 * single left-to-right scan picks the kind of token from its first character or two, colours it
 * and jumps past its end, so words inside comments and strings are not looked up as reserved
 * words. The block state is what passes between lines: it records which kind of comment is still
 * open, and the next block resumes from it. Blocks therefore depend on their predecessor's state
 * being up to date.
 */
#include "options/ui/pascal_highlighter.h"

#include <algorithm>
#include <iterator>

namespace tv {
namespace {

// The reserved words, sorted, for a search without copying the word.
constexpr QStringView kReservedWords[] = {u"and",
                                          u"array",
                                          u"as",
                                          u"begin",
                                          u"break",
                                          u"case",
                                          u"class",
                                          u"const",
                                          u"constructor",
                                          u"continue",
                                          u"destructor",
                                          u"div",
                                          u"do",
                                          u"downto",
                                          u"else",
                                          u"end",
                                          u"except",
                                          u"exit",
                                          u"finalization",
                                          u"finally",
                                          u"for",
                                          u"function",
                                          u"goto",
                                          u"if",
                                          u"implementation",
                                          u"in",
                                          u"inherited",
                                          u"initialization",
                                          u"interface",
                                          u"is",
                                          u"label",
                                          u"mod",
                                          u"nil",
                                          u"not",
                                          u"of",
                                          u"on",
                                          u"or",
                                          u"out",
                                          u"private",
                                          u"procedure",
                                          u"program",
                                          u"property",
                                          u"protected",
                                          u"public",
                                          u"raise",
                                          u"record",
                                          u"repeat",
                                          u"set",
                                          u"shl",
                                          u"shr",
                                          u"string",
                                          u"then",
                                          u"to",
                                          u"try",
                                          u"type",
                                          u"unit",
                                          u"until",
                                          u"uses",
                                          u"var",
                                          u"while",
                                          u"with",
                                          u"xor"};

// Binary search that ignores case, so "BEGIN" and "Begin" both find "begin". It relies on the
// table's order: a new word put in the wrong place can make itself or its neighbours unfindable.
bool IsReservedWord(QStringView word) {
    const auto less = [](QStringView a, QStringView b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    };
    const auto* it =
        std::lower_bound(std::begin(kReservedWords), std::end(kReservedWords), word, less);
    // The search gives the first entry not less than the word, which need not be equal: "beg"
    // lands on "begin" and is rejected here. The end test must come first, since a word after
    // "xor" has no entry to read.
    return it != std::end(kReservedWords) && it->compare(word, Qt::CaseInsensitive) == 0;
}

bool IdentifierChar(QChar c) {
    return c.isLetterOrNumber() || c == '_';
}

} // namespace

// The document becomes the highlighter's parent and so owns it.
PascalHighlighter::PascalHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    keyword_.setFontWeight(QFont::Bold);
    string_.setForeground(QColor(0x00, 0x00, 0xA0));
    comment_.setForeground(QColor(0x00, 0x80, 0x00));
    comment_.setFontItalic(true);
    number_.setForeground(QColor(0x80, 0x00, 0x80));
}

// Colours a comment from start and returns the index where scanning goes on. The closing mark is
// sought from body, not start, so that the star of an opening "(*" can't also serve as the star of
// "*)": "(*)" stays open.
qsizetype PascalHighlighter::comment(const QString& text, qsizetype start, qsizetype body,
                                     State kind) {
    const QString close = kind == InBraceComment ? "}" : "*)";
    const qsizetype end = text.indexOf(close, body);
    if (end < 0) {
        setFormat(int(start), int(text.size() - start), comment_);
        // Replaces the Code state set at the start of the block, so the next line begins inside
        // this comment. Returning the text's length ends the caller's scan.
        setCurrentBlockState(kind);
        return text.size();
    }
    // For "{ab} x" the brace is found at 3, so 0 to 3 are coloured and scanning resumes at 4.
    const qsizetype after = end + close.size();
    setFormat(int(start), int(after - start), comment_);
    return after;
}

void PascalHighlighter::highlightBlock(const QString& text) {
    // Must precede any call of comment(), which may overwrite it. Without the reset, a block whose
    // comment has since been closed would keep its old state and colour the lines below.
    setCurrentBlockState(Code);
    qsizetype i = 0;
    // A carried-over comment has no opening mark on this line, so both positions are 0. Passing on
    // its kind keeps a "}" from closing a "(*" comment.
    if (previousBlockState() == InBraceComment || previousBlockState() == InParenComment)
        i = comment(text, 0, 0, State(previousBlockState()));
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == '{') {
            i = comment(text, i, i + 1, InBraceComment);
        } else if (c == '(' && i + 1 < text.size() && text[i + 1] == '*') {
            i = comment(text, i, i + 2, InParenComment);
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // The state stays Code, as this comment ends with its line.
            setFormat(int(i), int(text.size() - i), comment_);
            i = text.size();
        } else if (c == '\'') {
            // An unclosed string runs to the line's end and isn't carried over. A doubled quote
            // needs no special case: 'it''s' is coloured as two touching strings, 0 to 3 and 4 to
            // 6.
            qsizetype end = text.indexOf('\'', i + 1);
            end = end < 0 ? text.size() : end + 1;
            setFormat(int(i), int(end - i), string_);
            i = end;
        } else if (c.isDigit() ||
                   (c == '$' && i + 1 < text.size() && text[i + 1].isLetterOrNumber())) {
            // Letters are accepted so that "$1F" and "1E5" stay whole. Digits must be tested
            // before identifiers, because IdentifierChar accepts them too.
            qsizetype end = i + 1;
            while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == '.'))
                ++end;
            setFormat(int(i), int(end - i), number_);
            i = end;
        } else if (IdentifierChar(c)) {
            qsizetype end = i + 1;
            while (end < text.size() && IdentifierChar(text[end]))
                ++end;
            // The whole run is compared, so "endpoint" isn't coloured for its "end".
            if (IsReservedWord(QStringView(text).mid(i, end - i)))
                setFormat(int(i), int(end - i), keyword_);
            i = end;
        } else {
            // Blanks, operators and a lone "$" or "(" stay plain; the step keeps the loop
            // advancing.
            ++i;
        }
    }
}

} // namespace tv
