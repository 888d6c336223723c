// Finding and starting the bridge: beside the program, the stored path, the install folder and
// the locate dialog, once per run; a killed bridge is replaced by the next LoadBridge.
#include "bridge/host/bridge_host_channel.h"
#include "bridge/protocol/bridge_protocol.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "tests/support/scripted_ui.h"
#include "vst/vst_host.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace tv::test {
namespace {

namespace fs = std::filesystem;
using bridge::kEditionBridgeExecutable;

// The handshake is the same in both bitnesses, so this tree's bridge program stands in for
// the edition's under the edition's name.
std::string MakeBridgeCopy(const fs::path& folder) {
    fs::create_directories(folder);
    fs::path target = folder / kEditionBridgeExecutable;
    // A copy already there is replaced; without the option copy_file would throw.
    fs::copy_file(TONVALE_OWN_BRIDGE_PATH, target, fs::copy_options::overwrite_existing);
    return target.string();
}

// Opens the ini file anew on each call, so a test sees what LoadBridge has written by then. The
// tests take an empty text as "no path stored".
std::string StoredBridgePath() {
    return DirectIniFile(RegistryFileName()).ReadString(kEditionRegistryKey, kBridgePathValue);
}

// The host's program folder lies under the temp folder. A test steers the search by where it puts
// the bridge copy: in that folder, in another one, or nowhere.
class BridgeLoad : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(SystemTempFolder()) / "load";
        fs::create_directories(root_ / "program");
        host().FormCreate();
        // The tests set this again after each FormCreate, with the slash at its end.
        host().ProgramFolder = (root_ / "program").string() + "/";
    }
    void TearDown() override { host().FormDestroy(); }
    static TfVSTHost& host() { return fVSTHost(); }
    // The number in the question follows the pointer size of this build: 4-byte pointers expect
    // 32, others 64.
    std::string LocateText() const {
        return std::string("A file needed for using ") + (sizeof(void*) == 4 ? "32" : "64") +
               "bit libraries was not found. Please locate now the file " +
               kEditionBridgeExecutable;
    }

    fs::path root_;
};

TEST_F(BridgeLoad, BesideTheProgramStartsWithoutTouchingTheStoredValue) {
    ScriptedUi ui;
    MakeBridgeCopy(root_ / "program");
    ASSERT_TRUE(host().LoadBridge());
    EXPECT_NE(host().BridgeHWND, 0u);
    ASSERT_NE(host().MapData(), nullptr);
    // Not even the file is created, so a bridge found beside the program is not written down.
    EXPECT_FALSE(fs::exists(RegistryFileName()));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(host().LoadBridge()); // already there: nothing new is started
}

// With nothing beside the program the search reaches the install folder. That value names a
// folder, while the value stored afterwards is the full path of the executable.
TEST_F(BridgeLoad, InstallFolderIsFoundAndStored) {
    ScriptedUi ui;
    std::string path = MakeBridgeCopy(root_ / "install");
    ForceDirectories(UserConfigFolder());
    DirectIniFile(RegistryFileName())
        .WriteString(kEditionRegistryKey, kInstallFolderValue, (root_ / "install").string());
    ASSERT_TRUE(host().LoadBridge());
    EXPECT_EQ(StoredBridgePath(), path);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(BridgeLoad, ChosenPathIsStoredAndFoundOnTheNextRun) {
    std::string path = MakeBridgeCopy(root_ / "elsewhere");
    {
        // This record ends with the block, so the second run's checks start from an empty one.
        ScriptedUi ui;
        ui.Choose({path});
        ASSERT_TRUE(host().LoadBridge());
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{LocateText()});
        ASSERT_EQ(ui.openDialogs.size(), 1u);
        // Only the title is compared, which is the part of the entry before the first bar.
        EXPECT_EQ(ui.openDialogs[0].substr(0, ui.openDialogs[0].find('|')),
                  std::string("Find ") + kEditionBridgeExecutable);
        EXPECT_EQ(StoredBridgePath(), path);
    }
    // Re-creating the host stands for a restart. The program folder still has no bridge, so the
    // second load can succeed without a dialog only through the stored path.
    host().FormDestroy();
    host().FormCreate(); // the next run
    host().ProgramFolder = (root_ / "program").string() + "/";
    ScriptedUi ui;
    ASSERT_TRUE(host().LoadBridge());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(ui.openDialogs.empty());
}

// No answer is scripted, so the dialog counts as cancelled. After two loads there is still one
// text and one dialog: the second load fails without asking.
TEST_F(BridgeLoad, CancelOnceThenNoSecondQuestion) {
    ScriptedUi ui;
    EXPECT_FALSE(host().LoadBridge());
    EXPECT_FALSE(host().LoadBridge());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{LocateText()});
    EXPECT_EQ(ui.openDialogs.size(), 1u);
    EXPECT_EQ(StoredBridgePath(), "");
}

TEST_F(BridgeLoad, ChosenFileMissingOrNotExecutableCountsAsCancelled) {
    fs::path plain = root_ / "plain";
    std::ofstream(plain) << "not a program";
    // Readable and writable but without an execute bit, so the file exists and still cannot be
    // started.
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    for (std::string chosen : {plain.string(), (root_ / "missing").string()}) {
        // A new host state for each choice. The question is asked once per run, so without this
        // the second choice would meet no dialog.
        host().FormCreate();
        host().ProgramFolder = (root_ / "program").string() + "/";
        ScriptedUi ui;
        ui.Choose({chosen});
        EXPECT_FALSE(host().LoadBridge()) << chosen;
        EXPECT_EQ(ui.openDialogs.size(), 1u);
        EXPECT_EQ(StoredBridgePath(), "");
        // A refused choice uses up the question as well: this load fails and the dialog count
        // stays at 1.
        EXPECT_FALSE(host().LoadBridge());
        EXPECT_EQ(ui.openDialogs.size(), 1u);
    }
}

TEST_F(BridgeLoad, OffTheWindowThreadNeverAsks) {
    ScriptedUi ui;
    // Starts as true, so the false below has to come from LoadBridge.
    bool loaded = true;
    // Joined at once, so the result is written before it is read.
    std::thread([&] { loaded = host().LoadBridge(); }).join();
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(ui.openDialogs.empty());
    EXPECT_FALSE(host().BridgeAsked); // the window thread may still ask
}

TEST_F(BridgeLoad, KilledBridgeIsSeenGoneAndTheNextLoadStartsANewOne) {
    ScriptedUi ui;
    MakeBridgeCopy(root_ / "program");
    ASSERT_TRUE(host().LoadBridge());
    MsgHandle first = host().BridgeHWND;
    pid_t firstPid = host().Channel()->Process().Pid();
    host().Channel()->Process().Signal(SIGKILL);
    // Waits for the process to end, so the next message meets a dead bridge and not one about to
    // die.
    ASSERT_TRUE(host().Channel()->Process().WaitFor(std::chrono::seconds(5)));
    // No value means that no answer came; the host then also reports the window as gone.
    EXPECT_FALSE(host().SendToBridge(bridge::MSG_TimeAdvance, 0, 0).has_value());
    EXPECT_FALSE(host().BridgeWindowExists());
    ASSERT_TRUE(host().LoadBridge());
    // Both the handle and the process id have to differ, which shows a new process and not a
    // revived record of the old one.
    EXPECT_NE(host().BridgeHWND, first);
    EXPECT_NE(host().Channel()->Process().Pid(), firstPid);
    EXPECT_NE(host().MapData(), nullptr);
}

// A plug-in that never returns from its entry: the open request's deadline passes, the
// bridge is killed by its process id, and nothing waits on it again.
TEST_F(BridgeLoad, ABridgeSilentPastItsDeadlineIsKilledAndNeverWaitedForAgain) {
    ScriptedUi ui;
    MakeBridgeCopy(root_ / "program");
    ASSERT_TRUE(host().LoadBridge());
    // Checked before the open too, so the flag seen afterwards is due to this request.
    EXPECT_FALSE(host().Channel()->BridgeTimedOut());
    EXPECT_EQ(host().OpenVST(std::string(TVT_DIR) + "/tvt_hangopen.so"), nullptr);
    EXPECT_TRUE(host().Channel()->BridgeTimedOut());
    EXPECT_FALSE(host().Channel()->Process().Running());
    EXPECT_FALSE(host().BridgeWindowExists());
    // Both ways of sending report failure: no value from SendToBridge, false from NotifyBridge.
    EXPECT_FALSE(host().SendToBridge(bridge::MSG_TimeAdvance, 0, 0).has_value());
    EXPECT_FALSE(host().NotifyBridge(bridge::MSG_TimeAdvance, 0));
    EXPECT_TRUE(ui.shown.empty());
}

} // namespace
} // namespace tv::test
