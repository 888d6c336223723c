// The sound assignment's dialogs in the program: the bank and preset chooser (closing it,
// a modal choice for a track, opening it for a track).
#pragma once
#include "banks/assignment_host.h"

namespace tv {

class TMainForm;

class AppAssignDialogs : public AssignDialogHost {
public:
    explicit AppAssignDialogs(TMainForm& main) : main_(main) {}
    void ClosePresetChooser() override;
    bool ChoosePreset(PresetChoice& choice) override;
    void OpenPresetChooser(int track) override;

private:
    TMainForm& main_;
};

} // namespace tv
