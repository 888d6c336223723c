// Two starts of the real program: the second hands its song to the first and ends at once;
// garbage on the hand-over socket leaves the first running; a terminate signal closes the
// first the ordinary way, which remembers the handed-over song.
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/process.h"
#include "platform/single_instance.h"
#include "tests/app_process/program_run.h"
#include "tests/banks/peer_tools.h"
#include "tests/support/smf_builder.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace tv::test {
namespace {

using namespace std::chrono_literals;

bool StartProgram(TestChild& child, const std::vector<std::string>& args,
                  const std::string& logFile) {
    return StartProgramLogged(child, TONVALE_PROGRAM, args, logFile);
}

TEST(ProgramInstances, SecondStartHandsItsSongToTheRunningProgram) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    ForceDirectories(UserDataFolder());
    {
        DirectIniFile ini(UserDataFolder() + "Tonvale.ini");
        ini.WriteString("Files", "Default SoundFont", TimGm6mbPath());
        ini.WriteBool("Options", "Start with parameter", false);
    }
    const std::string first = WriteSong("First", 0), second = WriteSong("Second", 40);
    setenv("TONVALE_DEBUG", "1", 1);
    const std::string log1 = TempPath("first.log"), log2 = TempPath("second.log");
    TestChild running, secondStart;
    ASSERT_TRUE(StartProgram(running, {first}, log1));
    ASSERT_TRUE(WaitUntil([] { return InstanceRunning(); }, 20s)) << ReadText(log1);
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadText(log1).find("<< Open file DONE!") != std::string::npos; }, 20s));

    ASSERT_TRUE(StartProgram(secondStart, {second}, log2));
    ASSERT_TRUE(secondStart.WaitFor(20000ms)) << ReadText(log2);
    EXPECT_EQ(secondStart.ExitCode(), 0);
    EXPECT_TRUE(WaitUntil(
        [&] { return ReadText(log1).find("WMOpenFromInstance: " + second) != std::string::npos; },
        20s))
        << ReadText(log1);

    // A real peer writing garbage into the socket: the program goes on.
    if (access("/usr/bin/socat", X_OK) == 0) {
        const std::string garbage = TempPath("garbage.bin");
        std::ofstream(garbage) << "\x7f\x01garbage that is no hand-over\n";
        TestChild socat;
        ASSERT_TRUE(socat.Start("/usr/bin/socat",
                                {"-u", "FILE:" + garbage, "UNIX-CONNECT:" + InstanceSocketPath()}));
        EXPECT_TRUE(socat.WaitFor(5000ms));
        std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(running.Running());
        EXPECT_TRUE(InstanceRunning());
    }

    running.Signal(SIGTERM);
    ASSERT_TRUE(running.WaitFor(20000ms));
    EXPECT_EQ(running.ExitCode(), 0);
    unsetenv("TONVALE_DEBUG");
    EXPECT_EQ(DirectIniFile(UserDataFolder() + "Tonvale.ini").ReadString("Files", "Last 2"),
              second);
    EXPECT_FALSE(InstanceRunning());
}

} // namespace
} // namespace tv::test
