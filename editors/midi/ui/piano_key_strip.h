// The keyboard strip left of the piano roll: the 120 keys beside their rows, following the
// roll's vertical scrolling. Pointing names a key, pressing sounds it with the edited track's
// sound (a drag plays a glissando), the right button selects or unselects the key's notes.
#pragma once
#include "editors/midi/ui/keyboard_preview.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace tv {

class TPianoRollForm;

class PianoKeyStrip : public QWidget {
    Q_OBJECT
public:
    explicit PianoKeyStrip(TPianoRollForm& form, QWidget* parent = nullptr);

    // The key under the mouse, 255 for none.
    int LiveNote() const { return liveNote_; }
    // The key drawn pressed, -1 for none.
    int PressedKey() const { return pressed_; }

    KeyboardPreview Preview;
    // "Show floating key info": the key hint shows text at a screen point.
    std::function<void(const QString& text, QPoint at)> ShowKeyHint = [](const QString&, QPoint) {};

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Mouse y in the strip's picture, the roll's vertical position added.
    int KeyAt(QPoint p) const;
    bool MayPlay() const;
    void SelectKeyNotes(int key);
    void DrawPressedKey(QPainter& p) const;

    TPianoRollForm& form_;
    QImage picture_;
    int liveNote_ = 255;
    int pressed_ = -1;
    bool held_ = false;
    QPoint lastPoint_{-1, -1};
};

} // namespace tv
