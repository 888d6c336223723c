// The remote socket under a storm of connections: waves of clients connect at once, each asks
// one REQUEST and leaves. connections_per_second is the rate the server takes them at; the
// target is at least 2,000 per second.
#include "platform/dde_protocol.h"
#include "platform/dde_server.h"
#include "platform/local_socket.h"

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class OneAnswer : public tv::DdeService {
public:
    std::optional<std::string> Request(const std::string&) override { return "1"; }
    bool Execute(const std::string&, const std::string&) override { return true; }
};

void BM_ConnectionStorm(benchmark::State& state) {
    OneAnswer service;
    tv::DdeServer server(service);
    if (!server.Start()) {
        state.SkipWithError("the socket name is taken");
        return;
    }
    const int wave = static_cast<int>(state.range(0));
    const std::string path = tv::DdeSocketPath();
    const std::string request = "REQUEST Tracks\n";
    int64_t served = 0;
    for (auto _ : state) {
        std::vector<int> clients;
        clients.reserve(static_cast<size_t>(wave));
        for (int i = 0; i < wave; ++i) {
            const int fd = tv::ConnectLocal(path);
            if (fd < 0) break;
            clients.push_back(fd);
            tv::WriteAll(fd, request.data(), request.size());
        }
        char reply[16];
        for (int fd : clients) {
            served += recv(fd, reply, 8, MSG_WAITALL) == 8; // "DATA 1\n1"
            close(fd);
        }
    }
    if (served != state.iterations() * wave) state.SkipWithError("a connection was not served");
    state.counters["connections_per_second"] =
        benchmark::Counter(static_cast<double>(served), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ConnectionStorm)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
