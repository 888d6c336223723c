/*
 * Runs one registered dialog for two callers, the Tracks menu and the mixer, and writes its fields
 * into the song's track records. InstallPanSpread must come first: it makes the command a named
 * child of the main window, where PanSpreadCommandOf finds it, and registers the factory behind
 * Form().
 */
#include "app/tracks/pan_spread_command.h"

#include "app/main_window.h"
#include "app/tracks/main_window_mixer.h"
#include "core/common.h"
#include "core/song.h"
#include "player/pan_spread_rules.h"
#include "player/ui/pan_spread_form.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QMenu>

namespace tv {

PanSpreadCommand::PanSpreadCommand(TMainForm& main) : QObject(&main), main_(main) {
    setObjectName("PanSpreadCommand");
}

TPanSpreadDefaultsForm* PanSpreadCommand::Form() const {
    return main_.Windows.Get<TPanSpreadDefaultsForm>();
}

void PanSpreadCommand::btnPanSpread1Click() {
    TPanSpreadDefaultsForm* form = Form();
    if (!form) return;
    // A second request while the dialog is up brings it forward, as exec() must not be entered
    // again on the same window.
    if (form->isVisible()) {
        form->raise();
        form->activateWindow();
        return;
    }
    const SongGlobals& song = Song();
    const bool arrangement = main_.Doc.HasArrangement;
    const int focused = main_.GetFocusedTrack();
    // Tracks count from 1; with no arrangement or no valid focus the dialog keeps the fields it
    // already has.
    if (arrangement && focused >= 1 && focused <= song.NumTracks)
        form->SetFields(PanSpreadOf(song.TrackInfo[size_t(focused)]));
    const int result = form->exec();
    // Saving as default reaches the tracks only when there is no arrangement; with one it ends
    // here, like a cancel.
    if (result != TPanSpreadDefaultsForm::kSaveForSong &&
        (result != TPanSpreadDefaultsForm::kSaveAsDefault || arrangement))
        return;
    for (int t : PanSpreadTargets(arrangement, form->UseOnAll())) {
        SetPanSpread(Song().TrackInfo[size_t(t)], form->Fields());
        ShowPanSpreadStatus(t);
    }
    if (result == TPanSpreadDefaultsForm::kSaveForSong) main_.ArrHasChanged(true);
}

void PanSpreadCommand::SongOpened() {
    if (TPanSpreadDefaultsForm* form = Form()) form->btnReadDefaultsClick();
}

void PanSpreadCommand::ShowPanSpreadStatus(int track) {
    main_.TrackInfoGrid->RefreshTrack(track);
}

void InstallPanSpread(TMainForm& main) {
    auto* command = new PanSpreadCommand(main);
    main.Windows.Register<TPanSpreadDefaultsForm>(
        "TPanSpreadDefaultsForm", [](Workspace&, TMainForm& form) {
            return new TPanSpreadDefaultsForm(Common().IniFileName, &form);
        });
    QAction* item = main.MenuOf("&Tracks")->addAction("Pan spread...");
    item->setObjectName("PanSpread1");
    QObject::connect(item, &QAction::triggered, command,
                     [command] { command->btnPanSpread1Click(); });
    // The mixer's argument is ignored; the handler asks for the focused track itself.
    MixerOf(main).OpenPanSpread = [command](int) { command->btnPanSpread1Click(); };
}

PanSpreadCommand& PanSpreadCommandOf(TMainForm& main) {
    return *main.findChild<PanSpreadCommand*>("PanSpreadCommand", Qt::FindDirectChildrenOnly);
}

} // namespace tv
