#include "options/ui/pascal_highlighter.h"

#include <QSet>

namespace tv {
namespace {

const QSet<QString>& ReservedWords() {
    static const QSet<QString> words = {"and",
                                        "array",
                                        "as",
                                        "begin",
                                        "break",
                                        "case",
                                        "class",
                                        "const",
                                        "constructor",
                                        "continue",
                                        "destructor",
                                        "div",
                                        "do",
                                        "downto",
                                        "else",
                                        "end",
                                        "except",
                                        "exit",
                                        "finalization",
                                        "finally",
                                        "for",
                                        "function",
                                        "goto",
                                        "if",
                                        "implementation",
                                        "in",
                                        "inherited",
                                        "initialization",
                                        "interface",
                                        "is",
                                        "label",
                                        "mod",
                                        "nil",
                                        "not",
                                        "of",
                                        "on",
                                        "or",
                                        "out",
                                        "private",
                                        "procedure",
                                        "program",
                                        "property",
                                        "protected",
                                        "public",
                                        "raise",
                                        "record",
                                        "repeat",
                                        "set",
                                        "shl",
                                        "shr",
                                        "string",
                                        "then",
                                        "to",
                                        "try",
                                        "type",
                                        "unit",
                                        "until",
                                        "uses",
                                        "var",
                                        "while",
                                        "with",
                                        "xor"};
    return words;
}

bool IdentifierChar(QChar c) {
    return c.isLetterOrNumber() || c == '_';
}

} // namespace

PascalHighlighter::PascalHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    keyword_.setFontWeight(QFont::Bold);
    string_.setForeground(QColor(0x00, 0x00, 0xA0));
    comment_.setForeground(QColor(0x00, 0x80, 0x00));
    comment_.setFontItalic(true);
    number_.setForeground(QColor(0x80, 0x00, 0x80));
}

qsizetype PascalHighlighter::comment(const QString& text, qsizetype start, qsizetype body,
                                     State kind) {
    const QString close = kind == InBraceComment ? "}" : "*)";
    const qsizetype end = text.indexOf(close, body);
    if (end < 0) {
        setFormat(int(start), int(text.size() - start), comment_);
        setCurrentBlockState(kind);
        return text.size();
    }
    const qsizetype after = end + close.size();
    setFormat(int(start), int(after - start), comment_);
    return after;
}

void PascalHighlighter::highlightBlock(const QString& text) {
    setCurrentBlockState(Code);
    qsizetype i = 0;
    if (previousBlockState() == InBraceComment || previousBlockState() == InParenComment)
        i = comment(text, 0, 0, State(previousBlockState()));
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == '{') {
            i = comment(text, i, i + 1, InBraceComment);
        } else if (c == '(' && i + 1 < text.size() && text[i + 1] == '*') {
            i = comment(text, i, i + 2, InParenComment);
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            setFormat(int(i), int(text.size() - i), comment_);
            i = text.size();
        } else if (c == '\'') {
            qsizetype end = text.indexOf('\'', i + 1);
            end = end < 0 ? text.size() : end + 1;
            setFormat(int(i), int(end - i), string_);
            i = end;
        } else if (c.isDigit() ||
                   (c == '$' && i + 1 < text.size() && text[i + 1].isLetterOrNumber())) {
            qsizetype end = i + 1;
            while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == '.'))
                ++end;
            setFormat(int(i), int(end - i), number_);
            i = end;
        } else if (IdentifierChar(c)) {
            qsizetype end = i + 1;
            while (end < text.size() && IdentifierChar(text[end]))
                ++end;
            if (ReservedWords().contains(text.mid(i, end - i).toLower()))
                setFormat(int(i), int(end - i), keyword_);
            i = end;
        } else {
            ++i;
        }
    }
}

} // namespace tv
