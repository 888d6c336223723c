// A minimal plug-in host for the bridge tests: starts the bridge given as first argument,
// writes "<host id> <bridge pid>" to the file given as second argument once the bridge has
// announced itself, and then waits to be killed.
#include "bridge/host/bridge_host_channel.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    tv::BridgeHostChannel host;
    if (!host.StartBridge(argv[1])) return 1;
    std::string report = argv[2];
    {
        std::ofstream out(report + ".tmp");
        out << host.HostId() << ' ' << host.Process().Pid() << '\n';
    }
    std::rename((report + ".tmp").c_str(), report.c_str());
    for (;;)
        pause();
}
