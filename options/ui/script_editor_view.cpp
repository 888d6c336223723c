/*
 * A plain text editor with a strip at its left that shows a marker beside the error line. The
 * viewport margin keeps the strip free, resizeEvent lays the gutter widget over it, and the gutter
 * passes its painting back to the editor, which knows where the lines are. Error lines count from
 * 1 with lower values meaning none, while ShowLine counts from 0.
 */
#include "options/ui/script_editor_view.h"

#include "options/ui/pascal_highlighter.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTextBlock>

namespace tv {

class ScriptGutter : public QWidget {
public:
    explicit ScriptGutter(ScriptEditorView* editor) : QWidget(editor), editor_(editor) {
        setObjectName("Gutter");
    }
    QSize sizeHint() const override { return {ScriptEditorView::kGutterWidth, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { editor_->paintGutter(event); }

private:
    ScriptEditorView* editor_;
};

namespace {

// Tab stops at 3 and 5 characters, then on at their interval.
QList<QTextOption::Tab> TabStops(qreal charWidth) {
    // With 8 pixels per character the stops lie at 24, 40, 56 and so on, up to column 239.
    QList<QTextOption::Tab> tabs;
    for (int column = 3; column <= 240; column += 2)
        tabs.append(QTextOption::Tab(column * charWidth, QTextOption::LeftTab));
    return tabs;
}

void DrawMarker(QPainter& p, const QRect& r) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0, 0), 1));
    p.setBrush(QColor(0xE0, 0x20, 0x20));
    // The half pixel inset keeps the 1 pixel outline inside the rectangle.
    p.drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(Qt::white, 2));
    const QRectF x = QRectF(r).adjusted(4.5, 4.5, -4.5, -4.5);
    p.drawLine(x.topLeft(), x.bottomRight());
    p.drawLine(x.topRight(), x.bottomLeft());
}

} // namespace

ScriptEditorView::ScriptEditorView(QWidget* parent)
    : QPlainTextEdit(parent), gutter_(new ScriptGutter(this)) {
    // Set before the tab stops, which are measured from this font's space.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setViewportMargins(kGutterWidth, 0, 0, 0);
    QTextOption option = document()->defaultTextOption();
    option.setTabs(TabStops(fontMetrics().horizontalAdvance(' ')));
    document()->setDefaultTextOption(option);
    new PascalHighlighter(document());
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        // A scroll shifts the pixels already drawn; otherwise only the strip beside the changed
        // text is repainted.
        if (dy)
            gutter_->scroll(0, dy);
        else
            gutter_->update(0, rect.y(), gutter_->width(), rect.height());
    });
}

void ScriptEditorView::SetErrorLine(int line) {
    errorLine_ = line;
    gutter_->update();
}

void ScriptEditorView::ShowLine(int line) {
    // A negative line goes to the first one, and a line past the end puts the cursor at the end of
    // the text.
    const QTextBlock block = document()->findBlockByNumber(std::max(0, line));
    if (!block.isValid()) {
        moveCursor(QTextCursor::End);
    } else {
        setTextCursor(QTextCursor(block));
    }
    ensureCursorVisible();
}

QRect ScriptEditorView::MarkerRect() const {
    if (errorLine_ < 1) return {};
    const QTextBlock block = document()->findBlockByNumber(errorLine_ - 1);
    if (!block.isValid() || !block.isVisible()) return {};
    const QRectF line = blockBoundingGeometry(block).translated(contentOffset());
    if (line.bottom() < 0 || line.top() > viewport()->height()) return {};
    // Centres the marker on the line: a 12 pixel marker on a 20 pixel line starting at 40 would
    // begin at 44.
    const int top = int(line.top() + (line.height() - kMarkerSize) / 2);
    return QRect(kGutterWidth - 2 - kMarkerSize, top, kMarkerSize, kMarkerSize);
}

void ScriptEditorView::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect r = contentsRect();
    // The gutter starts at the same height as the viewport, whose top margin is 0, so MarkerRect's
    // positions fit both.
    gutter_->setGeometry(r.left(), r.top(), kGutterWidth, r.height());
}

void ScriptEditorView::paintGutter(QPaintEvent*) {
    QPainter p(gutter_);
    p.fillRect(gutter_->rect(), palette().window());
    if (const QRect marker = MarkerRect(); !marker.isEmpty()) DrawMarker(p, marker);
}

} // namespace tv
