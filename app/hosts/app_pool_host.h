// The bank pool's view of the program: the ROM-sample warning option, the song render it
// stops for a reload, and the default-SoundFont chooser.
#pragma once
#include "banks/pool_host.h"

namespace tv {

class TMainForm;

class AppPoolHost : public PoolHost {
public:
    explicit AppPoolHost(TMainForm& main) : main_(main) {}

    // [Options] "ROM Warning" of the settings file (default on).
    bool WarnRomSamples() override;
    bool RenderRunning() override;
    void StopRender() override;
    // The SoundFont editor's InUse.
    bool EditorInUse(const TSf2Riff* bank) override;
    // "Set default SoundFont file"; the pool asks for no other while it is open.
    bool DefaultChooserOpen() override { return choosing_; }
    void ChooseDefaultSf2() override;

private:
    TMainForm& main_;
    bool choosing_ = false;
};

} // namespace tv
