// The bar and marker ruler above the roll: the time signatures in red, the bar numbers "n.1",
// the markers in blue and the edited track's program changes as a red "P". Its painting also
// finds the bar lines that play following scrolls to (NextWholeBarX, LastWholeBarX).
#pragma once
#include "editors/midi/ui/piano_roll_look.h"

#include <QWidget>

#include <functional>

namespace tv {

class PianoRollRuler : public QWidget {
    Q_OBJECT
public:
    PianoRollRuler(const PianoRollLook& look, QWidget* parent = nullptr);

    // The roll's horizontal position and the width of its visible part.
    std::function<int()> HorzPosition = [] { return 0; };
    std::function<int()> ClientWidth = [] { return 0; };

    // Roll x of the first bar line right of the middle of the visible part, and of the last
    // bar line left of the ruler's right edge; written by each painting.
    int NextWholeBarX = 0;
    int LastWholeBarX = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintBars(QPainter& p, int hpos);
    void PaintMarkers(QPainter& p, int hpos) const;
    void PaintPrograms(QPainter& p, int hpos) const;

    const PianoRollLook& look_;
};

} // namespace tv
