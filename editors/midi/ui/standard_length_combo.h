// A combo of the twelve standard note lengths, each entry carrying its ticks.
#pragma once

class QComboBox;

namespace tv {

// Refills the combo for the resolution; its chosen entry survives, else entry fallback is
// chosen. Nothing for a resolution of 0.
void FillStandardLengths(QComboBox* combo, int ppqn, int fallback);

} // namespace tv
