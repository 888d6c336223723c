// Docking the generator editor and the splits grid into the "Instrument" page, the layers grid
// into the "Preset" page.
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/igen_edit_form.h"
#include "editors/soundfont/ui/layers_pages.h"
#include "editors/soundfont/ui/splits_form.h"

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
    IgenEditForm->SetLinks(std::move(links));
    generatorPages_ =
        std::make_unique<LayersPages>(*IgenEditForm, *SplitsForm, *LayersForm, LayersKeyboard);
    Pages = generatorPages_.get();
}

} // namespace tv
