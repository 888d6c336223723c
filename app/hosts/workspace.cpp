#include "app/hosts/workspace.h"

#include "banks/sf2_pool.h"
#include "core/core_hooks.h"
#include "platform/folders.h"

namespace tv {

Workspace::Workspace() : Assignment(Sf2Pool()), EngineHost(*this) {
    Program.ProgramFolder = ExecutableFolder();
    Assignment.InstallHooks();
    engine::SetEngineHost(&EngineHost);
    RenderFactory = EngineRenderFactory();
    // A save empties the undo stacks: changes without a step no longer count.
    Hooks().Views.UndoListsEmptied = [this] { MidiEdit.SavedOrOpened(); };
}

Workspace::~Workspace() {
    Render.reset();
    Hooks().Views.UndoListsEmptied = SongViewHooks{}.UndoListsEmptied;
    engine::SetEngineHost(nullptr);
}

} // namespace tv
