// Docking the generator editor and the splits grid into the "Instrument" page, the layers grid
// into the "Preset" page, the wave editor into the "Sample" page, and the pages answering the
// tree.
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/igen_edit_form.h"
#include "editors/soundfont/ui/splits_form.h"
#include "editors/soundfont/ui/wave_edit_form.h"
#include "editors/soundfont/ui/wave_pages.h"

#include <QVBoxLayout>

namespace tv {

void TBrelundForm::DockGeneratorEditor() {
    auto* layout = new QVBoxLayout(paIgenEdit);
    layout->setContentsMargins(0, 0, 0, 0);
    IgenEditForm = new TIgenEditForm(*this, paIgenEdit);
    layout->addWidget(IgenEditForm);
    paIgenEdit->setMinimumHeight(IgenEditForm->sizeHint().height());
    DockSplitsGrid();
    DockLayersGrid();
    IgenEditLinks links;
    links.SplitsUpdate = [this] { SplitsForm->SplitsUpdate(); };
    links.SelectSplit = [this](int split) { SplitsForm->SelectSplit(split); };
    links.ShowSplitData = [this](RInstData* inst, int split) {
        Pages->SetSplitNr(split);
        Pages->ShowSplitData(inst, split);
    };
    IgenEditForm->SetLinks(std::move(links));
    DockWaveEditor();
    generatorPages_ = std::make_unique<WavePages>(*IgenEditForm, *SplitsForm, *LayersForm,
                                                  LayersKeyboard, *WaveEdit);
    Pages = generatorPages_.get();
}

} // namespace tv
