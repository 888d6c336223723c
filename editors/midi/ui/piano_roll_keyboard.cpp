// The keyboard strip's place left of the roll, under a gap as wide as it beside the ruler.
#include "editors/midi/ui/piano_key_strip.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_ruler.h"
#include "editors/midi/ui/piano_roll_view.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QSpinBox>

namespace tv {

// The roll's parent must already have a box layout holding both the ruler and the roll. Each is
// moved into a row of its own, and the ruler's row starts with a space as wide as the strip, so
// ticks line up in both.
void TPianoRollForm::BuildKeyboardStrip() {
    QWidget* rollBox = pPianoRoll->parentWidget();
    auto* column = static_cast<QBoxLayout*>(rollBox->layout());
    imKeyboard = new PianoKeyStrip(*this, rollBox);
    auto* rulerRow = new QHBoxLayout;
    rulerRow->addSpacing(imKeyboard->width());
    auto* rollRow = new QHBoxLayout;
    rollRow->addWidget(imKeyboard);
    for (QHBoxLayout* row : {rulerRow, rollRow}) {
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
    }
    // Both positions are read before either widget is taken out, since removal shifts what
    // follows. With the ruler at 0 and the roll at 1, the rows go back in at 0 and then 1.
    const int rulerAt = column->indexOf(pbMarkers), rollAt = column->indexOf(pPianoRoll);
    column->removeWidget(pbMarkers);
    column->removeWidget(pPianoRoll);
    rulerRow->addWidget(pbMarkers);
    rollRow->addWidget(pPianoRoll, 1);
    column->insertLayout(rulerAt, rulerRow);
    column->insertLayout(rollAt, rollRow, 1);
    connect(pPianoRoll->verticalScrollBar(), &QScrollBar::valueChanged, imKeyboard,
            [this] { imKeyboard->update(); });
    connect(edVertZoom, &QSpinBox::valueChanged, imKeyboard, [this] { imKeyboard->update(); });
}

} // namespace tv
