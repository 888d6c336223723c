/*
 * Passes the pool's questions and requests to the main window and the settings file.
 */
#include "app/hosts/app_pool_host.h"

#include "app/main_window.h"
#include "app/windows/sound_font_editor_windows.h"
#include "core/common.h"
#include "platform/ini_file.h"

namespace tv {

// Read from the file at each call, so a changed option counts at once.
bool AppPoolHost::WarnRomSamples() {
    return DirectIniFile(Common().IniFileName).ReadBool("Options", "ROM Warning", true);
}

bool AppPoolHost::RenderRunning() {
    return main_.RenderRunning();
}

bool AppPoolHost::EditorInUse(const TSf2Riff* bank) {
    return SoundFontEditorInUse(main_, bank);
}

void AppPoolHost::StopRender() {
    main_.RequestRenderStop();
}

void AppPoolHost::ChooseDefaultSf2() {
    // Set around the call so that DefaultChooserOpen answers true while the chooser runs.
    choosing_ = true;
    main_.SetDefSf2FileClick();
    choosing_ = false;
}

} // namespace tv
