/*
 * Builds a row of length buttons with a "Dot" box and turns their state into ticks when NoteLength
 * is called. A button's id in the group is also its row in the length table, so the pressed id
 * leads straight to the divisor. Nothing is signalled to the outside; the state is simply read on
 * demand.
 */
#include "editors/midi/ui/draw_note_lengths.h"

#include "editors/midi/roll_edit_rules.h"
#include "editors/midi/ui/piano_roll_look.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>

namespace tv {
namespace {

struct LengthButton {
    const char* caption;
    const char* hint;
    int divisor; // of a whole note
};

// The row order is the button order, and kOther and kQuarter are positions in it, so moving a row
// means adjusting them. A missing row would still compile, with a null caption and a divisor of 0.
constexpr LengthButton kLengths[DrawNoteLengths::kButtons] = {
    {"1/1", "Whole note", 1},
    {"1/2", "Half note", 2},
    {"1/3", "Third of a whole note", 3},
    {"1/4", "Quarter note", 4},
    {"1/6", "Sixth of a whole note", 6},
    {"1/8", "Eighth note", 8},
    {"1/12", "Twelfth of a whole note", 12},
    {"1/16", "Sixteenth note", 16},
    {"1/32", "Thirty-second note", 32},
    {"Other note length...", "A whole note times the other length's percentage", 1},
};
constexpr int kOther = DrawNoteLengths::kButtons - 1;
constexpr int kQuarter = 3;

} // namespace

DrawNoteLengths::DrawNoteLengths(QWidget* parent) : QWidget(parent) {
    setObjectName("paNoteLengths");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // A button group is exclusive by default, so pressing one length releases the one before.
    group_ = new QButtonGroup(this);
    for (int i = 0; i < kButtons; ++i) {
        btnLengths[i] = new QPushButton(kLengths[i].caption, this);
        btnLengths[i]->setCheckable(true);
        btnLengths[i]->setToolTip(kLengths[i].hint);
        // The fractions are short: narrow buttons leave "Other note length..." its whole text.
        if (i == kOther)
            btnLengths[i]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        else
            btnLengths[i]->setFixedWidth(Scaled(44));
        group_->addButton(btnLengths[i], i);
        row->addWidget(btnLengths[i]);
    }
    btnLengths[kQuarter]->setChecked(true);
    cbDot = new QCheckBox("Dot", this);
    cbDot->setObjectName("cbDrawDot");
    cbDot->setToolTip("The new note is half as long again");
    row->addWidget(cbDot);
    row->addStretch(1);
}

int32_t DrawNoteLengths::NoteLength(int ppqn, int otherPercent) const {
    // checkedId is -1 when no button is pressed; that counts as row 0, the whole note.
    const int pressed = std::max(group_->checkedId(), 0);
    // At 96 PPQN a dotted quarter is 4 x 96 x 1.5 / 4 = 144 ticks. The percentage counts only for
    // the last button; the others pass 100.
    return NewNoteLength(ppqn, kLengths[pressed].divisor, cbDot->isChecked(),
                         pressed == kOther ? otherPercent : 100);
}

} // namespace tv
