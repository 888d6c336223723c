/*
 * Runs the sound assignment's dialogs on the main window's preset chooser and the sound-source and
 * file dialogs.
 */
#include "app/hosts/app_assign_dialogs.h"

#include "app/hosts/dialog_service.h"
#include "app/main_window.h"
#include "app/windows/track_dialog_windows.h"
#include "banks/ui/presets_menu.h"

namespace tv {

void AppAssignDialogs::ClosePresetChooser() {
    if (auto* chooser = main_.Windows.Get<TfPresetsMenu1>(); chooser && chooser->isVisible())
        chooser->hide();
}

void AppAssignDialogs::OpenPresetChooser(int track) {
    auto* chooser = main_.Windows.Get<TfPresetsMenu1>();
    if (!chooser) return;
    // The mode and track are set before FormShow, so its set-up already sees the track being
    // assigned.
    chooser->setBank = false;
    chooser->DoAssign = true;
    chooser->CurrTrack = track;
    chooser->FormShow();
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
}

Sf2DialogResult AppAssignDialogs::SoundFontDialog(const Sf2DialogRequest& request) {
    // The dialog service is asked first; only when it gives no answer does the program's own
    // dialog run.
    if (std::optional<Sf2DialogResult> answer = Dialogs().SoundSource(request)) return *answer;
    return soundSources_.Run(request);
}

AssignFileChoice AppAssignDialogs::AssignFileDialog(int /*track*/) {
    return AskAssignFile(main_);
}

} // namespace tv
