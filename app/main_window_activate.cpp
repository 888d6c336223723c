// The program becomes active again: what changed outside it meanwhile is taken in.
#include "app/main_window.h"
#include "app/main_window_setup.h"
#include "app/vst_effects_panel.h"

#include "banks/sf2_pool.h"
#include "player/ui/track_list.h"

namespace tv {

// Banks changed on disk while the program was in the background are offered for reloading
// (not during start-up, a render or an open).
void TMainForm::ApplicationEvents1Activate() {
    if (!StartupDone || Ws.Program.Terminating || RenderRunning() || Doc.FileLoading) return;
    ListPortsOnActivate(*this);
    // Editor windows a window manager let fall behind come back over the main window.
    if (TVstEffectsPanel* effects = EffectsPanelOf(*this)) effects->BringVSTEditorsFront();
    if (Sf2Pool().CheckChanged(false)) TrackInfoGrid->Refresh();
}

} // namespace tv
