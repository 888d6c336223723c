/*
 * Passes the requests of the SfEditorPages interface on to one TIgenEditForm. It keeps only a
 * reference, so the form has to outlive it.
 */
#include "editors/soundfont/ui/generator_pages.h"

#include "banks/selection.h"
#include "banks/sf2_model.h"
#include "editors/soundfont/ui/igen_edit_form.h"

#include <QCheckBox>
#include <QTabWidget>

namespace tv {

void GeneratorPages::SetGeneratorBank(TSf2Riff* bank) {
    form_.CurrSf2File = bank;
}

bool GeneratorPages::ShowWaveEditorTicked() const {
    return form_.btnShowWaveEdit->isChecked();
}

void GeneratorPages::UntickShowWaveEditor() {
    form_.btnShowWaveEdit->setChecked(false);
}

void GeneratorPages::ShowWaveDataPage() {
    QTabWidget* pages = form_.PgCtrlSplitData;
    pages->setTabVisible(pages->indexOf(form_.WavePage()), true);
}

void GeneratorPages::RefreshGenerators() {
    form_.UpdatePars();
}

// Without a selected instrument the count is 0, which SetSplitCount turns into a track bar range
// of 0 to 0.
void GeneratorPages::SplitsUpdate() {
    const RInstData* inst = Selection().SelectedInstrument;
    form_.SetSplitCount(inst ? inst->numSplits() : 0);
}

void GeneratorPages::SelectSplit(int split) {
    form_.UpdateParameters(split);
}

} // namespace tv
