// The sound-source dialog's host in the program: the default SoundFont of the settings, the
// song render and the live engine of the workspace, and the on-screen keyboard, which starts
// a live engine to play the dialog's preset while nothing else plays.
#pragma once
#include "browser/ui/sound_source_host.h"

namespace tv {

class TMainForm;

class AppSoundSourceHost : public browser::SoundSourceHost {
public:
    explicit AppSoundSourceHost(TMainForm& main) : main_(main) {}
    std::string DefSf2FileName() override;
    bool SongRenderRunning() override;
    bool LiveRunning() override;
    void AllLiveKeysOff() override;
    bool LiveNoteSounding() override;
    void ClearLivePresets() override;
    bool DockKeyboard(QWidget* panel, std::function<RPresetData*()> preset) override;
    void UndockKeyboard(QWidget* panel) override;

private:
    TMainForm& main_;
};

} // namespace tv
