/*
 * Refills a combo with the standard lengths of a resolution, with the ticks as item data; signals
 * are blocked meanwhile, so callers must read the new ticks themselves.
 */
#include "editors/midi/ui/standard_length_combo.h"

#include "editors/midi/standard_lengths.h"

#include <QComboBox>

namespace tv {

void FillStandardLengths(QComboBox* combo, int ppqn, int fallback) {
    if (ppqn <= 0) return;
    // Read before clear(), which resets it to -1.
    const int index = combo->currentIndex();
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const StandardLength& entry : SetStandardLengths(ppqn))
        combo->addItem(QString::fromStdString(entry.Text), entry.Ticks);
    combo->setCurrentIndex(index >= 0 ? index : fallback);
}

} // namespace tv
