// The real program under Xvfb, driven with xdotool: "Reset" on the options' "Files and
// Folders" page, answered OK, starts a new program and ends the old one; the old settings file
// is kept as "Tonvale_ini.bak" and the new one holds defaults. Every process the test starts
// (Xvfb, the program, the program it restarts) is ended by its id, also on failure.
#include "platform/audio_rtaudio.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/single_instance.h"
#include "tests/app_process/program_run.h"
#include "tests/banks/peer_tools.h"
#include "tests/support/jack_server.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace tv::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A process the test did not start itself (the restarted program, adopted as an orphan):
// killed and reaped by its id when the test leaves.
struct AdoptedProcess {
    pid_t pid = -1;
    ~AdoptedProcess() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

// The first display number without a server or a lock of another one.
int FreeDisplay() {
    for (int n = 91; n < 200; ++n)
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return n;
    return -1;
}

// A child of this process (as the orphans' reaper) running the program, other than known.
pid_t AdoptedProgram(pid_t known) {
    const std::string program = fs::canonical(TONVALE_PROGRAM).string();
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        if (pid == known) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) != 2) continue;
        std::error_code error;
        if (parent == getpid() && fs::read_symlink(entry.path() / "exe", error) == program)
            return pid;
    }
    return -1;
}

std::string Xdotool(const std::string& args) {
    const std::string out = Run("timeout 20 /usr/bin/xdotool " + args + " 2>&1");
    std::cerr << "xdotool " << args << ": " << out << "\n";
    return out;
}

// The first shown window of the process whose title matches, waited for; empty when none.
std::string WindowOf(pid_t pid, const std::string& title) {
    const std::string found = Xdotool("search --sync --all --onlyvisible --pid " +
                                      std::to_string(pid) + " --name '" + title + "'");
    return found.substr(0, found.find('\n'));
}

int WindowHeight(const std::string& window) {
    const std::string shell = Xdotool("getwindowgeometry --shell " + window);
    const size_t at = shell.find("HEIGHT=");
    return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + 7);
}

// A click at a point of the window (its own coordinates).
void ClickAt(const std::string& window, int x, int y) {
    // The pointer rests first: a press that comes with the move is lost.
    Xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
    std::this_thread::sleep_for(300ms);
    Xdotool("click 1");
    std::this_thread::sleep_for(500ms);
}

TEST(FilesFoldersRealRestart, ResetStartsANewProgramWithDefaultsAndKeepsTheBackup) {
    if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/xdotool", X_OK) != 0)
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    JackServer jack;
    if (!WaitUntil([&] { return !jack.Running() || RtAudioDevice::AnyDevice(); }, 10s) ||
        !jack.Running())
        GTEST_SKIP() << "no JACK server: jackd missing or it did not start";
    const int display = FreeDisplay();
    ASSERT_GT(display, 0);
    TestChild xvfb;
    ASSERT_TRUE(xvfb.Start("/usr/bin/Xvfb", {":" + std::to_string(display), "-screen", "0",
                                             "1280x1024x24", "-nolisten", "tcp"}));
    ASSERT_TRUE(
        WaitUntil([&] { return fs::exists("/tmp/.X11-unix/X" + std::to_string(display)); }, 10s));
    setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The program the old one starts becomes our child when the old one ends.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);

    ForceDirectories(UserDataFolder());
    const std::string settings = UserDataFolder() + "Tonvale.ini";
    {
        DirectIniFile ini(settings);
        ini.WriteString("Files", "Default SoundFont", TimGm6mbPath());
        ini.WriteBool("Options", "Start with parameter", false);
    }
    setenv("TONVALE_DEBUG", "1", 1);
    const std::string log = TempPath("reset.log");
    TestChild running;
    AdoptedProcess restarted;
    ASSERT_TRUE(StartProgramLogged(running, TONVALE_PROGRAM, {}, log));
    unsetenv("TONVALE_DEBUG");
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadText(log).find("Tonvale started up normally") != std::string::npos; },
        60s))
        << ReadText(log);

    // "Setup and Options", the last item of the Options menu; the dialog's last tab "Files and
    // Folders"; its "Reset" at the bottom left; OK in the question.
    const std::string main = WindowOf(running.Pid(), "^Tonvale2x64");
    ASSERT_FALSE(main.empty()) << ReadText(log);
    ClickAt(main, 107, 8);
    Xdotool("key Up");
    Xdotool("key Return");
    const std::string options = WindowOf(running.Pid(), "^Setup and Options$");
    ASSERT_FALSE(options.empty()) << ReadText(log);
    std::this_thread::sleep_for(1500ms); // a click before the dialog has settled is lost
    ClickAt(options, 430, 44);
    ClickAt(options, 50, WindowHeight(options) - 23);
    const std::string question = WindowOf(running.Pid(), "^Tonvale2$");
    ASSERT_FALSE(question.empty()) << ReadText(log);
    std::this_thread::sleep_for(500ms);
    // A key that reaches the box before it has the focus is lost: answered again while it shows.
    for (int tries = 0; tries < 3 && running.Running(); ++tries) {
        Xdotool("windowfocus --sync " + question);
        Xdotool("key Return");
        if (running.WaitFor(10000ms)) break;
    }
    ASSERT_TRUE(running.WaitFor(20000ms)) << ReadText(log);
    ASSERT_TRUE(
        WaitUntil([&] { return (restarted.pid = AdoptedProgram(running.Pid())) > 0; }, 10s));
    EXPECT_TRUE(FileExists(UserDataFolder() + "Tonvale_ini.bak"));
    EXPECT_EQ(DirectIniFile(UserDataFolder() + "Tonvale_ini.bak")
                  .ReadString("Files", "Default SoundFont"),
              TimGm6mbPath());
    // The new program makes a fresh settings file; nothing of the old one is in it.
    ASSERT_TRUE(WaitUntil([&] { return FileExists(settings); }, 20s));
    EXPECT_EQ(DirectIniFile(settings).ReadString("Files", "Default SoundFont"), "");
    EXPECT_TRUE(WaitUntil([] { return InstanceRunning(); }, 30s));
    unsetenv("DISPLAY");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

} // namespace
} // namespace tv::test
