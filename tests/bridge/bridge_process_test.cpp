// The bridge program driven by a test host, in both directions: this tree's host starts
// this tree's bridge and the other bitness's bridge.
#include "bridge/host/bridge_host_channel.h"
#include "bridge/protocol/bridge_protocol.h"
#include "platform/property_store.h"
#include "platform/shared_section.h"
#include "tests/support/other_bitness.h"
#include "tests/support/test_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace tv {
namespace {

using namespace bridge;
using std::chrono::milliseconds;

// Address of the section's view inside process pid (0 when it has none).
uint64_t MappedAt(pid_t pid, const std::string& sectionName) {
    // The kernel lists one mapping per line, beginning with "start-end" in hex and ending with the
    // path of the mapped file.
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        auto at = line.find("/dev/shm" + sectionName);
        if (at == std::string::npos) continue;
        // 8 is the length of "/dev/shm". What follows the name must be empty or the kernel's mark
        // for an unlinked file; otherwise a section whose longer name merely begins with this one,
        // such as "/a12" for "/a1", would match.
        auto rest = line.substr(at + 8 + sectionName.size());
        if (!rest.empty() && rest != " (deleted)") continue;
        // The text before the dash is the start address: "7f10a000-7f10b000 rw-s" gives
        // 0x7f10a000. The first matching line wins.
        return std::stoull(line.substr(0, line.find('-')), nullptr, 16);
    }
    return 0;
}

// Reads or writes one byte of another process's memory.
bool PeekPoke(pid_t pid, uint64_t address, uint8_t& byte, bool write) {
    // In this file the offset is the virtual address in the target process, and opening it needs
    // the right to trace that process.
    int fd = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), write ? O_RDWR : O_RDONLY);
    if (fd < 0) return false;
    // The 64-bit calls let a 32-bit test reach an address above 4 GB in a 64-bit bridge.
    ssize_t n = write ? pwrite64(fd, &byte, 1, static_cast<off64_t>(address))
                      : pread64(fd, &byte, 1, static_cast<off64_t>(address));
    close(fd);
    return n == 1;
}

// Runs every test twice, once with the bridge at the path compiled in and once with the one named
// by the environment. SetUp leaves the program in path_ and the desktop property it publishes its
// id under in property_, or skips the test when that program cannot be used here.
class BridgeProcess : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const bool own = std::string(GetParam()) == "own";
        if (!own && !test::OtherBitnessSkipReason().empty())
            GTEST_SKIP() << test::OtherBitnessSkipReason();
        const char* path = own ? TONVALE_OWN_BRIDGE_PATH : std::getenv("TONVALE_OTHER_BRIDGE");
        if (!path || !std::filesystem::exists(path))
            GTEST_SKIP() << "bridge program " << (path ? path : "(TONVALE_OTHER_BRIDGE unset)")
                         << " is not built yet; scripts/test builds both trees first";
        path_ = path;
        // Chosen by the program's file name and not by the parameter, since "own" is the 32-bit
        // bridge in one tree and the 64-bit one in the other.
        property_ = path_.ends_with(kBridge32Executable) ? kBridge32Property : kBridge64Property;
        // Short watchdog, so a lost client is noticed without seconds of waiting.
        setenv(kWatchdogVariable, "200", 1);
    }
    // The environment belongs to the whole process and is inherited by children, so the short
    // interval must not stay behind for later tests.
    void TearDown() override { unsetenv(kWatchdogVariable); }

    std::string path_;
    const char* property_ = nullptr;
};

TEST_P(BridgeProcess, HandshakeSharesTheControlBlockAndWmCloseEndsTheBridge) {
    BridgeHostChannel host;
    std::vector<Frame> notes;
    // Set before the start, because the bridge's announcement arrives while StartBridge is still
    // running.
    host.SetNotifyHandler([&](const Frame& f) { notes.push_back(f); });
    ASSERT_TRUE(host.StartBridge(path_));
    pid_t bridgePid = host.Process().Pid();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].message, MSG_BridgeOk);
    EXPECT_EQ(notes[0].wParam, host.BridgeId());
    // 0 marks a bridge that was given its host's id; one that looks the host up through the
    // desktop property announces 1, as the attach-mode test expects.
    EXPECT_EQ(notes[0].lParam, 0);
    EXPECT_EQ(GetDesktopProperty(property_), host.BridgeId());

    std::string name = SharedSection::Name(kControlBlockBase, host.HostIdText());
    auto block =
        SharedSection::CreateOrOpen(kControlBlockBase, host.HostIdText(), kControlBlockSize);
    ASSERT_TRUE(block);
    EXPECT_FALSE(block->Creator()) << "the bridge creates the control block";
    uint64_t bridgeView = MappedAt(bridgePid, name);
    ASSERT_NE(bridgeView, 0u);
    auto* view = static_cast<uint8_t*>(block->View());
    // The last byte shows that the bridge maps the block in its full size. The test writes here
    // and reads in the bridge, then goes the other way at byte 17.
    view[kControlBlockSize - 1] = 0x5A;
    uint8_t byte = 0;
    ASSERT_TRUE(PeekPoke(bridgePid, bridgeView + kControlBlockSize - 1, byte, false));
    EXPECT_EQ(byte, 0x5A);
    byte = 0xA5;
    ASSERT_TRUE(PeekPoke(bridgePid, bridgeView + 17, byte, true));
    EXPECT_EQ(view[17], 0xA5);

    // An unknown message still gets a reply. That differs from the empty result further down,
    // which means that nobody answered.
    EXPECT_EQ(host.Send(0x999), kReplyUnknown);
    EXPECT_EQ(host.Send(MSG_OpenVST), kReplyUnknown); // not served by this bridge yet

    host.CloseBridge();
    // Asserted first, because an exit code means something only once the process has ended.
    ASSERT_FALSE(host.Process().Running());
    EXPECT_EQ(host.Process().ExitCode(), 0) << "ended by WM_CLOSE, not killed";
    EXPECT_TRUE(SectionsOfHost(host.HostIdText()).empty());
    EXPECT_EQ(GetDesktopProperty(property_), 0u);
    EXPECT_FALSE(host.BridgeAlive());
    EXPECT_FALSE(host.Send(MSG_BridgeOk));
}

TEST_P(BridgeProcess, KillingTheHostEndsTheBridgeAndLeavesNoSections) {
    // Orphaned bridges come to this process, so their end can be awaited.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    auto report = std::filesystem::temp_directory_path() / "host-report";
    test::TestChild hostProcess;
    ASSERT_TRUE(hostProcess.Start(TONVALE_TEST_HOST_PATH, {path_, report.string()}));
    // Polls for up to 10 seconds, 1000 rounds of 10 ms, until the host process has written down
    // its own id and its bridge's pid.
    for (int i = 0; i < 1000 && !std::filesystem::exists(report); ++i)
        std::this_thread::sleep_for(milliseconds(10));
    uint32_t hostId = 0;
    pid_t bridgePid = 0;
    std::ifstream(report) >> hostId >> bridgePid;
    ASSERT_NE(bridgePid, 0) << "the test host did not get its bridge";
    EXPECT_FALSE(SectionsOfHost(std::to_string(hostId)).empty());

    // SIGKILL gives the host no chance to say goodbye or clean up, so the bridge has to notice the
    // loss by itself and remove the sections.
    hostProcess.Signal(SIGKILL);
    ASSERT_TRUE(hostProcess.WaitFor(std::chrono::seconds(10)));
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 1000 && ended != bridgePid; ++i) {
        // Polling without blocking keeps the test from hanging on a bridge that never ends. The
        // pid is returned only once, when the child is reaped, so the loop stops at that moment
        // with status filled.
        ended = waitpid(bridgePid, &status, WNOHANG);
        if (ended != bridgePid) std::this_thread::sleep_for(milliseconds(10));
    }
    ASSERT_EQ(ended, bridgePid) << "the bridge outlived its host";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(SectionsOfHost(std::to_string(hostId)).empty());
    EXPECT_EQ(GetDesktopProperty(property_), 0u);
}

TEST_P(BridgeProcess, TwoHostsInTurnTheLastIsServed) {
    BridgeHostChannel first, second;
    ASSERT_TRUE(first.StartBridge(path_));
    pid_t bridgePid = first.Process().Pid();
    uint32_t bridgeId = first.BridgeId();
    auto firstBlock = SharedSection::Name(kControlBlockBase, first.HostIdText());
    // The second host's id is known before it has attached, so both section names can be formed in
    // advance and looked up in the bridge's mappings.
    auto secondBlock = SharedSection::Name(kControlBlockBase, second.HostIdText());

    ASSERT_TRUE(second.AttachBridge(bridgeId));
    EXPECT_EQ(second.BridgeId(), bridgeId);
    EXPECT_NE(MappedAt(bridgePid, secondBlock), 0u);
    EXPECT_EQ(MappedAt(bridgePid, firstBlock), 0u) << "the former control block is released";
    EXPECT_FALSE(first.Send(0x999)) << "the former host is no longer served";
    EXPECT_FALSE(first.BridgeAlive());
    EXPECT_EQ(second.Send(0x999), kReplyUnknown);

    // The former host can take the bridge back. It also started the process, so it is the one that
    // can check the exit code at the end.
    ASSERT_TRUE(first.AttachBridge(bridgeId));
    EXPECT_NE(MappedAt(bridgePid, firstBlock), 0u);
    EXPECT_FALSE(second.BridgeAlive());
    EXPECT_EQ(first.Send(0x999), kReplyUnknown);

    first.CloseBridge();
    EXPECT_EQ(first.Process().ExitCode(), 0);
    EXPECT_TRUE(SectionsOfHost(first.HostIdText()).empty());
    EXPECT_TRUE(SectionsOfHost(second.HostIdText()).empty());
}

TEST_P(BridgeProcess, AttachModeFindsThePublishedHost) {
    BridgeHostChannel host;
    // Neither 0 nor 1, so a handler that is never called cannot pass for an announcement.
    int64_t announced = -1;
    host.SetNotifyHandler([&](const Frame& f) { announced = f.lParam; });
    // The order matters: the host listens, then publishes its id, and only then starts the bridge,
    // which has nothing but the property to find it by.
    ASSERT_TRUE(host.Listen());
    ASSERT_TRUE(SetDesktopProperty(kHostProperty, host.HostId()));
    ASSERT_TRUE(host.StartBridge(path_, {kAttachArgument}));
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(
        SharedSection::CreateOrOpen(kControlBlockBase, host.HostIdText(), kControlBlockSize));
}

TEST_P(BridgeProcess, WithoutAClientATestBridgeWaitsForOneToAttach) {
    test::TestChild idle;
    ASSERT_TRUE(idle.Start(path_, {"test_idle"}));
    uint32_t bridgeId = 0;
    // The property reads 0 until the bridge has published its id, so the loop ends with the first
    // value that is not zero.
    for (int i = 0; i < 1000 && !(bridgeId = GetDesktopProperty(property_)); ++i)
        std::this_thread::sleep_for(milliseconds(10));
    ASSERT_NE(bridgeId, 0u);
    std::this_thread::sleep_for(milliseconds(300)); // longer than the watchdog interval
    EXPECT_TRUE(idle.Running()) << "no client, no watchdog";

    BridgeHostChannel host;
    // This program exits without any handshake. The start has to report that, and the channel must
    // still be usable for the attach that follows.
    EXPECT_FALSE(host.StartBridge("/bin/true")); // a program of this host that has ended
    ASSERT_TRUE(host.AttachBridge(bridgeId));
    EXPECT_EQ(host.Send(0x999), kReplyUnknown);
    // Closing works for a bridge this channel did not start; its exit code is read through idle,
    // which owns the process.
    host.CloseBridge();
    ASSERT_TRUE(idle.WaitFor(std::chrono::seconds(10)));
    EXPECT_EQ(idle.ExitCode(), 0);
}

TEST_P(BridgeProcess, AKilledBridgeIsGoneAtTheNextCallAndANewOneStarts) {
    BridgeHostChannel host;
    ASSERT_TRUE(host.StartBridge(path_));
    uint32_t killedId = host.BridgeId();
    host.Process().Signal(SIGKILL);
    // Waits for the kill to take effect, so the next call surely meets a dead bridge and not one
    // about to die.
    ASSERT_TRUE(host.Process().WaitFor(std::chrono::seconds(10)));
    EXPECT_FALSE(host.Send(0x999));
    EXPECT_FALSE(host.BridgeAlive());

    ASSERT_TRUE(host.StartBridge(path_));
    EXPECT_NE(host.BridgeId(), killedId);
    auto block =
        SharedSection::CreateOrOpen(kControlBlockBase, host.HostIdText(), kControlBlockSize);
    ASSERT_TRUE(block);
    EXPECT_FALSE(block->Creator()) << "the new bridge made a fresh control block";
    EXPECT_EQ(host.Send(0x999), kReplyUnknown);
}

TEST_P(BridgeProcess, BadPeersAreDroppedAndTheHostIsStillServed) {
    BridgeHostChannel host;
    ASSERT_TRUE(host.StartBridge(path_));
    pid_t bridgePid = host.Process().Pid();

    // A second connection straight to the bridge's endpoint, beside the one its host uses.
    auto intruder = ConnectEndpoint(host.BridgeId());
    ASSERT_TRUE(intruder);
    std::vector<uint8_t> bad;
    // A well-formed frame is encoded first and only its kind byte is spoilt, so nothing but the
    // kind can be the reason for the refusal.
    EncodeFrame({FrameKind::Request, 0x999, 0, 0, {}}, bad);
    bad[0] = 7; // unknown kind
    ASSERT_EQ(write(intruder->Fd(), bad.data(), bad.size()), static_cast<ssize_t>(bad.size()));
    Frame frame;
    // The bridge hangs up within 10 seconds instead of replying.
    EXPECT_EQ(intruder->ReadFrame(10000, frame), UnixConnection::ReadStatus::Gone);

    // A handle/view pair the bridge does not hold releases nothing.
    std::string name = SharedSection::Name(kControlBlockBase, host.HostIdText());
    uint64_t view = MappedAt(bridgePid, name);
    ASSERT_NE(view, 0u);
    // The view is the real one and only the handle is wrong, so a match on the address alone would
    // unmap the live control block.
    EXPECT_EQ(host.Send(MSG_UnmapClose, 12345, static_cast<int64_t>(view)), 0);
    EXPECT_EQ(host.Send(MSG_UnmapClose, 0, 0), 0);
    EXPECT_EQ(MappedAt(bridgePid, name), view);
    // A re-attach for a host that is not there changes nothing.
    EXPECT_EQ(host.Send(MSG_BridgeOk, NewEndpointId()), 0);
    EXPECT_EQ(host.Send(MSG_BridgeOk, 0), 0);
    EXPECT_EQ(MappedAt(bridgePid, name), view);
    // An answer here shows that the bridge still serves its first host after all the refused
    // requests.
    EXPECT_EQ(host.Send(0x999), kReplyUnknown);
}

// One command line for the bridge; failure means a nonzero exit code and exactly one line on
// stderr, otherwise the bridge ends with 0 and stays silent.
struct ArgumentCase {
    const char* argument; // "dead" stands for the id of a host that does not exist
    bool failure;
};

TEST_P(BridgeProcess, ArgumentsWithoutALiveHostEndAtOnceAndLeaveNoProperty) {
    // A well-formed id without a host and an empty argument end quietly. A trailing letter, a
    // sign, a leading space and a number above the 32-bit limit of 4294967295 are errors.
    ArgumentCase cases[] = {
        {"dead", false}, {"", false},   {"12a", true},
        {"-5", true},    {" 12", true}, {"99999999999", true},
    };
    for (const auto& c : cases) {
        std::string argument =
            std::string(c.argument) == "dead" ? std::to_string(NewEndpointId()) : c.argument;
        // The child's stderr goes to a file for the length of the start.
        auto errors = std::filesystem::temp_directory_path() / "stderr";
        int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The child inherits descriptor 2, so it is pointed at the file just for the start. It is
        // restored before the first assertion, which could leave the loop early and would
        // otherwise lose its own message.
        int saved = dup(2);
        dup2(file, 2);
        test::TestChild bridge;
        bool started = bridge.Start(path_, {argument});
        dup2(saved, 2);
        close(saved);
        close(file);
        ASSERT_TRUE(started);
        ASSERT_TRUE(bridge.WaitFor(std::chrono::seconds(10))) << argument;
        EXPECT_EQ(bridge.ExitCode() != 0, c.failure) << "'" << argument << "'";
        EXPECT_EQ(GetDesktopProperty(property_), 0u) << argument;
        std::ifstream in(errors);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.failure ? 1 : 0) << text;
    }
}

// The name function turns the parameter into the suffix of each test's name, so a report shows
// which bridge failed.
INSTANTIATE_TEST_SUITE_P(Bitness, BridgeProcess, testing::Values("own", "other"),
                         [](const auto& info) {
                             return std::string(info.param) == "own" ? "SameBitness"
                                                                     : "OtherBitness";
                         });

} // namespace
} // namespace tv
