// The program becomes active again: what changed outside it meanwhile is taken in.
#include "app/main_window.h"
#include "app/song_files/reload_commands.h"
#include "app/synth_rack/vst_effects_panel.h"
#include "app/windows/main_window_setup.h"

#include "banks/sf2_pool.h"
#include "player/ui/track_list.h"

namespace tv {

// Port lists, copied notes, banks changed on disk and the MIDI file changed on disk (not
// during start-up, a render, the live engine or an open).
void TMainForm::ApplicationEvents1Activate() {
    ReloadCommands& reload = ReloadCommandsOf(*this);
    if (!StartupDone || Ws.Program.Terminating || RenderRunning() || Ws.Live || Doc.FileLoading ||
        reload.Hooks.SettingDefaultSf2())
        return;
    if (reload.ChooserBroughtForward()) return;
    ListPortsOnActivate(*this);
    reload.Hooks.NotesInClipboard();
    // Editor windows a window manager let fall behind come back over the main window.
    if (TVstEffectsPanel* effects = EffectsPanelOf(*this)) effects->BringVSTEditorsFront();
    if (Sf2Pool().CheckChanged(false)) TrackInfoGrid->Refresh();
    reload.OfferReload();
}

} // namespace tv
