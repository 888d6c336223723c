// The splits grid on the "Instrument" page and the live controller it sends.
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/igen_edit_form.h"
#include "editors/soundfont/ui/splits_form.h"
#include "engine/live/render_live.h"

#include <QVBoxLayout>

namespace tv {

void TBrelundForm::DockSplitsGrid() {
    auto* layout = new QVBoxLayout(paSplits);
    layout->setContentsMargins(0, 0, 0, 0);
    SplitsForm = new TSplitsForm(*this, *IgenEditForm, paSplits);
    layout->addWidget(SplitsForm);
    EnableCommand("AutosortSplits1", [this] { SplitsForm->AutosortSplits(); });
}

void TBrelundForm::ApplyLiveController(int controller, int value) {
    if (std::unique_ptr<engine::TRenderLive>& live = Live())
        live->ApplyController(0, controller, value);
}

} // namespace tv
