#include "editors/soundfont/ui/wave_pages.h"

#include "editors/soundfont/ui/wave_edit_form.h"

#include <QTabWidget>

namespace tv {

void WavePages::ShowSampleData(RSampleData* sd) {
    wave_.ShowSampleData(sd);
    // A split's sample loads after the split: its values are shown again for the new sample.
    if (wave_.Split_nr >= 1 && wave_.pcParameters->currentIndex() == 1) wave_.ShowSplitData();
}

void WavePages::ShowSplitData(RInstData*, int) {
    wave_.ShowSplitData();
}

void WavePages::SetSplitNr(int split) {
    wave_.Split_nr = int16_t(split);
}

void WavePages::HideSplitParameters() {
    wave_.pcParameters->setCurrentIndex(0);
}

void WavePages::CheckSaveState() {
    wave_.CheckSaveState();
}

} // namespace tv
