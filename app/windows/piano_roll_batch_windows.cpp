/*
 * Plugs the two batch dialogs into the piano roll's batch page as they are created. Each factory
 * looks up the roll first and gives null without one, then hands the page a callback that runs the
 * dialog. When a dialog is destroyed its callback is taken out again, since it holds a bare
 * pointer to that dialog.
 */
#include "app/windows/piano_roll_batch_windows.h"

#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "app/synth_rack/synth_form.h"
#include "app/windows/piano_roll_windows.h"
#include "editors/midi/ui/batch_edit_page.h"
#include "editors/midi/ui/delete_notes_dialog.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/quantize_dialog.h"
#include "editors/midi/ui/time_transform_panel.h"
#include "engine/render_settings.h"

namespace tv {
namespace {

TDeleteNotesForm* MakeDeleteNotes(TMainForm& main) {
    TPianoRollForm* roll = PianoRollOf(main);
    if (!roll) return nullptr;
    auto* form = new TDeleteNotesForm(&main);
    BatchEditPage* page = roll->BatchPage;
    page->SetAskWhichNotes([form] { return form->Ask(); });
    // The popup's "Delete selected" deletes as the page's choice says.
    roll->hooks.DeleteSelectedNotes = [page] { page->btnDeleteNotesClick(false); };
    // The page is the connection's context, so Qt drops the connection if the page goes first and
    // the lambda cannot touch a dead page.
    QObject::connect(form, &QObject::destroyed, page, [page] { page->SetAskWhichNotes(nullptr); });
    return form;
}

TfQuantize* MakeQuantize(TMainForm& main) {
    TPianoRollForm* roll = PianoRollOf(main);
    if (!roll) return nullptr;
    auto* dialog = new TfQuantize(*roll, &main);
    BatchEditPage* page = roll->BatchPage;
    page->SetQuantize([dialog] { dialog->exec(); });
    QObject::connect(dialog, &QObject::destroyed, page, [page] { page->SetQuantize(nullptr); });
    // The rack is looked up at each call and may be absent. It gets the plain tempo and the scaled
    // one: 120 bpm at a TempoFactor of 1.5 is passed as 120 and 180.
    roll->paTimeTransform->ShowTempo = [&main](double bpm) {
        if (TSynthForm* rack = main.Windows.Get<TSynthForm>())
            rack->ShowTempo(bpm, bpm * double(engine::LiveValues().TempoFactor.load()));
    };
    return dialog;
}

} // namespace

void InstallPianoRollBatchWindows(TMainForm& main) {
    main.Windows.Register<TDeleteNotesForm>(
        "TDeleteNotesForm", [](Workspace&, TMainForm& m) { return MakeDeleteNotes(m); });
    main.Windows.Register<TfQuantize>("TfQuantize",
                                      [](Workspace&, TMainForm& m) { return MakeQuantize(m); });
}

} // namespace tv
