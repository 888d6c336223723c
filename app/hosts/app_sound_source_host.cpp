/*
 * Serves the sound-source dialog from the main window's workspace and lends it the on-screen
 * keyboard, whose preset comes from a callback while docked.
 */
#include "app/hosts/app_sound_source_host.h"

#include "app/main_window.h"
#include "app/windows/auxiliary_commands.h"
#include "engine/live/render_live.h"

namespace tv {

std::string AppSoundSourceHost::DefSf2FileName() {
    return main_.Ws.Program.DefSf2FileName;
}

bool AppSoundSourceHost::SongRenderRunning() {
    return main_.RenderRunning();
}

// An engine object can remain after it has ended, so both are tested.
bool AppSoundSourceHost::LiveRunning() {
    return main_.Ws.Live && !main_.Ws.Live->Ended();
}

void AppSoundSourceHost::AllLiveKeysOff() {
    if (LiveRunning()) main_.Ws.Live->AllLiveKeysOff(-1);
}

bool AppSoundSourceHost::LiveNoteSounding() {
    return LiveRunning() && main_.Ws.Live->IsNotePlaying(-1);
}

void AppSoundSourceHost::ClearLivePresets() {
    // Asks only for the object, so an ended engine's presets are cleared too.
    if (main_.Ws.Live) main_.Ws.Live->ClearChannelPresets();
}

bool AppSoundSourceHost::DockKeyboard(QWidget* panel, std::function<RPresetData*()> preset) {
    // A failed docking changes neither the preset source nor the engine.
    if (!tv::DockKeyboard(panel)) return false;
    AuxiliaryWindows().KeyboardPlays(std::move(preset));
    if (!main_.Ws.Live)
        main_.Ws.Live = engine::TRenderLive::Create(engine::PlayModes::PlayKeyboard);
    return true;
}

void AppSoundSourceHost::UndockKeyboard(QWidget* panel) {
    tv::UndockKeyboard(panel);
    // Drops the callback, which may refer to the closing dialog; the live engine is left alone.
    AuxiliaryWindows().KeyboardPlays(nullptr);
}

} // namespace tv
