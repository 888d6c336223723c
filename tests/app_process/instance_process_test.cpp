// Two starts of the real program: the second hands its song to the first and ends at once;
// garbage on the hand-over socket leaves the first running; a terminate signal closes the
// first the ordinary way, which remembers the handed-over song.
#include "platform/audio_rtaudio.h"
#include "platform/dde_client.h"
#include "platform/dde_server.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/process.h"
#include "platform/single_instance.h"
#include "tests/app_process/program_run.h"
#include "tests/banks/peer_tools.h"
#include "tests/support/jack_server.h"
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
    // An audio device (JACK's dummy), so the start shows no box of a machine without one.
    JackServer jack;
    if (!WaitUntil([&] { return !jack.Running() || RtAudioDevice::AnyDevice(); }, 10s) ||
        !jack.Running())
        GTEST_SKIP() << "no JACK server: jackd missing or it did not start";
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
    // A loaded test machine can take long to read the bank and the song.
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadText(log1).find("<< Open file DONE!") != std::string::npos; }, 60s))
        << ReadText(log1);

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

TEST(ProgramInstances, ATerminateSignalEndsTheProgramDuringAQuestion) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    // A first start: it asks whether to take the system's GM bank as the default SoundFont.
    const std::string log = TempPath("asking.log");
    TestChild running;
    ASSERT_TRUE(StartProgram(running, {}, log));
    ASSERT_TRUE(WaitUntil([] { return InstanceRunning(); }, 20s)) << ReadText(log);
    std::this_thread::sleep_for(500ms); // the question is up
    EXPECT_TRUE(running.Running());
    running.Signal(SIGTERM);
    EXPECT_TRUE(running.WaitFor(3000ms)) << ReadText(log);
}

// One terminate signal with an unsaved arrangement change (a volume set through the socket):
// the program ends within three seconds, asks nothing and writes no arrangement.
TEST(ProgramInstances, ATerminateSignalEndsTheProgramWithUnsavedChanges) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    JackServer jack;
    if (!WaitUntil([&] { return !jack.Running() || RtAudioDevice::AnyDevice(); }, 10s) ||
        !jack.Running())
        GTEST_SKIP() << "no JACK server: jackd missing or it did not start";
    ForceDirectories(UserDataFolder());
    {
        DirectIniFile ini(UserDataFolder() + "Tonvale.ini");
        ini.WriteString("Files", "Default SoundFont", TimGm6mbPath());
        ini.WriteBool("Options", "Start with parameter", false);
    }
    const std::string song = WriteSong("Changed", 0);
    setenv("TONVALE_DEBUG", "1", 1);
    const std::string log = TempPath("changed.log");
    TestChild running;
    ASSERT_TRUE(StartProgram(running, {song}, log));
    unsetenv("TONVALE_DEBUG");
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadText(log).find("<< Open file DONE!") != std::string::npos; }, 60s))
        << ReadText(log);
    DdeClient client;
    ASSERT_TRUE(client.Connect(DdeSocketPath()));
    const std::optional<DdeAnswer> answer = client.Transact("EXECUTE SetVolume 1:50", 20000);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Status, "FACK");
    client.Close();
    running.Signal(SIGTERM);
    EXPECT_TRUE(running.WaitFor(3000ms)) << ReadText(log);
    EXPECT_TRUE(ListFiles(ExtractFilePath(song), "*.t2arr", true).empty());
}

} // namespace
} // namespace tv::test
