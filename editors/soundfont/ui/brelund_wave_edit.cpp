// Docking the wave editor into the "Sample" page and replacing wave data under the live engine.
#include "banks/edit_gate.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/wave_edit_analysis_dock.h"
#include "editors/soundfont/ui/wave_edit_form.h"
#include "editors/soundfont/ui/wave_edit_view_dock.h"
#include "editors/soundfont/ui/wave_view.h"
#include "engine/live/render_live.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

namespace tv {

void TBrelundForm::DockWaveEditor() {
    WaveEdit = new TWaveEdit(*this);
    WEScrollBox->setWidgetResizable(true);
    WEScrollBox->setWidget(WaveEdit);
    TWaveView* view = DockWaveView(*WaveEdit, [this] { return GetCurrSf2(nullptr) != nullptr; });
    // The current slot's tree is disabled while a play starts, then enabled and focused.
    view->CreatingPlayer = [this](bool creating) {
        QTreeView* tree = Tree(SelectedSlot());
        tree->setEnabled(!creating);
        if (!creating) tree->setFocus();
    };
    DockAnalysisTools(*this, *WaveEdit, *view);
    // A sample loaded while another page showed is drawn when the "Sample" page comes up.
    connect(pgSf2Data, &QTabWidget::currentChanged, this, [this] {
        const WaveEditLinks& links = WaveEdit->Links();
        if (pgSf2Data->currentWidget() == static_cast<QWidget*>(WEScrollBox) &&
            WaveEdit->SampleData && links.ShowView)
            links.ShowView(WaveEdit->State());
    });
    // Exports pause the wave editor's pending link check and give it back afterwards.
    PauseWaveTimer = [timer = WaveEdit->Timer1, wasActive = false](bool paused) mutable {
        if (paused) {
            wasActive = timer->isActive();
            timer->stop();
        } else if (wasActive) {
            timer->start();
        }
    };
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
