// The script editor's text view: plain text with Pascal colouring, tab stops at 3 and 5
// characters, and a 16-pixel gutter that marks the line of the last script error.
#pragma once

#include <QPlainTextEdit>

namespace tv {

class ScriptEditorView : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kGutterWidth = 16;
    static constexpr int kMarkerSize = 15;

    explicit ScriptEditorView(QWidget* parent = nullptr);

    // The 1-based line the gutter marks; -1 for none.
    void SetErrorLine(int line);
    int ErrorLine() const { return errorLine_; }
    // Scrolls so that the 0-based line is in view.
    void ShowLine(int line);
    // Where the marker is drawn, in gutter coordinates; empty while the line is out of view.
    QRect MarkerRect() const;
    QWidget* Gutter() const { return gutter_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class ScriptGutter;
    void paintGutter(QPaintEvent* event);

    QWidget* gutter_;
    int errorLine_ = -1;
};

} // namespace tv
