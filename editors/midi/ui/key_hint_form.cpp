/*
 * A tooltip-style window that shows one line of text at a screen position and closes itself.
 * Placing the text shows the window, the show event starts a single-shot timer, and the timer
 * closes it; wheel turns over it are passed to a callback.
 */
#include "editors/midi/ui/key_hint_form.h"

#include "editors/midi/ui/piano_roll_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace tv {

TKeyHintForm::TKeyHintForm(QWidget* parent, int interval)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName("TKeyHintForm");
    // The window with the keyboard focus keeps it when the hint appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    setPalette(QPalette(QColor(0xFF, 0xFB, 0xF0))); // cream
    setMaximumSize(500, 24);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(Scaled(3), 0, Scaled(3), 0);
    laKey = new QLabel(this);
    laKey->setObjectName("laKey");
    laKey->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    layout->addWidget(laKey);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(interval);
    // Gone a fixed time after it appeared: a later show while open does not prolong it.
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        close();
    });
}

void TKeyHintForm::ShowHint(const QString& text, QPoint screenPos) {
    laKey->setText(text);
    // A text 600 pixels wide is cut to the 500 limit that the constructor also sets.
    const int width = std::min(laKey->fontMetrics().horizontalAdvance(text) + Scaled(12), 500);
    setGeometry(screenPos.x(), screenPos.y(), width, std::min(Scaled(20), 24));
    show();
}

void TKeyHintForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window already visible gets no new show event, so the timer is not restarted.
    Timer1->start();
}

void TKeyHintForm::wheelEvent(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    // A purely horizontal turn has dy 0 and is not reported.
    if (dy != 0) Wheel(dy < 0);
    event->accept();
}

} // namespace tv
