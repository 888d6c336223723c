/*
 * Connects the start-up code to the platform's instance server. One start asks whether another
 * instance takes its file; a process that stays publishes a server, which the function-local
 * static in Published() owns until RemoveInstanceMarker destroys it.
 */
#include "app/startup/instance_handover.h"

#include "core/file_types.h"
#include "platform/file_util.h"
#include "platform/log.h"

#include <memory>

namespace tv {

bool HandOverToRunningInstance(const std::string& firstArgument) {
    const HandOverResult result = HandOverToInstance(firstArgument);
    // Every result other than NoInstance counts as handed over.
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

bool PublishInstance(std::function<void(const std::string& path)> deliver) {
    auto server = std::make_unique<InstanceServer>(std::move(deliver));
    // When Publish fails, the new server dies with this scope and Published() keeps what it held.
    if (!server->Publish()) return false;
    Published() = std::move(server);
    return true;
}

void RemoveInstanceMarker() {
    Published().reset();
}

std::string HandedOverSong(const std::string& path) {
    // Only songs are taken: opening anything else would drop the current song for nothing.
    if (path.empty() || !FileExists(path) || !IsGoodFileExt(path)) {
        ods("WMOpenFromInstance: ignored \"" + path + "\"");
        return {};
    }
    return path;
}

} // namespace tv
