// sfArk archives decoded by the bridge, as the program installs it: the library (the stub or
// the system's) runs in the bridge process, its progress reaches the wait window, and a crash
// there ends only the bridge: "Damaged or unsafe sfArk file: <name>", no partial file, and the next
// archive starts a new bridge.
#include "banks/sfark.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "platform/file_util.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/sf2_builder.h"
#include "tests/support/sfark_writer.h"
#include "tests/support/temp_files.h"
#include "tests/vst/bridge/bridge_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tv::test {
namespace {

namespace fs = std::filesystem;

// Decodes sfArk archives in a bridge process and compares the result byte for byte with the
// soundfont that was packed. Soundfont builds the bank; Stubbed wraps it for the stub library,
// SfArkArchive for the real one. sfArk_Decompress reaches the bridge through the decoder set with
// SetSfArkDecoder, and in the fixtures built on Start the progress comes back through the wait
// hook. Decoder, hooks and temp folder are global, so each TearDown resets what its fixture set
// before the host goes.
Bytes Soundfont(uint32_t sampleBytes) {
    Sf2Builder b;
    b.smplBytes = sampleBytes;
    // The sample's end is counted in 16-bit points, not bytes: 64 bytes make 32 points.
    b.samples = {{"Tone", 0, sampleBytes / 2, 4, 16}};
    b.instruments = {{"Inst", {Sf2Zone{{{gen::sampleID, 0}}}}}};
    b.presets = {{"Tone", 0, 0, {Sf2Zone{{{gen::instrument, 0}}}}}};
    Bytes bytes = b.Build();
    const auto smpl = std::search(bytes.begin(), bytes.end(), "smpl", "smpl" + 4) + 8;
    // The start lies 8 bytes past the chunk name, behind the 4-byte name and the 4-byte size.
    // Varied bytes make lost or shifted data show: offset 4 gives 124 >> 2 = 31, and offset 40
    // gives 310, cut to 54.
    for (auto at = smpl; at != smpl + sampleBytes; ++at)
        *at = static_cast<uint8_t>((at - smpl) * 31 >> 2);
    return bytes;
}

// The payload sits between header and bank and steers the stub: "FAIL" makes it report an error,
// "CRASH" makes it crash, and an empty one lets it hand back the bank.
Bytes Stubbed(const std::string& payload, const Bytes& sf2 = {}) {
    Bytes bytes = SfArkHeader("Bank.sf2");
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    bytes.insert(bytes.end(), sf2.begin(), sf2.end());
    return bytes;
}

// The host with the bridge program at bridgeFolder and the sfArk route through it.
class SfArkBridge : public testing::Test {
protected:
    // The bridge files must already be in bridgeFolder. The work folder is created here because
    // decoding needs it and WorkFolderEmpty would throw if it did not exist.
    void Start(const std::string& bridgeFolder) {
        host().FormCreate();
        host().ProgramFolder = bridgeFolder;
        Common().TempFolder = TempPath("work/");
        fs::create_directories(Common().TempFolder);
        // The hook holds this, so TearDown has to replace Hooks() before the fixture is gone.
        Hooks().Wait.WaitWindowProgress = [this](int p) { progress.push_back(p); };
        SetSfArkDecoder([](const std::string& archive, const std::string& folder,
                           const std::function<void(int)>& report) {
            return fVSTHost().SfArkDecompress(archive, folder, report);
        });
    }
    void TearDown() override {
        SetSfArkDecoder(nullptr);
        // Runs while TempFolder still names the work folder; clearing the name comes after.
        RemoveExtractedFiles();
        Hooks() = CoreHooks{};
        Common().TempFolder.clear();
        host().FormDestroy();
    }
    static TfVSTHost& host() { return fVSTHost(); }
    std::string Archive(const std::string& name, const Bytes& bytes) {
        WriteFile(TempPath(name), bytes);
        return TempPath(name);
    }
    bool WorkFolderEmpty() const { return fs::is_empty(Common().TempFolder); }

    ScriptedUi ui;
    std::vector<int> progress;
};

// This tree's bridge with the stub library and the shim beside it.
class SfArkOwnBridge : public SfArkBridge {
protected:
    void SetUp() override {
        const fs::path folder = TempPath("program");
        fs::create_directories(folder);
        fs::copy_file(TONVALE_OWN_BRIDGE_PATH, folder / bridge::kEditionBridgeExecutable);
        fs::copy_file(TONVALE_SFARK_SHIM, folder / "libtonvale_sfark_shim.so");
        // The stub takes the file name of the real library, so the bridge loads it without knowing
        // the difference.
        if (withStub_) fs::copy_file(TONVALE_SFARK_STUB, folder / "libsfark.so.0");
        Start(folder.string() + "/");
    }
    // Read in SetUp, so a derived fixture has to change it before calling this one.
    bool withStub_ = true;
};

TEST_F(SfArkOwnBridge, DecodedInTheBridgeWithItsProgress) {
    const Bytes sf2 = Soundfont(64);
    std::string decoded;
    ASSERT_TRUE(sfArk_Decompress(Archive("Tone.sfArk", Stubbed("", sf2)), decoded));
    // The result is named after the archive and lies beside it; the "Bank.sf2" in the header plays
    // no part.
    EXPECT_EQ(decoded, TempPath("Tone.sf2"));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(decoded, bytes));
    EXPECT_EQ(bytes, std::string(sf2.begin(), sf2.end()));
    // The whole sequence is compared, so a lost, extra or reordered report fails. This must come
    // before the second archive, whose reports would be added to the same list.
    EXPECT_EQ(progress, (std::vector<int>{0, 0, 25, 50, 75, 100}));
    EXPECT_TRUE(WorkFolderEmpty());

    std::string failed = "x";
    EXPECT_FALSE(sfArk_Decompress(Archive("Fail.sfArk", Stubbed("FAIL")), failed));
    EXPECT_EQ(ui.status.back(), "sfArk failed with error code: -7");
    // An error code from the library leaves the bridge running, unlike the crash in the next test.
    EXPECT_TRUE(host().BridgeWindowExists());
}

TEST_F(SfArkOwnBridge, ACrashInTheLibraryEndsOnlyTheBridge) {
    const std::string archive = Archive("Crash.sfArk", Stubbed("CRASH", Soundfont(4000)));
    // Filled beforehand to show that a failed call empties it.
    std::string decoded = "x";
    EXPECT_FALSE(sfArk_Decompress(archive, decoded));
    EXPECT_EQ(decoded, "");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Damaged or unsafe sfArk file: " + archive});
    EXPECT_FALSE(FileExists(TempPath("Crash.sf2")));
    EXPECT_TRUE(WorkFolderEmpty()); // the half-written file went with the decoding folder
    EXPECT_FALSE(host().BridgeWindowExists());

    // The next archive starts a new bridge.
    ASSERT_TRUE(sfArk_Decompress(Archive("After.sfArk", Stubbed("", Soundfont(64))), decoded));
    EXPECT_EQ(decoded, TempPath("After.sf2"));
}

// The system's library, in a bridge of this tree's bitness.
class SfArkOwnBridgeRealLibrary : public SfArkOwnBridge {
protected:
    void SetUp() override {
        // The shim is named by its build path only for this trial load. The plain names go back
        // before the skip below can leave the function.
        SetSfArkLibNames(TONVALE_SFARK_SHIM, "libsfark.so.0");
        const bool installed = LoadSfArkLib();
        SetSfArkLibNames("libtonvale_sfark_shim.so", "libsfark.so.0");
        if (!installed) GTEST_SKIP() << "libsfark.so.0 is not installed (scripts/setup)";
        // Has to come before the base SetUp, which would otherwise copy the stub and hide the
        // system's library.
        withStub_ = false;
        SfArkOwnBridge::SetUp();
    }
};

TEST_F(SfArkOwnBridgeRealLibrary, RealArchivesRoundTripAndADamagedBlockIsNoCrashHere) {
    const Bytes sf2 = Soundfont(200000);
    std::string decoded;
    ASSERT_TRUE(sfArk_Decompress(Archive("Real.sfArk", SfArkArchive(sf2, "Real.sf2")), decoded));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(decoded, bytes));
    EXPECT_EQ(bytes, std::string(sf2.begin(), sf2.end()));
    EXPECT_EQ(progress.back(), 100);

    // A block whose zlib data are damaged crashes the library: in the bridge, not here.
    Bytes damaged = SfArkArchive(sf2, "Damaged.sf2");
    // The middle of the archive lies in the packed data, far behind the header. XOR with 0x55
    // flips four bits, so the byte is sure to change.
    damaged[damaged.size() / 2] ^= 0x55;
    const std::string archive = Archive("Damaged.sfArk", damaged);
    EXPECT_FALSE(sfArk_Decompress(archive, decoded));
    EXPECT_EQ(ui.Texts().back(), "Damaged or unsafe sfArk file: " + archive);
    EXPECT_FALSE(FileExists(TempPath("Damaged.sf2")));
    EXPECT_TRUE(WorkFolderEmpty());
}

// The edition's own route: the bridge of the other bitness with that bitness's library.
class SfArkOtherBridge : public BridgedTest {
protected:
    void SetUp() override {
        BridgedTest::SetUp();
        if (IsSkipped()) return;
        // bridge_ is set by the base SetUp. The shim is looked for beside that bridge because a
        // process can load only libraries of its own bitness.
        const std::string shim = fs::path(bridge_).parent_path() / "libtonvale_sfark_shim.so";
        if (!fs::exists(shim)) GTEST_SKIP() << "the other tree's sfArk shim is not built";
        Common().TempFolder = TempPath("work/");
        fs::create_directories(Common().TempFolder);
        SetSfArkDecoder([](const std::string& archive, const std::string& folder,
                           const std::function<void(int)>& report) {
            return fVSTHost().SfArkDecompress(archive, folder, report);
        });
    }
    // gtest calls TearDown even after a skip in SetUp, so these steps must also work when no
    // decoder or work folder was set.
    void TearDown() override {
        SetSfArkDecoder(nullptr);
        RemoveExtractedFiles();
        Common().TempFolder.clear();
        BridgedTest::TearDown();
    }
};

TEST_F(SfArkOtherBridge, RealArchiveThroughTheEditionsBridge) {
    ScriptedUi ui;
    const Bytes sf2 = Soundfont(100000);
    WriteFile(TempPath("Other.sfArk"), SfArkArchive(sf2, "Other.sf2"));
    std::string decoded;
    const bool ok = sfArk_Decompress(TempPath("Other.sfArk"), decoded);
    // Only the bridge can tell whether its library is there, so the test finds out by trying: a
    // message with "not found" skips, and any other failure reaches the assertion.
    if (!ok && !ui.shown.empty() && ui.shown.back().text.find("not found") != std::string::npos)
        GTEST_SKIP() << "the other bitness's libsfark.so.0 is not installed (scripts/setup)";
    // back() on an empty list is undefined, hence the check before the last status is shown.
    ASSERT_TRUE(ok) << (ui.status.empty() ? "" : ui.status.back());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(decoded, bytes));
    EXPECT_EQ(bytes, std::string(sf2.begin(), sf2.end()));
}

} // namespace
} // namespace tv::test
