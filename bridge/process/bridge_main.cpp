// The bridge program: hosts for a main program of the other bitness what that program
// cannot load itself. No window and no Qt; the first argument names the client.
#include "bridge/process/bridge_form.h"
#include "bridge/protocol/bridge_protocol.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::chrono::milliseconds WatchdogInterval() {
    const char* text = std::getenv(tv::bridge::kWatchdogVariable);
    int ms = text ? std::atoi(text) : 0;
    return std::chrono::milliseconds(ms > 0 ? ms : tv::bridge::kWatchdogIntervalMs);
}

} // namespace

int main(int argc, char** argv) {
    std::string argument = argc > 1 ? argv[1] : "";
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
