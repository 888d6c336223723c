#include "app/hosts/workspace.h"

#include "banks/sf2_pool.h"
#include "platform/folders.h"

namespace tv {

Workspace::Workspace() : Assignment(Sf2Pool()), EngineHost(*this) {
    Program.ProgramFolder = ExecutableFolder();
    Assignment.InstallHooks();
    engine::SetEngineHost(&EngineHost);
    RenderFactory = EngineRenderFactory();
}

Workspace::~Workspace() {
    Render.reset();
    engine::SetEngineHost(nullptr);
}

} // namespace tv
