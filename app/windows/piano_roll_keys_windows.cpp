/*
 * Registers the chord panel, created hidden, and connects the roll's chord drawing and keyboard
 * strip to the workspace and the key hint window.
 */
#include "app/windows/piano_roll_keys_windows.h"

#include "app/main_window.h"
#include "editors/midi/ui/chord_extra_form.h"
#include "editors/midi/ui/key_hint_form.h"
#include "editors/midi/ui/piano_key_strip.h"
#include "editors/midi/ui/piano_roll_chords.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "engine/live/render_live.h"

namespace tv {

void InstallChordPanel(TMainForm& main) {
    main.Windows.Register<TfChordExtra>("TfChordExtra", [](Workspace&, TMainForm& m) {
        auto* panel = new TfChordExtra(&m);
        panel->hide();
        return panel;
    });
}

void BindPianoRollKeys(TMainForm& main, TPianoRollForm& roll) {
    roll.Chords->SetPanel(main.Windows.Get<TfChordExtra>());
    // The name is read from the program's settings at each call, and its source is set before the
    // chords are loaded below.
    roll.Chords->ChordFileName = [&main] { return main.Ws.Program.ChordFileName; };
    roll.Chords->LoadChords();
    // The strip gets the address of Ws.Live, not its present value, so a later change of it is
    // seen.
    roll.imKeyboard->Preview.hooks.LiveSlot = [&main] { return &main.Ws.Live; };
    if (auto* hint = main.Windows.Get<TKeyHintForm>()) {
        roll.imKeyboard->ShowKeyHint = [hint](const QString& text, QPoint at) {
            hint->ShowHint(text, at);
        };
    }
}

} // namespace tv
