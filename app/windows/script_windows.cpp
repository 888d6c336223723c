/*
 * Creates the script editor form and gives it access to the program through hooks: the menu,
 * stopping a play, the script API and the return to the main song after a run.
 * InstallScriptWindows registers the factory and the command that opens the editor modally. The
 * form calls RegisterApi with an engine and a run state, and the context built from them lives on
 * in an object that the hook itself holds.
 */
#include "app/windows/script_windows.h"
#include "app/windows/event_list_windows.h"

// The interpreter's headers use "slots" as a name: they come before Qt's.
#include "options/script/api_registration.h"

#include "app/hosts/dialog_service.h"
#include "app/hosts/script_host.h"
#include "app/main_window.h"
#include "app/startup/start_folders.h"
#include "app/tracks/live_midi_input.h"
#include "app/windows/auxiliary_commands.h"
#include "core/common.h"
#include "options/script_song_state.h"
#include "options/ui/jv_macros_form.h"
#include "player/ui/track_list.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

namespace tv {
namespace {

// The end of a run as the main window sees it.
ScriptRunEndHooks RunEndHooks(TMainForm& main) {
    ScriptRunEndHooks h;
    h.ReopenMainFile = [&main] {
        // The window may still be disabled from the run, so it is enabled before the file is
        // opened again.
        main.setEnabled(true);
        main.OpenFile(false, false);
    };
    h.ClearEventIndex = [&main] { ClearEventIndex(main); };
    h.RefreshMainView = [&main] {
        main.SetProgramCaption();
        main.TrackInfoGrid->Refresh();
    };
    return h;
}

// The script API's program side, alive as long as the form's hooks.
struct ScriptApiBinding {
    explicit ScriptApiBinding(TMainForm& main) : host(main) {}
    AppScriptHost host;
    std::unique_ptr<ScriptApiContext> context;
};

ScriptEditorHooks EditorHooks(TJVMacrosForm& form) {
    ScriptEditorHooks h;
    h.EditorVisible = [&form] { return form.isVisible(); };
    h.SetEditorVisible = [&form](bool visible) {
        if (visible)
            form.ShowEditor();
        else
            form.HideEditor();
    };
    h.Log = [&form](const std::string& text) { form.Log(text); };
    return h;
}

void BindForm(TJVMacrosForm& form, TMainForm& main) {
    JvMacrosHooks& h = form.hooks;
    h.ScriptMenu = [&main] { return main.MenuOf("&Scripts"); };
    h.SetMainEnabled = [&main](bool enabled) { main.setEnabled(enabled); };
    h.StopPlaying = [&main] { return StopPlayingForScript(main); };
    // The shared pointer is captured by the RegisterApi hook, which keeps the host and the context
    // alive after this function returns.
    auto api = std::make_shared<ScriptApiBinding>(main);
    h.RegisterApi = [api, &form, &main](script::Engine& engine, script::ScriptRunState& run) {
        // Each registration replaces the context of the one before, as a context is tied to a
        // single run state.
        api->context = std::make_unique<ScriptApiContext>(
            ScriptApiContext{run, main.Doc, api->host, EditorHooks(form)});
        RegisterScriptApi(engine, *api->context);
    };
    h.RestoreMainSong = [&main](script::ScriptRunState& state) {
        RestoreMainSongAfterScript(state, main.Doc, RunEndHooks(main));
    };
    h.SaveFileName = [](const std::string& title, const std::string& filter,
                        const std::string& start) {
        return Dialogs().SaveFileName(title, filter, start);
    };
}

} // namespace

void InstallScriptWindows(TMainForm& main) {
    main.Windows.Register<TJVMacrosForm>("TJVMacrosForm", [](Workspace& ws, TMainForm& m) {
        auto* form = new TJVMacrosForm(ws.Program.DocFolder, UserDocumentsFolder(),
                                       Common().IniFileName, &m);
        BindForm(*form, m);
        return form;
    });
    AuxiliaryWindows().ShowScriptEditor = [&main] {
        if (auto* form = main.Windows.Get<TJVMacrosForm>()) form->exec();
    };
    // The command refers to the main window, so it is cleared when that window goes.
    QObject::connect(&main, &QObject::destroyed,
                     [] { AuxiliaryWindows().ShowScriptEditor = nullptr; });
}

void LoadScriptFiles(TMainForm& main) {
    if (auto* form = main.Windows.Get<TJVMacrosForm>()) form->LoadFiles();
}

// Ends live playing first, then asks a running render to stop and waits a short time for it. True
// means that no render runs any more.
bool StopPlayingForScript(TMainForm& main) {
    Workspace& ws = main.Ws;
    if (ws.Live) {
        // Live MIDI input is ended by the object that manages it; any other live mode is stopped
        // and released here.
        if (ws.Live->StartMode() == engine::PlayModes::LiveMidiInput) {
            LiveMidiInputOf(main).EndForPlayRequest();
        } else {
            ws.Live->Stop();
            ws.Live.reset();
        }
    }
    if (!main.RenderRunning()) return true;
    main.RequestRenderStop();
    // At most 11 rounds of 50 ms, so about 550 ms plus the time spent on events. Events are
    // handled in between because this wait would otherwise hold up the window thread and whatever
    // is queued to it.
    for (int wait = 0; wait < 11 && main.RenderRunning(); ++wait) {
        QThread::msleep(50);
        QCoreApplication::processEvents();
    }
    // A render that outlasts the wait gives false, so the caller can tell that the song is still
    // in use.
    return !main.RenderRunning();
}

} // namespace tv
