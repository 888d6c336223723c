/*
 * Carries the file of a second start into the process that already runs. On the receiving side the
 * InstanceServer callback packs the path into a global atom and posts it to the main window;
 * TakeHandedOverFile turns the atom back into a path and frees it. The server lives in Published()
 * from PublishInstance until RemoveInstanceMarker.
 */
#include "app/instance_handover.h"

#include "core/file_types.h"
#include "platform/file_util.h"
#include "platform/log.h"
#include "platform/single_instance_atoms.h"

#include <memory>

namespace tv {

bool HandOverToRunningInstance(const std::string& firstArgument) {
    const HandOverResult result = HandOverToInstance(firstArgument);
    if (result == HandOverResult::NoInstance) return false;
    ods("Handed over to the running instance: " + firstArgument);
    return true;
}

namespace {

std::unique_ptr<InstanceServer>& Published() {
    static std::unique_ptr<InstanceServer> server;
    return server;
}

} // namespace

bool PublishInstance(MsgHandle mainWindow) {
    auto server = std::make_unique<InstanceServer>([mainWindow](const std::string& path) {
        const uint16_t atom = GlobalAddAtom(path);
        // Once posted, the atom belongs to the receiver, so it is deleted here only when posting
        // failed.
        if (atom != 0 && !PostMsg(mainWindow, WM_OPEN_FROM_INSTANCE, atom, 0))
            GlobalDeleteAtom(atom);
    });
    if (!server->Publish()) return false;
    Published() = std::move(server);
    return true;
}

void RemoveInstanceMarker() {
    Published().reset();
}

std::string TakeHandedOverFile(std::uintptr_t atom) {
    // Tested before the cast: 0x1C001 would otherwise be cut to 0xC001 and another atom be
    // deleted.
    if (atom == 0 || atom > 0xFFFF) return {};
    const auto key = static_cast<uint16_t>(atom);
    std::string name = GlobalGetAtomName(key, 1000);
    // Dropped before the checks, so that an ignored name releases its atom too.
    GlobalDeleteAtom(key);
    // Only songs are taken: opening anything else would drop the current song for nothing.
    if (name.empty() || !FileExists(name) || !IsGoodFileExt(name)) {
        ods("WMOpenFromInstance: ignored \"" + name + "\"");
        return {};
    }
    return name;
}

} // namespace tv
