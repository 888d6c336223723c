/*
 * Checks that a host channel never takes a failed start or attach for a live bridge. Each test
 * gives a fresh channel a program, a path or an id with no bridge behind it.
 */
#include "bridge/host/bridge_host_channel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tv {
namespace {

TEST(BridgeHostChannel, AProgramThatEndsWithoutAnnouncingIsNoBridge) {
    BridgeHostChannel host;
    // The wait ends with the program instead of running its ten seconds.
    EXPECT_FALSE(host.StartBridge("/bin/true"));
    // Exit code 0 shows that the program did run, so the start failed for lack of an announcement.
    EXPECT_EQ(host.Process().ExitCode(), 0);
    EXPECT_FALSE(host.BridgeAlive());
    EXPECT_EQ(host.BridgeId(), 0u);
    EXPECT_FALSE(host.Send(bridge::MSG_OpenVST));
}

TEST(BridgeHostChannel, MissingOrPlainFilesDoNotStart) {
    auto plain = std::filesystem::temp_directory_path() / "TVXBR32TO64";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // start is tried.
    std::ofstream(plain) << "not a program";
    BridgeHostChannel host;
    EXPECT_FALSE(host.StartBridge(plain.string()));
    EXPECT_FALSE(host.StartBridge("/nonexistent/TVXBR32TO64"));
    EXPECT_FALSE(host.Process().Started());
}

TEST(BridgeHostChannel, AttachingToNoBridgeFails) {
    BridgeHostChannel host;
    EXPECT_FALSE(host.AttachBridge(NewEndpointId()));
    EXPECT_FALSE(host.BridgeAlive());
}

} // namespace
} // namespace tv
