// The editor windows of the song's plug-ins as the main window owns them: each a child of the
// main window, created hidden by whoever opens a plug-in, with the main window's answers to
// what the window asks.
#pragma once

namespace tv {

class TMainForm;
class TVSTEWindow;
class TVSTPlugin;
struct RegistryHooks;

// The plug-in's editor window, created (hidden, with CreateEditor done) when it has none.
TVSTEWindow& EditorWindowFor(TMainForm& main, TVSTPlugin& plugin);
// The registry's editor hooks: re-open after a bridge restart, store programs on save, and
// an editor window for every track instrument that has none after an assignment.
void InstallVstEditorHooks(TMainForm& main, RegistryHooks& hooks);

} // namespace tv
