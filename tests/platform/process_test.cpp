/*
 * Runs small system programs as children and checks how their start, end and result are reported.
 * A child is started first, then waited for, and its exit code or end signal is read after the
 * wait has succeeded. Long sleepers are killed so that no test has to sit out their 30 seconds.
 */
#include "platform/process.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tv {
namespace {

TEST(ChildProcess, ExitCodesAndSignalsAreReported) {
    ChildProcess ok;
    ASSERT_TRUE(ok.Start("/bin/true", {}));
    ASSERT_TRUE(ok.WaitFor(std::chrono::seconds(10)));
    EXPECT_EQ(ok.ExitCode(), 0);

    ChildProcess failing;
    ASSERT_TRUE(failing.Start("/bin/sh", {"-c", "exit 3"}));
    ASSERT_TRUE(failing.WaitFor(std::chrono::seconds(10)));
    EXPECT_EQ(failing.ExitCode(), 3);

    ChildProcess sleeper;
    ASSERT_TRUE(sleeper.Start("/bin/sleep", {"30"}));
    EXPECT_TRUE(sleeper.Running());
    EXPECT_FALSE(sleeper.Start("/bin/true", {})); // one child at a time
    sleeper.Signal(SIGKILL);
    ASSERT_TRUE(sleeper.WaitFor(std::chrono::seconds(10)));
    EXPECT_EQ(sleeper.EndSignal(), SIGKILL);
    // A child ended by a signal has no exit code at all, which differs from an exit code of 0.
    EXPECT_FALSE(sleeper.ExitCode());
}

// The wait ends with the child, or at its timeout while the child runs on.
TEST(ChildProcess, WaitForEndsAtTheEndOrTheTimeout) {
    ChildProcess sleeper;
    ASSERT_TRUE(sleeper.Start("/bin/sleep", {"30"}));
    EXPECT_FALSE(sleeper.WaitFor(std::chrono::milliseconds(50)));
    EXPECT_TRUE(sleeper.Running());
    sleeper.Signal(SIGKILL);
    EXPECT_TRUE(sleeper.WaitFor(std::chrono::seconds(10)));

    ChildProcess brief;
    ASSERT_TRUE(brief.Start("/bin/sh", {"-c", "sleep 0.2; exit 4"}));
    ASSERT_TRUE(brief.WaitFor(std::chrono::seconds(10)));
    EXPECT_EQ(brief.ExitCode(), 4);
    EXPECT_TRUE(brief.WaitFor(std::chrono::milliseconds(0))); // ended stays ended
}

TEST(ChildProcess, ArgumentsAreNotInterpretedAndWorkdirIsUsed) {
    auto folder = std::filesystem::temp_directory_path() / "work";
    std::filesystem::create_directories(folder);
    // The file name doubles as shell text: a shell would split it at the semicolon and exit with
    // 5. It is also passed as a relative name, so test finds it and exits with 0 only when the
    // child runs in this folder.
    std::ofstream(folder / "marker; exit 5") << "x";
    ChildProcess test;
    ASSERT_TRUE(test.Start("/usr/bin/test", {"-e", "marker; exit 5"}, folder.string()));
    ASSERT_TRUE(test.WaitFor(std::chrono::seconds(10)));
    EXPECT_EQ(test.ExitCode(), 0);
}

TEST(ChildProcess, FilesThatCannotRunAreRefused) {
    auto plain = std::filesystem::temp_directory_path() / "plain";
    // The script line is valid, but a file created this way has no execute permission.
    std::ofstream(plain) << "#!/bin/sh\n";
    ChildProcess child;
    EXPECT_FALSE(child.Start(plain.string(), {}));
    EXPECT_FALSE(child.Start("/nonexistent/program", {}));
    EXPECT_FALSE(child.Started());
}

} // namespace
} // namespace tv
