/*
 * Connects plug-in editor windows to the main window in both directions. EditorWindowFor finds or
 * creates a plug-in's window and gives it a set of callbacks that read the main window's state at
 * the moment of asking. The registry's hooks reach existing windows through TVSTEWindow::Of, and a
 * change of tracks creates the missing ones.
 */
#include "app/hosts/vst_editor_host.h"

#include "app/main_window.h"
#include "app/synth_rack/vst_effects_panel.h"
#include "core/common.h"
#include "core/song.h"
#include "player/ui/player_piano_form.h"
#include "player/ui/track_list.h"
#include "vst/registry/registry_hooks.h"
#include "vst/ui/vst_editor_window.h"
#include "vst/vst_plugin.h"

namespace tv {
namespace {

// The callbacks hold main by reference, so it must outlive every window that keeps them. The
// effects panel and the keyboard are looked up at each call because they may not exist; without a
// panel, a plug-in counts as being in no chain.
EditorWindowHooks MainWindowAnswers(TMainForm& main) {
    EditorWindowHooks hooks;
    hooks.ArrHasChanged = [&main] { main.ArrHasChanged(true); };
    hooks.ArrangementFile = [&main] { return main.Doc.ArrFileName; };
    hooks.SettingsFile = [] { return Common().IniFileName; };
    hooks.SongPlaying = [&main] { return main.RenderRunning(); };
    hooks.LiveRunning = [&main] { return main.Ws.Live != nullptr; };
    hooks.ChannelsFromOne = [&main] { return main.Ws.Options.ChannelNumbers; };
    hooks.ShowVirtualKeyboard = [&main] {
        if (auto* keys = main.Windows.Get<TSKeyboardForm>()) keys->show();
    };
    hooks.RepaintTrackGrid = [&main] { main.TrackInfoGrid->viewport()->update(); };
    hooks.ProgramCaptionChanged = [&main] { main.SetProgramCaption(); };
    hooks.EffectsChanged = [&main] {
        if (TVstEffectsPanel* effects = EffectsPanelOf(main)) effects->NewEffects();
    };
    hooks.InEffectChain = [&main](const TVSTPlugin& plugin) {
        TVstEffectsPanel* effects = EffectsPanelOf(main);
        return effects && effects->Chains().InAnyChain(&plugin);
    };
    hooks.ChainLineChanged = [&main](const TVSTPlugin& plugin, const std::string& line) {
        if (TVstEffectsPanel* effects = EffectsPanelOf(main))
            effects->ChainLineChanged(plugin, line);
    };
    return hooks;
}

} // namespace

TVSTEWindow& EditorWindowFor(TMainForm& main, TVSTPlugin& plugin) {
    if (TVSTEWindow* window = TVSTEWindow::Of(plugin)) return *window;
    auto* window = new TVSTEWindow(MainWindowAnswers(main), &main);
    window->CreateEditor(plugin);
    return *window;
}

void InstallVstEditorHooks(TMainForm& main, RegistryHooks& hooks) {
    hooks.ReopenEditor = [](TVSTPlugin& plugin) {
        if (TVSTEWindow* window = TVSTEWindow::Of(plugin)) window->ReopenEditor();
    };
    hooks.SaveEditorPrograms = [](TVSTPlugin& plugin, MemIniFile& arr) {
        if (TVSTEWindow* window = TVSTEWindow::Of(plugin)) window->SaveProgsNow(&arr);
    };
    // The handler already installed is copied before it is replaced, so it still runs, after the
    // windows exist.
    auto tracksChanged = hooks.TracksChanged;
    hooks.TracksChanged = [&main, tracksChanged] {
        // Entry 0 is skipped. Repeating this on each change is harmless to open editors, as a
        // plug-in that has a window keeps it.
        for (std::size_t t = 1; t < Song().TrackInfo.size(); ++t)
            if (TVSTPlugin* plugin = Song().TrackInfo[t].VSTInstrument)
                EditorWindowFor(main, *plugin);
        if (tracksChanged) tracksChanged();
    };
}

} // namespace tv
