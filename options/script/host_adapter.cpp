/*
 * Resolves a name the script does not declare: without arguments the constants are tried first,
 * then the host's handler is asked, and no answer raises a ScriptFault.
 */
#include "options/script/host_adapter.h"

namespace tv::script {

Value askHost(const HostTable& hosts, const std::string& name, std::span<const Value> args) {
    if (args.empty())
        if (auto c = hosts.constants.find(lowerCase(name)); c != hosts.constants.end())
            return c->second;
    std::optional<Value> answer = callHost([&] { return hosts.unknownIdentifier(name, args); });
    if (!answer) throw ScriptFault("Unknown identifier: " + name);
    return std::move(*answer);
}

} // namespace tv::script
