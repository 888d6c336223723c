// Docking the layers grid into the "Preset" page and the tree's "Change Instrument for Layer".
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/layers_form.h"
#include "editors/soundfont/ui/select_instr_form.h"

#include <QVBoxLayout>

namespace tv {

void TBrelundForm::DockLayersGrid() {
    auto* layout = new QVBoxLayout(paLayers);
    layout->setContentsMargins(0, 0, 0, 0);
    LayersForm = new TLayersForm(*this, paLayers);
    layout->addWidget(LayersForm);
    EnableCommand("ChangeLayerInst1", [this] { ChangeLayerInst1Click(); });
}

void TBrelundForm::ChangeLayerInst1Click() {
    if (!selectInstr_) selectInstr_ = new TFormSelectInstr(*this, this);
    const int result = ExecDialog ? ExecDialog(*selectInstr_) : selectInstr_->exec();
    if (result == QDialog::Accepted && PageVisible("Preset")) Pages->LayersUpdate(-1);
}

} // namespace tv
