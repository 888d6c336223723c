// The keyboard picture of the key-region editor: 128 keys over the width with the zone's range,
// the range seen so far, a suggested range in lime, the root key and the range being drawn.
// It only paints what it is given and reports the keys the mouse presses, moves over and
// releases; the editor decides what they change.
#pragma once
#include <QWidget>

#include <functional>
#include <optional>

namespace tv {

// What the picture shows; ranges are MIDI keys.
struct KeyRegionView {
    int KeySplitLo = 0, KeySplitHi = 0;
    int RootKey = 60;
    int WholeLo = 128, WholeHi = -1; // empty until a range is seen
    int SugLo = 0, SugHi = 0;        // SugHi 0: no suggestion
    bool MiddleC3 = true;
    std::optional<QPoint> DrawTo; // the red line from KeySplitLo to here while drawing

    void GrowWhole(int lo, int hi);
};

class KeyRegionKeyboard : public QWidget {
    Q_OBJECT
public:
    KeyRegionKeyboard(const KeyRegionView& view, QWidget* parent = nullptr);

    // The key under a point of the picture.
    int KeyAt(QPoint at) const;
    // The height of the octave-number strip along the bottom.
    int LabelHeight() const;

    std::function<void(Qt::MouseButton, int key)> Pressed;
    std::function<void(int key, QPoint at, bool leftDown)> Moved;
    std::function<void(Qt::MouseButton, int key)> Released;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const KeyRegionView& view_;
    QFont numberFont_; // the key numbers', fitted to the key width on resize
};

} // namespace tv
