// One empty synchronous request and its reply over the bridge channel, the cost every
// bridged plug-in call pays on top of its own work. Target: median at most 30 µs.
#include "bridge/protocol/bridge_protocol.h"
#include "platform/unix_channel.h"

#include <poll.h>
#include <stdlib.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <thread>

namespace {

void BM_BridgeRoundTrip(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "tonvale-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv(tv::kChannelFolderVariable, folder.c_str(), 1);
    uint32_t id = tv::NewEndpointId();
    tv::UnixListener listener;
    if (!listener.Listen(id)) {
        state.SkipWithError("cannot listen");
        return;
    }
    auto client = tv::ConnectEndpoint(id);
    pollfd entry{listener.Fd(), POLLIN, 0};
    poll(&entry, 1, 5000);
    auto server = listener.Accept();
    if (!client || !server) {
        state.SkipWithError("cannot connect");
        return;
    }
    // The bridge side: answers every request at once, as the bridge does for an unknown one.
    std::thread serving([&] {
        tv::Frame frame;
        while (server->ReadFrame(-1, frame) == tv::UnixConnection::ReadStatus::Frame)
            server->SendFrame({tv::FrameKind::Reply, frame.message, 0, -1, {}});
    });
    for (auto _ : state) {
        auto reply = client->Request(tv::bridge::MSG_TimeAdvance, 0, 0, {}, nullptr);
        benchmark::DoNotOptimize(reply);
    }
    client->Shutdown();
    serving.join();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BridgeRoundTrip)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
