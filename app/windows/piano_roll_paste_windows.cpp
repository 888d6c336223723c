/*
 * Creates the paste dialog as a child of the roll and lets the main window's reload commands ask
 * the roll about notes in the clipboard. The hook holds a bare pointer to the roll, so it goes
 * back to its default when the roll is destroyed.
 */
#include "app/windows/piano_roll_paste_windows.h"

#include "app/main_window.h"
#include "app/song_files/reload_commands.h"
#include "app/windows/piano_roll_windows.h"
#include "editors/midi/ui/paste_pos_form.h"
#include "editors/midi/ui/piano_roll_form.h"

#include <string>

namespace tv {
namespace {

TPastePosForm* MakeForm(TMainForm& main) {
    TPianoRollForm* roll = PianoRollOf(main);
    if (!roll) return nullptr;
    // A tool window of the roll: it goes with the roll.
    auto* form = new TPastePosForm(*roll, roll);
    form->hide();
    roll->SetPasteForm(form);
    ReloadHooks& hooks = ReloadCommandsOf(main).Hooks;
    // The text and version are dropped here; the call is made for what the roll does while it
    // checks.
    hooks.NotesInClipboard = [roll] {
        std::string text;
        int version = 0;
        roll->NotesInClipboard(text, version);
    };
    // The lambda holds the main window and not the roll, whose own part is already destroyed by
    // then.
    QObject::connect(roll, &QObject::destroyed, [&main] {
        ReloadCommandsOf(main).Hooks.NotesInClipboard = ReloadHooks{}.NotesInClipboard;
    });
    return form;
}

} // namespace

void InstallPianoRollPaste(TMainForm& main) {
    main.Windows.Register<TPastePosForm>("TPastePosForm",
                                         [](Workspace&, TMainForm& m) { return MakeForm(m); });
}

} // namespace tv
