// Docking the generator editor into the "Instrument" page.
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/generator_pages.h"
#include "editors/soundfont/ui/igen_edit_form.h"

#include <QVBoxLayout>

namespace tv {

void TBrelundForm::DockGeneratorEditor() {
    auto* layout = new QVBoxLayout(paIgenEdit);
    layout->setContentsMargins(0, 0, 0, 0);
    IgenEditForm = new TIgenEditForm(*this, paIgenEdit);
    layout->addWidget(IgenEditForm);
    paIgenEdit->setMinimumHeight(IgenEditForm->sizeHint().height());
    generatorPages_ = std::make_unique<GeneratorPages>(*IgenEditForm);
    Pages = generatorPages_.get();
}

} // namespace tv
