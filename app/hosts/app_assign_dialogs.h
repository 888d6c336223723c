// The sound assignment's dialogs in the program: the bank and preset chooser (closing it,
// opening it for a track). The modal choice still takes the headless answer.
#pragma once
#include "banks/assignment_host.h"

namespace tv {

class TMainForm;

class AppAssignDialogs : public AssignDialogHost {
public:
    explicit AppAssignDialogs(TMainForm& main) : main_(main) {}
    void ClosePresetChooser() override;
    void OpenPresetChooser(int track) override;

private:
    TMainForm& main_;
};

} // namespace tv
