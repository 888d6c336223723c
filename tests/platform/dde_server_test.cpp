// The DDE server's wire format and its socket: answers line by line, exact reply bytes, half
// and oversize lines, garbage, a flood of requests, a storm of connections and clients of
// another user.
#include "platform/dde_client.h"
#include "platform/dde_protocol.h"
#include "platform/dde_server.h"
#include "platform/local_socket.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tv {
namespace {

using namespace std::string_literals;

// Answers "Tracks" with a fixed text, any other item with nothing; acknowledges "Play"
// executes only and records every call.
class FakeService : public DdeService {
public:
    std::optional<std::string> Request(const std::string& item) override {
        ++requests;
        if (item == "Tracks") return "2|0, Piano|9, Drums|\0"s;
        return std::nullopt;
    }
    bool Execute(const std::string& topic, const std::string& text) override {
        executes.push_back(topic + "|" + text);
        return topic == "Play";
    }
    std::atomic<int> requests{0};
    std::vector<std::string> executes;
};

TEST(DdeProtocol, EachVerbHasItsAnswer) {
    struct Case {
        std::string line, answer;
    };
    const Case cases[] = {
        {"REQUEST Tracks", "DATA 21\n2|0, Piano|9, Drums|\0"s},
        {"REQUEST Nothing", "NODATA\n"},
        {"EXECUTE Play ToFile:/a b/c.wav", "FACK\n"},
        {"EXECUTE SetVolume 3:255", "NACK\n"},
        {"EXECUTE Play", "FACK\n"}, // an empty text
        {"CONNECT Tonvale Play", "TRUE\n"},
        {"CONNECT tonvale anything", "TRUE\n"},
        {"CONNECT Other Play", "FALSE\n"},
        {"POKE Tonvale x", "FACK\n"},
        {"", "FACK\n"},
        {"REQUEST Tracks\0garbage"s, "DATA 21\n2|0, Piano|9, Drums|\0"s}, // cut at the zero
        {"EXECUTE Play \xff\xfe", "NACK\n"},                              // no UTF-8
    };
    for (const Case& c : cases) {
        FakeService service;
        EXPECT_EQ(AnswerDdeLine(c.line, service), c.answer) << c.line;
    }
    FakeService service;
    AnswerDdeLine("EXECUTE Play ToFile:/a b/c.wav", service);
    EXPECT_EQ(service.executes, std::vector<std::string>{"Play|ToFile:/a b/c.wav"});
}

TEST(DdeProtocol, HalfLinesWaitAndOversizeLinesEndTheConversation) {
    FakeService service;
    DdeConversation conversation(service);
    std::string out;
    EXPECT_TRUE(conversation.Receive("REQUEST Tra", out));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(conversation.Receive("cks\nEXECUTE Play\nREQ", out));
    EXPECT_EQ(out, "DATA 21\n2|0, Piano|9, Drums|\0FACK\n"s);

    DdeConversation flood(service);
    out.clear();
    EXPECT_TRUE(flood.Receive(std::string(kMaxDdeLineBytes, 'x'), out));
    EXPECT_FALSE(flood.Receive("y", out));
    EXPECT_EQ(out, "NACK\n");
}

class DdeServerTest : public testing::Test {
protected:
    FakeService service;
};

TEST_F(DdeServerTest, AClientGetsTheExactReplyBytes) {
    DdeServer server(service);
    ASSERT_TRUE(server.Start());
    DdeServer second(service);
    EXPECT_FALSE(second.Start()); // the name is taken while the first answers
    DdeClient client;
    ASSERT_TRUE(client.Connect(DdeSocketPath()));
    auto answer = client.Transact("REQUEST Tracks");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Status, "DATA");
    EXPECT_EQ(answer->Data, "2|0, Piano|9, Drums|\0"s);
    answer = client.Transact("EXECUTE SetPan 3:-64");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Status, "NACK");

    // Binary garbage, a half line and a dropped connection leave the server serving.
    const int raw = ConnectLocal(DdeSocketPath());
    ASSERT_GE(raw, 0);
    const std::string garbage = "\x01\x02\xff\x00\x7f\nEXECUTE Play ToSpea"s;
    ASSERT_TRUE(WriteAll(raw, garbage.data(), garbage.size()));
    close(raw);
    answer = client.Transact("CONNECT Tonvale Play");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Status, "TRUE");
    EXPECT_EQ(service.executes, std::vector<std::string>{"SetPan|3:-64"});

    server.Stop();
    EXPECT_FALSE(client.Transact("REQUEST Tracks"));
    EXPECT_EQ(access(DdeSocketPath().c_str(), F_OK), -1); // the name is gone
}

TEST_F(DdeServerTest, AFloodOfRequestsIsAnsweredInFull) {
    DdeServer server(service);
    ASSERT_TRUE(server.Start());
    const int fd = ConnectLocal(DdeSocketPath());
    ASSERT_GE(fd, 0);
    constexpr int kRequests = 10000;
    // The client writes everything before it reads: the server holds back, nothing is lost.
    std::thread writer([fd] {
        const std::string line = "REQUEST Tracks\n";
        for (int i = 0; i < kRequests; ++i)
            WriteAll(fd, line.data(), line.size());
        shutdown(fd, SHUT_WR);
    });
    const std::string one = "DATA 21\n2|0, Piano|9, Drums|\0"s;
    std::string received;
    char buffer[65536];
    for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;)
        received.append(buffer, static_cast<size_t>(got));
    writer.join();
    close(fd);
    EXPECT_EQ(received.size(), one.size() * kRequests);
    EXPECT_EQ(service.requests.load(), kRequests);
    EXPECT_EQ(received.substr(received.size() - one.size()), one);
}

// A storm of 10,000 connections, in waves of several hundred waiting at once: every one is
// accepted and answered, none is lost or left waiting (its rate: bench_dde_storm).
TEST_F(DdeServerTest, AStormOfConnectionsIsAcceptedAndAnsweredInFull) {
    DdeServer server(service);
    ASSERT_TRUE(server.Start());
    constexpr int kWaves = 25, kWave = 400;
    const std::string line = "REQUEST Tracks\n";
    const std::string one = "DATA 21\n2|0, Piano|9, Drums|\0"s;
    int answered = 0;
    for (int wave = 0; wave < kWaves; ++wave) {
        std::vector<int> fds;
        for (int i = 0; i < kWave; ++i) {
            const int fd = ConnectLocal(DdeSocketPath());
            if (fd < 0) break;
            fds.push_back(fd);
            WriteAll(fd, line.data(), line.size());
        }
        for (int fd : fds) {
            std::string reply(one.size(), '\0');
            answered += recv(fd, reply.data(), reply.size(), MSG_WAITALL) ==
                            static_cast<ssize_t>(one.size()) &&
                        reply == one;
            close(fd);
        }
        ASSERT_EQ(fds.size(), size_t(kWave)) << "wave " << wave;
    }
    EXPECT_EQ(answered, kWaves * kWave);
    EXPECT_EQ(service.requests.load(), kWaves * kWave);
}

TEST_F(DdeServerTest, OversizeLineIsRefusedAndTheConnectionCloses) {
    DdeServer server(service);
    ASSERT_TRUE(server.Start());
    DdeClient client;
    ASSERT_TRUE(client.Connect(DdeSocketPath()));
    auto answer = client.Transact(std::string(kMaxDdeLineBytes + 10, 'a'));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Status, "NACK");
    EXPECT_FALSE(client.Transact("REQUEST Tracks"));
    DdeClient next;
    ASSERT_TRUE(next.Connect(DdeSocketPath()));
    EXPECT_TRUE(next.Transact("REQUEST Tracks"));
}

TEST_F(DdeServerTest, ClientOfAnotherUserIsRefused) {
    DdeServer server(service, geteuid() + 1);
    ASSERT_TRUE(server.Start());
    DdeClient client;
    ASSERT_TRUE(client.Connect(DdeSocketPath()));
    EXPECT_FALSE(client.Transact("EXECUTE Play ToFile:/tmp/x.wav", 2000));
    EXPECT_TRUE(service.executes.empty());
}

// Executes on the topic "Wait" hold until released; every execute is recorded as it starts.
class HoldingService : public DdeService {
public:
    std::optional<std::string> Request(const std::string&) override { return "ok"; }
    bool Execute(const std::string& topic, const std::string& text) override {
        std::unique_lock guard(lock_);
        started_.push_back(topic + "|" + text);
        if (topic == "Wait") released_.wait(guard, [this] { return released; });
        return true;
    }
    void Release() {
        std::lock_guard guard(lock_);
        released = true;
        released_.notify_all();
    }
    std::vector<std::string> Started() {
        std::lock_guard guard(lock_);
        return started_;
    }

private:
    std::mutex lock_;
    std::condition_variable released_;
    bool released = false;
    std::vector<std::string> started_;
};

// An execute that waits (behind a modal box) stalls nobody: requests of other clients are
// answered meanwhile; it gets "NACK" at its deadline, and an execute whose client gave up
// before it started is never run.
TEST(DdeServerExecutes, AWaitingExecuteStallsNobodyAndEndsInNackAtItsDeadline) {
    HoldingService service;
    DdeServer server(service, geteuid(), std::chrono::milliseconds(1500));
    ASSERT_TRUE(server.Start());
    DdeClient waiting;
    ASSERT_TRUE(waiting.Connect(DdeSocketPath()));
    std::optional<DdeAnswer> held;
    std::thread asker([&] { held = waiting.Transact("EXECUTE Wait x"); });
    while (service.Started().empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    DdeClient other;
    ASSERT_TRUE(other.Connect(DdeSocketPath()));
    const auto answer = other.Transact("REQUEST Playing", 1000);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Data, "ok");
    // Queued behind the waiting one; its client leaves before it could start.
    {
        const int gone = ConnectLocal(DdeSocketPath());
        ASSERT_GE(gone, 0);
        const std::string line = "EXECUTE Later y\n";
        ASSERT_TRUE(WriteAll(gone, line.data(), line.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        close(gone);
    }
    asker.join();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->Status, "NACK");
    service.Release();
    // The client that waited is served on.
    const auto next = waiting.Transact("EXECUTE Now z", 5000);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Status, "FACK");
    EXPECT_EQ(service.Started(), (std::vector<std::string>{"Wait|x", "Now|z"}));
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// With no descriptor left for a new client, the server rests its listener instead of spinning
// on it, and takes the client once one is free again.
TEST(DdeServerAccept, NoDescriptorLeftIsNoSpin) {
    FakeService service;
    DdeServer server(service);
    ASSERT_TRUE(server.Start());
    DdeClient first; // the server is serving before the descriptors run out
    ASSERT_TRUE(first.Connect(DdeSocketPath()));
    ASSERT_TRUE(first.Transact("REQUEST Tracks"));
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    std::vector<int> held;
    // Descriptors up to a low limit are taken, one is given back for the client's connection.
    const int probe = dup(0);
    ASSERT_GE(probe, 0);
    close(probe);
    rlimit low = old;
    low.rlim_cur = rlim_t(probe) + 8;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    for (int fd; (fd = dup(0)) >= 0;)
        held.push_back(fd);
    ASSERT_FALSE(held.empty());
    close(held.back());
    held.pop_back();
    const int client = ConnectLocal(DdeSocketPath());
    const double cpuBefore = CpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const double cpu = CpuSeconds() - cpuBefore;
    for (int fd : held)
        close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
    ASSERT_GE(client, 0);
    EXPECT_LT(cpu, 0.3); // a spinning server burns the whole 0.6 s
    const std::string line = "REQUEST Tracks\n";
    ASSERT_TRUE(WriteAll(client, line.data(), line.size()));
    char reply[8] = {};
    EXPECT_EQ(recv(client, reply, 7, MSG_WAITALL), 7);
    EXPECT_EQ(std::string(reply), "DATA 21");
    close(client);
}

} // namespace
} // namespace tv
