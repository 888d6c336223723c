// The sound assignment's dialogs in the program: the bank and preset chooser (closing it,
// opening it for a track), the sound-source dialog and "Assign file".
#pragma once
#include "app/windows/sound_source_windows.h"
#include "banks/assignment_host.h"

namespace tv {

class TMainForm;

class AppAssignDialogs : public AssignDialogHost {
public:
    explicit AppAssignDialogs(TMainForm& main) : main_(main), soundSources_(main) {}
    void ClosePresetChooser() override;
    void OpenPresetChooser(int track) override;
    Sf2DialogResult SoundFontDialog(const Sf2DialogRequest& request) override;
    AssignFileChoice AssignFileDialog(int track) override;

private:
    TMainForm& main_;
    SoundSourceDialogs soundSources_;
};

} // namespace tv
