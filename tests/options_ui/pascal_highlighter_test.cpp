// The script editor's colouring: which characters of a line come out as reserved word, string,
// comment or number, with comments that span lines.
#include "options/ui/pascal_highlighter.h"
#include "tests/options_ui/options_ui_fixture.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace tv::test {
namespace {

class ScriptEditorHighlighter : public OptionsUiTest {};

// One letter per character: k reserved word, s string, c comment, n number, . plain.
std::string Classes(const QTextBlock& block) {
    std::string classes(size_t(block.length() - 1), '.');
    for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
        char c = '.';
        if (r.format.fontWeight() == QFont::Bold)
            c = 'k';
        else if (r.format.fontItalic())
            c = 'c';
        else if (r.format.foreground().color() == QColor(0x00, 0x00, 0xA0))
            c = 's';
        else if (r.format.foreground().color() == QColor(0x80, 0x00, 0x80))
            c = 'n';
        for (int i = r.start; i < r.start + r.length && i < int(classes.size()); ++i)
            classes[size_t(i)] = c;
    }
    return classes;
}

TEST_F(ScriptEditorHighlighter, ClassesOfCharacters) {
    QTextDocument document;
    PascalHighlighter highlighter(&document);
    document.setPlainText("BEGIN x := 'end'; y2 := $1F + 3.5;\n"
                          "{ open\n"
                          "still } Then (*) inside\n"
                          "*) end // note\n"
                          "Interfaces");
    highlighter.rehighlight();
    const char* expected[] = {
        "kkkkk......sssss........nnn...nnn.",
        "cccccc",
        "ccccccc.kkkk.cccccccccc",
        "cc.kkk.ccccccc",
        "..........",
    };
    QTextBlock block = document.firstBlock();
    for (const char* line : expected) {
        ASSERT_TRUE(block.isValid());
        EXPECT_EQ(Classes(block), line) << block.text().toStdString();
        block = block.next();
    }
}

} // namespace
} // namespace tv::test
