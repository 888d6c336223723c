// Docking the wave editor into the "Sample" page and replacing wave data under the live engine.
#include "banks/edit_gate.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/wave_edit_form.h"
#include "engine/live/render_live.h"

#include <QScrollArea>

namespace tv {

void TBrelundForm::DockWaveEditor() {
    WaveEdit = new TWaveEdit(*this);
    WEScrollBox->setWidgetResizable(true);
    WEScrollBox->setWidget(WaveEdit);
    BindWaveEditTools();
}

bool TBrelundForm::ReplaceWaves(const std::function<void()>& swap) {
    if (BankEditsLocked("replace wave data")) return false;
    SilenceNotes();
    std::unique_ptr<engine::TRenderLive>& live = Live();
    if (live && !live->Ended()) live->ClearChannelPresets();
    WriteBank(swap);
    return true;
}

} // namespace tv
