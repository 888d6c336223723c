// The bridge program: hosts for a main program of the other bitness what that program
// cannot load itself. No window and no Qt; the first argument names the client, or starts
// the probe of one plug-in library.
#include "bridge/process/bridge_form.h"
#include "bridge/process/plugin_probe.h"
#include "bridge/protocol/bridge_protocol.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::chrono::milliseconds WatchdogInterval() {
    const char* text = std::getenv(tv::bridge::kWatchdogVariable);
    int ms = text ? std::atoi(text) : 0;
    return std::chrono::milliseconds(ms > 0 ? ms : tv::bridge::kWatchdogIntervalMs);
}

} // namespace

int main(int argc, char** argv) {
    std::string argument = argc > 1 ? argv[1] : "";
    // The probe ends at once: no exit handler, leak check or plug-in destructor may turn a
    // written answer into a failure.
    if (argument == tv::kProbeArgument && argc == 6)
        _exit(tv::RunPluginProbe(argv[2], std::atoi(argv[3]), std::atoi(argv[4]),
                                 std::atoi(argv[5])));
    tv::TBridgeForm form(WatchdogInterval());
    switch (form.FormCreate(argument)) {
    case tv::TBridgeForm::StartResult::Serve:
        form.Run();
        return 0;
    case tv::TBridgeForm::StartResult::End:
        form.FormClose();
        return 0;
    case tv::TBridgeForm::StartResult::BadArgument:
        form.FormClose();
        std::fprintf(stderr, "%s: '%s' is not a decimal client number\n",
                     tv::bridge::kOwnBridgeExecutable, argument.c_str());
        return 2;
    }
    return 1;
}
