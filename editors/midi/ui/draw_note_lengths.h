// The "Draw note" page's choice of a new note's length: one button per standard length from a
// whole note down to a thirty-second, "Other note length..." and "Dot".
#pragma once
#include <QWidget>

#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QPushButton;

namespace tv {

class DrawNoteLengths : public QWidget {
public:
    // The buttons in the order whole, half, third, quarter, sixth, eighth, twelfth, sixteenth,
    // thirty-second, then "Other note length...".
    static constexpr int kButtons = 10;

    explicit DrawNoteLengths(QWidget* parent = nullptr);

    // A new note's ticks: a whole note (4 x PPQN, x 1.5 with "Dot") divided as the pressed
    // button says; "Other note length..." takes otherPercent of it.
    int32_t NoteLength(int ppqn, int otherPercent) const;

    QPushButton* btnLengths[kButtons] = {};
    QCheckBox* cbDot = nullptr;

private:
    QButtonGroup* group_ = nullptr;
};

} // namespace tv
