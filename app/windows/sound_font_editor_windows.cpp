/*
 * Creates the SoundFont editor on demand and answers for it while it may not exist. No pointer to
 * it is stored: the editor is a named child of the main window, and each question looks it up
 * there. The reload command's hook is the one place that makes it; the in-use question and the
 * closing query only look, and treat a missing editor as holding nothing.
 */
#include "app/windows/sound_font_editor_windows.h"

#include "app/hosts/dialog_service.h"
#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "app/main_window_lifecycle.h"
#include "app/song_files/reload_commands.h"
#include "app/windows/keyboard_windows.h"
#include "banks/ui/splits_form.h"
#include "core/common.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "platform/ui_host.h"

namespace tv {
namespace {

// The host's callbacks are filled in completely before the host is moved into the editor; nothing
// may use the local one afterwards.
TBrelundForm* MakeEditor(TMainForm& main) {
    SfEditorHost host;
    host.FocusedTrack = [&main] { return main.GetFocusedTrack(); };
    host.ArrHasChanged = [&main] { main.ArrHasChanged(true); };
    host.MainStatus = [](const std::string& text) { StatusText(text, 0); };
    host.DocumentsFolder = main.Ws.Program.DocFolder;
    // The workspace outlives the main window, whose children (the editor) go last.
    Workspace& ws = main.Ws;
    host.SongRenderRunning = [&ws] { return ws.Render != nullptr; };
    host.MidiInputPort1 = [&ws] { return ws.Options.MidiInputPort1; };
    // Returns a reference to the workspace's own pointer, so the editor can start, replace or end
    // the shared engine. The explicit return type is needed, as a deduced one would try to copy
    // the unique_ptr.
    host.Live = [&ws]() -> std::unique_ptr<engine::TRenderLive>& { return ws.Live; };
    host.ChooseFolder = [](const std::string& title, const std::string& start) {
        return Dialogs().ChooseFolder(title, start).value_or(std::string());
    };
    host.ProgramVersion = Common().ProgramVersion;
    host.SelectMainSplit = [&main](int split) {
        if (auto* splits = main.Windows.Get<TSplitsForm2>()) splits->SelectSplit(split);
    };
    auto* editor = new TBrelundForm(std::move(host), &main);
    // Keeps the editor a top-level window although it has a parent.
    editor->setWindowFlag(Qt::Window);
    editor->FileDialogs = ProgramFileDialogs(ws.Program.XPMode);
    editor->DockKeyboards(*NewKeyboardHost(main, editor));
    return editor;
}

} // namespace

// The object name is the only link to the editor; if it changes, the reload hook would make a
// second one.
TBrelundForm* SoundFontEditor(TMainForm& main) {
    return main.findChild<TBrelundForm*>("BrelundForm", Qt::FindDirectChildrenOnly);
}

// Asks without creating the editor.
bool SoundFontEditorInUse(TMainForm& main, const TSf2Riff* bank) {
    const TBrelundForm* editor = SoundFontEditor(main);
    return editor && editor->InUse(bank);
}

void InstallSoundFontEditorWindows(TMainForm& main) {
    // False means the editor did not take the bank, and then it is not shown. True comes only
    // after the modal run has ended.
    ReloadCommandsOf(main).Hooks.UseSoundFont = [&main](TSf2Riff* sf2, int bank, int preset) {
        TBrelundForm* editor = SoundFontEditor(main);
        if (!editor) editor = MakeEditor(main);
        if (!editor->UseSoundFont(sf2, bank, preset)) return false;
        // Qt applies a changed modality only when a hidden window is shown, so an editor still
        // visible is hidden before exec.
        editor->hide();
        editor->exec();
        return true;
    };
    // A close query's answer installed before the program started (a test's) keeps its place.
    LifecycleHooks& hooks = MainWindowLifecycleHooks();
    // Compares the type of the stored callable with that of a fresh default. A difference means
    // another answer is installed; then the reset on destruction is not connected either, though
    // the reload hook above is already set.
    if (hooks.FreeSoundFonts.target_type() != LifecycleHooks().FreeSoundFonts.target_type()) return;
    hooks.FreeSoundFonts = [&main] {
        TBrelundForm* editor = SoundFontEditor(main);
        // Without an editor there is nothing to free, so the answer is true.
        return !editor || editor->FreeSoundFonts();
    };
    // The default goes back because the installed function refers to the main window.
    QObject::connect(&main, &QObject::destroyed, [] {
        MainWindowLifecycleHooks().FreeSoundFonts = LifecycleHooks().FreeSoundFonts;
    });
}

} // namespace tv
