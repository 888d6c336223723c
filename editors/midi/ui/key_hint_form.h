// TKeyHintForm, the floating one-line hint beside the mouse: the key under the mouse on the
// piano roll's keyboard, the bar position over the multi-track copy window's ruler. Callers set
// the text, the place and the width and show it; it closes by itself after five seconds.
#pragma once
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

namespace tv {

class TKeyHintForm : public QWidget {
    Q_OBJECT
public:
    // interval: how long it stays after a show (5000 ms; shorter for tests).
    explicit TKeyHintForm(QWidget* parent = nullptr, int interval = 5000);

    // The text at a screen place; the width is the text's plus a margin, at most 500 x 24.
    void ShowHint(const QString& text, QPoint screenPos);

    // The wheel over the hint goes to the piano roll (down: true).
    std::function<void(bool down)> Wheel = [](bool) {};

    QLabel* laKey = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace tv
