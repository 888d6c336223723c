#include "app/hosts/app_assign_dialogs.h"

#include "app/main_window.h"
#include "banks/ui/presets_menu.h"

namespace tv {

void AppAssignDialogs::ClosePresetChooser() {
    if (auto* chooser = main_.Windows.Get<TfPresetsMenu1>(); chooser && chooser->isVisible())
        chooser->hide();
}

bool AppAssignDialogs::ChoosePreset(PresetChoice& choice) {
    auto* chooser = main_.Windows.Get<TfPresetsMenu1>();
    if (!chooser || !choice.Bank) return false;
    // The choice is the caller's to assign: the window only picks.
    chooser->setBank = false;
    chooser->DoAssign = false;
    chooser->CurrTrack = choice.Track;
    chooser->selSf2File = choice.Bank;
    chooser->FormShow();
    chooser->FindPreset(choice.BankNum, choice.Preset);
    chooser->exec();
    chooser->DoAssign = true;
    if (!chooser->Prst) return false;
    choice.Bank = chooser->selSf2File;
    choice.BankNum = chooser->Bank;
    choice.Preset = chooser->Preset;
    return true;
}

void AppAssignDialogs::OpenPresetChooser(int track) {
    auto* chooser = main_.Windows.Get<TfPresetsMenu1>();
    if (!chooser) return;
    chooser->setBank = false;
    chooser->DoAssign = true;
    chooser->CurrTrack = track;
    chooser->FormShow();
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
}

} // namespace tv
