// Docking the wave editor into the "Sample" page and replacing wave data under the live engine.
#include "banks/edit_gate.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/wave_edit_form.h"
#include "editors/soundfont/ui/wave_edit_view_dock.h"
#include "engine/live/render_live.h"

#include <QScrollArea>
#include <QTimer>

namespace tv {

void TBrelundForm::DockWaveEditor() {
    WaveEdit = new TWaveEdit(*this);
    WEScrollBox->setWidgetResizable(true);
    WEScrollBox->setWidget(WaveEdit);
    DockWaveView(*WaveEdit, [this] { return GetCurrSf2(nullptr) != nullptr; });
    // Exports pause the wave editor's pending link check and give it back afterwards.
    PauseWaveTimer = [timer = WaveEdit->Timer1, wasActive = false](bool paused) mutable {
        if (paused) {
            wasActive = timer->isActive();
            timer->stop();
        } else if (wasActive) {
            timer->start();
        }
    };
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
