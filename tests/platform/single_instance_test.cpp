/*
 * Checks how a second start of the program passes its file path to the one already running, over a
 * Unix socket. A server publishes the socket and hands accepted paths to a handler; a client
 * connects, sends a four-byte length and the path, and waits for an answer. Some tests go through
 * the real client, others write raw bytes to the socket or call the decoder directly. All servers
 * share one socket path, so each test must be rid of its server before the next begins. The last
 * test covers counted name atoms.
 */
#include "platform/single_instance.h"
#include "platform/single_instance_atoms.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tv {
namespace {

// Collects the paths a server hands to the program, waiting for them across threads.
struct Received {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::string> paths;

    // The handler keeps a pointer to this object, so it must outlive the server. The tests declare
    // it first, which destroys it last.
    InstanceServer::FileHandler Handler() {
        return [this](const std::string& path) {
            std::lock_guard guard(lock);
            paths.push_back(path);
            arrived.notify_all();
        };
    }
    std::vector<std::string> WaitFor(size_t count) {
        std::unique_lock guard(lock);
        // On a timeout the paths so far are returned, so a missing one fails the comparison
        // instead of hanging the test.
        arrived.wait_for(guard, std::chrono::seconds(2), [&] { return paths.size() >= count; });
        return paths;
    }
};

sockaddr_un InstanceAddress() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = InstanceSocketPath();
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// Connects without sending anything, leaving the caller free to write malformed bytes. The caller
// closes the descriptor.
int RawConnect() {
    const sockaddr_un address = InstanceAddress();
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// Puts the size in front, lowest byte first. It is given apart from the path so that it can lie:
// Framed("abc", 5) yields 05 00 00 00 and then three bytes.
std::string Framed(const std::string& path, uint32_t size) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(size >> (8 * i));
    return bytes + path;
}

TEST(SingleInstance, SecondStartHandsItsFileToTheRunningOne) {
    Received received;
    InstanceServer server(received.Handler());
    ASSERT_TRUE(server.Publish());
    EXPECT_TRUE(InstanceRunning());
    struct stat info {};
    // The socket file must be open to its owner alone.
    ASSERT_EQ(lstat(InstanceSocketPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    EXPECT_EQ(HandOverToInstance("/songs/Zwölf Töne.mid"), HandOverResult::Delivered);
    EXPECT_EQ(received.WaitFor(1), std::vector<std::string>{"/songs/Zwölf Töne.mid"});

    InstanceServer second([](const std::string&) {});
    EXPECT_FALSE(second.Publish());
}

TEST(SingleInstance, WithoutARunningInstanceNothingIsHandedOver) {
    EXPECT_FALSE(InstanceRunning());
    EXPECT_EQ(HandOverToInstance("/a.mid"), HandOverResult::NoInstance);
}

TEST(SingleInstance, StaleSocketOfACrashedRunIsTakenOver) {
    {
        const sockaddr_un address = InstanceAddress();
        // Binding creates the socket file, and closing does not remove it. A plain bind to the
        // same path would then fail, so Publish has to tell a dead name from a live one.
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        close(fd); // the name stays behind, nobody listens
    }
    EXPECT_FALSE(InstanceRunning());
    Received received;
    InstanceServer server(received.Handler());
    ASSERT_TRUE(server.Publish());
    EXPECT_EQ(HandOverToInstance("/b.mid"), HandOverResult::Delivered);
    EXPECT_EQ(received.WaitFor(1).size(), 1u);
    server.Unpublish();
    EXPECT_NE(access(InstanceSocketPath().c_str(), F_OK), 0);
}

TEST(SingleInstance, TwoStartsAtOnceGiveOneInstance) {
    for (int round = 0; round < 20; ++round) {
        // Both servers are destroyed at the end of a round, so the next race starts with nothing
        // published.
        InstanceServer a([](const std::string&) {}), b([](const std::string&) {});
        bool publishedA = false, publishedB = false;
        std::thread other([&] { publishedB = b.Publish(); });
        publishedA = a.Publish();
        // The join comes before publishedB is read, as the other thread writes it.
        other.join();
        ASSERT_NE(publishedA, publishedB) << round;
        EXPECT_TRUE(InstanceRunning());
    }
}

TEST(SingleInstance, EmptyAndOversizePathsAreAnsweredButIgnored) {
    Received received;
    InstanceServer server(received.Handler());
    ASSERT_TRUE(server.Publish());
    // Delivered means that the server answered, not that the handler got a path.
    EXPECT_EQ(HandOverToInstance(""), HandOverResult::Delivered);
    EXPECT_EQ(HandOverToInstance(std::string(kMaxHandOverBytes + 1, 'a')),
              HandOverResult::Delivered);
    EXPECT_EQ(HandOverToInstance(std::string(kMaxHandOverBytes, 'a')), HandOverResult::Delivered);
    // The valid path is sent last and is exactly at the limit. Finding it in first place shows
    // that the empty and the oversize one were not passed on.
    EXPECT_EQ(received.WaitFor(1).size(), 1u);
    EXPECT_EQ(received.paths[0].size(), kMaxHandOverBytes);
}

TEST(SingleInstance, DamagedHandOversAreDroppedAndTheServerGoesOn) {
    Received received;
    InstanceServer server(received.Handler());
    ASSERT_TRUE(server.Publish());
    const std::string damaged[] = {
        Framed("abc", 5),                  // shorter than announced, then closed
        Framed("abcdef", 3),               // bytes beyond the path
        Framed("a\xff\xfe.mid", 6),        // broken UTF-8
        Framed(std::string("a\0b", 3), 3), // zero byte
        "garbage",                         // no frame at all
        "\x01",                            // half a header
    };
    for (const std::string& bytes : damaged) {
        int fd = RawConnect();
        ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
        // Closing the sending side tells the server that no more bytes will come, while the answer
        // can still be read.
        shutdown(fd, SHUT_WR);
        char answer = 0;
        recv(fd, &answer, 1, 0); // ignored answer or a dropped connection
        close(fd);
    }
    // A good path after all the damaged ones shows that the server still serves, and that none of
    // them reached the handler before it.
    EXPECT_EQ(HandOverToInstance("/after.mid"), HandOverResult::Delivered);
    EXPECT_EQ(received.WaitFor(1), std::vector<std::string>{"/after.mid"});
}

TEST(SingleInstance, ClientOfAnotherUserIsRefused) {
    Received received;
    // The server is told to expect a different user id, which makes this process's own connection
    // the foreign one.
    InstanceServer server(received.Handler(), geteuid() + 1);
    ASSERT_TRUE(server.Publish());
    EXPECT_EQ(HandOverToInstance("/c.mid", 300), HandOverResult::Failed);
    server.Unpublish();
    EXPECT_TRUE(received.paths.empty());
}

TEST(SingleInstance, DecodeTellsPathsFromIgnoredAndDamagedBytes) {
    struct Case {
        std::string bytes;
        HandOverVerdict verdict;
    };
    // An announced size above the limit is ignored even though a single byte follows, so the limit
    // is judged before the length is compared. Within the limit, six bytes announced as 7 or as 5
    // are damaged. The byte C3 opens a two-byte UTF-8 character that never ends.
    const Case cases[] = {
        {Framed("/a.mid", 6), HandOverVerdict::Taken},
        {Framed("", 0), HandOverVerdict::Ignored},
        {Framed("x", kMaxHandOverBytes + 1), HandOverVerdict::Ignored},
        {Framed("/a.mid", 7), HandOverVerdict::Damaged},
        {Framed("/a.mid", 5), HandOverVerdict::Damaged},
        {Framed("a\xc3", 2), HandOverVerdict::Damaged},
        {"abc", HandOverVerdict::Damaged},
    };
    for (const Case& c : cases) {
        std::string path;
        EXPECT_EQ(DecodeHandOver(c.bytes, path), c.verdict) << c.bytes;
        if (c.verdict == HandOverVerdict::Taken) {
            EXPECT_EQ(path, "/a.mid");
        }
    }
}

TEST(GlobalAtoms, CountUsesAndCutNames) {
    uint16_t atom = GlobalAddAtom("/x/song.mid");
    ASSERT_GE(atom, 0xC000);
    // Adding the same name again returns the same atom and counts a second use, so the name
    // survives the first delete and is gone after the second.
    EXPECT_EQ(GlobalAddAtom("/x/song.mid"), atom);
    EXPECT_EQ(GlobalGetAtomName(atom, 1000), "/x/song.mid");
    EXPECT_EQ(GlobalGetAtomName(atom, 2), "/x");
    GlobalDeleteAtom(atom);
    EXPECT_EQ(GlobalGetAtomName(atom, 1000), "/x/song.mid");
    GlobalDeleteAtom(atom);
    EXPECT_EQ(GlobalGetAtomName(atom, 1000), "");
    EXPECT_EQ(GlobalAddAtom(""), 0);
    // One byte over 64 KiB is refused with 0, like the empty name.
    EXPECT_EQ(GlobalAddAtom(std::string(64 * 1024 + 1, 'a')), 0);
}

} // namespace
} // namespace tv
