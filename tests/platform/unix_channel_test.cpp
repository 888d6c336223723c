/*
 * Exchanges frames between two ends of a local socket and checks the folder that holds the socket
 * files, replies under load, lost peers, damaged frames, refused users and leftover sockets. The
 * connection tests keep both ends in this process: a listener opens a fresh endpoint id, a client
 * connects, and the server end is accepted after that. Where a request waits for its reply, the
 * server end is read on a thread of its own, which is joined before the connections are destroyed.
 */
#include "platform/unix_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

namespace tv {
namespace {

// Waits for the connection a client opened and takes it.
std::unique_ptr<UnixConnection> AcceptOne(UnixListener& listener) {
    pollfd entry{listener.Fd(), POLLIN, 0};
    // A client that does not arrive within ten seconds gives null instead of a hang. Null also
    // comes back when Accept refuses the peer, which the test with another user relies on.
    if (poll(&entry, 1, 10000) != 1) return nullptr;
    return listener.Accept();
}

// A listening endpoint with one client connected to it.
struct Pair {
    // Declared first, so it is destroyed last, after both connections. If Listen fails, both
    // pointers stay null, which is why the tests assert them before use.
    UnixListener listener;
    std::unique_ptr<UnixConnection> client, server;
    Pair() {
        uint32_t id = NewEndpointId();
        if (!listener.Listen(id)) return;
        // Connecting does not wait for Accept: the connection sits in the listener's queue until
        // then, so one thread can do both steps in this order.
        client = ConnectEndpoint(id);
        server = AcceptOne(listener);
    }
};

// Answers every request with message + wParam, after one notification per request.
void Serve(UnixConnection& connection) {
    Frame frame;
    // Leaves the loop on the first result that is not a frame, which is how Shutdown ends the
    // serving thread.
    while (connection.ReadFrame(-1, frame) == UnixConnection::ReadStatus::Frame) {
        if (frame.kind != FrameKind::Request) continue;
        // Sent before the reply, so the client meets it while its request is still waiting. For
        // message 0x465 (1125) and wParam 1003 the reply then carries 2128.
        connection.SendFrame({FrameKind::Notify, 0x483, frame.wParam, 0, {}});
        connection.SendFrame({FrameKind::Reply,
                              frame.message,
                              0,
                              static_cast<int64_t>(frame.message + frame.wParam),
                              {}});
    }
}

TEST(UnixChannel, FolderIsPrivateAndTheOverrideIsUsed) {
    auto over = std::filesystem::temp_directory_path() / "channel";
    setenv(kChannelFolderVariable, over.c_str(), 1);
    EXPECT_EQ(ChannelFolder(), over.string());
    struct stat info {};
    ASSERT_EQ(stat(over.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Opens the folder to everyone, to show that a folder already there is set back to 0700 and
    // not just accepted.
    std::filesystem::permissions(over, std::filesystem::perms::all);
    EXPECT_EQ(ChannelFolder(), over.string());
    ASSERT_EQ(stat(over.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    unsetenv(kChannelFolderVariable);
    // Needs XDG_RUNTIME_DIR to be set in the environment of the test run.
    EXPECT_EQ(ChannelFolder(), std::string(std::getenv("XDG_RUNTIME_DIR")) + "/tonvale");
}

// Without a runtime folder: a name in the shared folder that someone else holds first is
// passed over for the next one, which we make private; all our processes meet there.
TEST(UnixChannel, FallbackFolderPassesOverNamesNotOurs) {
    const auto parent = std::filesystem::temp_directory_path() / "shared";
    std::filesystem::create_directories(parent);
    const std::string stem = parent.string() + "/tonvale-" + std::to_string(geteuid());
    // Lies outside parent, so it outlives the clearing between cases. It must still be empty at
    // the end, which shows that nothing was created through the link.
    const auto squat = std::filesystem::temp_directory_path() / "squatter";
    std::filesystem::create_directories(squat);
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> hold; // false: cannot be set up here
    } cases[] = {
        {"a file", [](const std::string& p) { return std::ofstream(p).good(); }},
        {"a link to a folder",
         [&](const std::string& p) { return symlink(squat.c_str(), p.c_str()) == 0; }},
        {"another user's folder",
         [](const std::string& p) {
             // Only root can give a folder to another user; for anyone else this returns false and
             // the case is skipped.
             return geteuid() == 0 && mkdir(p.c_str(), 0777) == 0 &&
                    chown(p.c_str(), 65534, 65534) == 0;
         }},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(parent);
        std::filesystem::create_directories(parent);
        if (!c.hold(stem)) continue; // another user's folder needs root to make
        const std::string folder = FallbackChannelFolder(parent.string());
        EXPECT_EQ(folder, stem + "-1") << c.what;
        struct stat info {};
        // lstat does not follow links, so a link in the folder's place would fail the directory
        // check below.
        ASSERT_EQ(lstat(folder.c_str(), &info), 0) << c.what;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << c.what;
        EXPECT_EQ(info.st_uid, geteuid()) << c.what;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << c.what;
        // The second call finds the numbered folder already there and owned by us, and must take
        // it rather than go on to the next number.
        EXPECT_EQ(FallbackChannelFolder(parent.string()), folder) << c.what;
    }
    EXPECT_TRUE(std::filesystem::is_empty(squat));
    std::filesystem::remove_all(parent);
    std::filesystem::create_directories(parent);
    EXPECT_EQ(FallbackChannelFolder(parent.string()), stem);
}

TEST(UnixChannel, RequestsGetTheirRepliesAndNotificationsOnTheWay) {
    Pair pair;
    ASSERT_TRUE(pair.client && pair.server);
    auto& client = pair.client;
    auto& server = pair.server;
    EXPECT_EQ(server->PeerPid(), getpid());
    std::thread serving([&] { Serve(*server); });

    // Several threads at once: each reply belongs to its own request.
    std::atomic<int> notes{0}, wrong{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&, t] {
            for (uint64_t i = 0; i < 50; ++i) {
                // Unique over all threads: t = 2 and i = 7 give 2007, so the reply 1125 + 2007 =
                // 3132 fits that request alone.
                uint64_t w = t * 1000 + i;
                auto reply = client->Request(0x465, w, 0, {}, [&](const Frame& f) {
                    if (f.wParam == w) ++notes;
                });
                if (reply != static_cast<int64_t>(0x465 + w)) ++wrong;
            }
        });
    for (auto& sender : senders)
        sender.join();
    EXPECT_EQ(wrong, 0);
    // 4 threads with 50 requests each; every request must have seen its own notification by the
    // time it returned.
    EXPECT_EQ(notes, 200);

    // Ends the read in Serve so that the thread can be joined. The server object has to live until
    // the join, because the thread uses it by reference.
    server->Shutdown();
    serving.join();
    EXPECT_FALSE(client->Request(0x465, 0, 0, {}, nullptr));
    EXPECT_TRUE(client->Gone());
}

TEST(UnixChannel, APeerThatEndsIsGoneForTheWaitingRequest) {
    Pair pair;
    ASSERT_TRUE(pair.client && pair.server);
    auto& client = pair.client;
    auto& server = pair.server;
    std::thread ending([&] {
        Frame frame;
        server->ReadFrame(-1, frame); // take the request, never answer
        server.reset();
    });
    // Must come back empty once the peer is destroyed; with no time limit given here, a missed
    // close would hang the test.
    EXPECT_FALSE(client->Request(0x466, 0, 0, {}, nullptr));
    ending.join();
    EXPECT_FALSE(client->SendFrame({FrameKind::Notify, 1, 0, 0, {}})); // EPIPE, no signal
}

TEST(UnixChannel, DamagedFramesCloseTheConnection) {
    Pair pair;
    ASSERT_TRUE(pair.client && pair.server);
    auto& client = pair.client;
    auto& server = pair.server;
    // The first byte is 9 and the rest are zero. A whole header is sent, so the server's Gone
    // comes from the content and not from missing bytes.
    uint8_t garbage[kFrameHeaderSize] = {9};
    ASSERT_EQ(send(client->Fd(), garbage, sizeof garbage, MSG_NOSIGNAL),
              static_cast<ssize_t>(sizeof garbage));
    Frame frame;
    EXPECT_EQ(server->ReadFrame(1000, frame), UnixConnection::ReadStatus::Gone);
    // The server closed its end on the bad header, so the client sees the loss as well.
    EXPECT_EQ(client->ReadFrame(1000, frame), UnixConnection::ReadStatus::Gone);
}

TEST(UnixChannel, PeersOfAnotherUserAreRefused) {
    uint32_t id = NewEndpointId();
    // The listener expects a user id one above ours, which makes our own connection count as a
    // stranger's.
    UnixListener listener(geteuid() + 1);
    ASSERT_TRUE(listener.Listen(id));
    auto client = ConnectEndpoint(id);
    // Connecting still succeeds, because the user is checked on accepting. The client learns of
    // the refusal from its next read.
    ASSERT_TRUE(client);
    EXPECT_FALSE(AcceptOne(listener));
    Frame frame;
    EXPECT_EQ(client->ReadFrame(1000, frame), UnixConnection::ReadStatus::Gone);
}

TEST(UnixChannel, AStaleSocketIsReplacedAndALiveOneIsNot) {
    uint32_t id = NewEndpointId();
    {
        // A socket file that nobody listens on any more.
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = EndpointPath(id);
        std::strcpy(address.sun_path, path.c_str());
        // bind creates the socket file and close leaves it behind, as a process does that ends
        // without removing it.
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    EXPECT_FALSE(EndpointAlive(id));
    UnixListener first;
    EXPECT_TRUE(first.Listen(id));
    UnixListener second;
    // The first listener still holds the id, so the second must fail without taking the file away;
    // the first has to stay reachable.
    EXPECT_FALSE(second.Listen(id));
    EXPECT_TRUE(EndpointAlive(id));
}

TEST(UnixChannel, EndpointIdsAreDistinct) {
    uint32_t a = NewEndpointId(), b = NewEndpointId();
    EXPECT_NE(a, b);
}

} // namespace
} // namespace tv
