// Colours a Pascal script in the script editor: reserved words, strings, comments (the three
// comment forms, braces and "(* *)" across lines) and numbers.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace tv {

class PascalHighlighter : public QSyntaxHighlighter {
public:
    explicit PascalHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    // The block state: the comment that is still open at the end of a line.
    enum State { Code = 0, InBraceComment = 1, InParenComment = 2 };
    // Colours a comment from start to its end (or the line's), looking for the end from body;
    // the index after it.
    qsizetype comment(const QString& text, qsizetype start, qsizetype body, State kind);

    QTextCharFormat keyword_, string_, comment_, number_;
};

} // namespace tv
