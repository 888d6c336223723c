#include "banks/sfark.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "core/core_options.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "tests/banks/bank_read.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/sf2_builder.h"

#include <gtest/gtest.h>

#include <filesystem>

// The sanitizer's leak checker, when the build has one.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace tv {
namespace {

namespace fs = std::filesystem;

test::Bytes Sf2Fixture() {
    test::Sf2Builder b;
    b.samples = {{"Sine", 0, 20, 4, 16}};
    b.instruments = {{"Inst", {test::Sf2Zone{{{gen::sampleID, 0}}}}}};
    b.presets = {{"Strings", 0, 0, {test::Sf2Zone{{{gen::instrument, 0}}}}}};
    return b.Build();
}

// Runs the reader against the stub library and records the wait window.
class SfArk : public ::testing::Test {
protected:
    void SetUp() override {
        SetSfArkLibNames(TONVALE_SFARK_SHIM, TONVALE_SFARK_STUB);
        Common().TempFolder = test::TempPath("tmp/");
        fs::create_directories(Common().TempFolder);
        Options().RetainExtractedFiles = false;
        Hooks().Wait.ShowWaitWindow = [this](const std::string& caption, const std::string& label) {
            windows.push_back(caption + "|" + label);
        };
        Hooks().Wait.WaitWindowProgress = [this](int p) { progress.push_back(p); };
        Hooks().Wait.CloseWaitWindow = [this] { ++closed; };
    }
    void TearDown() override {
        UnloadSfArkLib();
        SetSfArkLibNames("libtonvale_sfark_shim.so", "libsfark.so.0");
        Hooks() = CoreHooks{};
        Common().TempFolder.clear();
        Options().RetainExtractedFiles = false;
    }
    std::string Archive(const std::string& name, const test::Bytes& bytes) {
        const std::string path = test::TempPath(name);
        test::WriteFile(path, bytes);
        return path;
    }

    test::ScriptedUi ui;
    std::vector<std::string> windows;
    std::vector<int> progress;
    int closed = 0;
};

TEST_F(SfArk, ExtractsOnceBesideTheArchiveAndReusesIt) {
    const std::string archive = Archive("Strings.sfArk", Sf2Fixture());
    std::string sf2;
    ASSERT_TRUE(sfArk_Decompress(archive, sf2));
    EXPECT_EQ(sf2, test::TempPath("Strings.sf2"));
    EXPECT_EQ(progress, (std::vector<int>{0, 0, 25, 50, 75, 100}));
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0], "Decompressing file|" + archive + " into folder " + test::TempPath(""));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ui.status, std::vector<std::string>{"sfArk done"});
    EXPECT_EQ(SfArkExtractedFiles(), std::vector<std::string>{sf2});
    TSf2Riff bank;
    TSf2RawData raw;
    ASSERT_TRUE(ReadSf2(bank, sf2, raw));
    BuildPresets(bank, raw);
    EXPECT_EQ(bank.AllPresets.at(0)->PresetName, "Strings");
    // Nothing but the archive and its extraction is left in the folder.
    for (const auto& e : fs::directory_iterator(test::TempPath("")))
        EXPECT_NE(e.path().filename().string().rfind(".tvsfark", 0), 0u) << e.path();

    std::string again;
    ASSERT_TRUE(sfArk_Decompress(archive, again));
    EXPECT_EQ(again, sf2);
    EXPECT_EQ(windows.size(), 1u); // no second extraction
    EXPECT_EQ(SfArkExtractedFiles().size(), 1u);
}

TEST_F(SfArk, OpenerReaderReadsTheExtractedSoundFont) {
    TSf2Riff bank;
    TSf2RawData raw;
    ASSERT_EQ(ReadSfArkBank(bank, Archive("Pads.sfArk", Sf2Fixture()), raw), 0);
    EXPECT_EQ(bank.FileName, test::TempPath("Pads.sf2"));
    BuildPresets(bank, raw);
    EXPECT_EQ(bank.AllPresets.at(0)->PresetName, "Strings");

    TSf2Riff failed;
    EXPECT_LT(ReadSfArkBank(failed, Archive("f.sfArk", test::Bytes{'F', 'A', 'I', 'L'}), raw), 0);
}

TEST_F(SfArk, RemoveExtractedFilesFollowsTheRetainOption) {
    for (bool retain : {false, true}) {
        const std::string archive = Archive(retain ? "a.sfark" : "b.sfark", Sf2Fixture());
        std::string sf2;
        ASSERT_TRUE(sfArk_Decompress(archive, sf2));
        Options().RetainExtractedFiles = retain;
        RemoveExtractedFiles();
        EXPECT_EQ(FileExists(sf2), retain);
        EXPECT_TRUE(SfArkExtractedFiles().empty());
        EXPECT_TRUE(FileExists(archive));
    }
}

TEST_F(SfArk, ProgramFolderAndUnwritableFoldersUseTheTemporaryFolder) {
    const std::string inProgram =
        ExecutableFolder() + "tv_sfark_" + std::to_string(::getpid()) + ".sfArk";
    test::WriteFile(inProgram, Sf2Fixture());
    std::string sf2;
    EXPECT_TRUE(sfArk_Decompress(inProgram, sf2));
    fs::remove(inProgram);
    EXPECT_EQ(sf2, Common().TempFolder + "tv_sfark_" + std::to_string(::getpid()) + ".sf2");
    EXPECT_TRUE(FileExists(sf2));
    EXPECT_FALSE(FileExists(ExecutableFolder() + ExtractFileName(sf2)));

    // Nothing can be created in /proc, even by root.
    std::string fromProc;
    EXPECT_TRUE(sfArk_Decompress("/proc/version", fromProc));
    EXPECT_EQ(fromProc, Common().TempFolder + "version.sf2");
    EXPECT_TRUE(FileExists(fromProc));
}

TEST_F(SfArk, FailuresLeaveNoFile) {
    const std::string failing = Archive("bad.sfArk", test::Bytes{'F', 'A', 'I', 'L'});
    std::string sf2 = "x";
    EXPECT_FALSE(sfArk_Decompress(failing, sf2));
    EXPECT_EQ(sf2, "");
    EXPECT_EQ(ui.status, std::vector<std::string>{"sfArk failed with error code: -7"});
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(FileExists(test::TempPath("bad.sf2")));
    EXPECT_TRUE(SfArkExtractedFiles().empty());

    // A license the user declines ends the extraction; agreeing lets it run.
    const std::string licensed =
        Archive("lic.sfArk", test::Bytes{'L', 'I', 'C', 'E', 'N', 'S', 'E'});
    ui.Answer({mrNo, mrYes});
    EXPECT_FALSE(sfArk_Decompress(licensed, sf2));
    EXPECT_EQ(ui.status.back(), "sfArk failed with error code: -9");
    EXPECT_TRUE(sfArk_Decompress(licensed, sf2));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text, "Do you agree?");
}

TEST_F(SfArk, MissingLibraryIsAnErrorBox) {
    SetSfArkLibNames(TONVALE_SFARK_SHIM, "libtonvale_no_sfark.so.0");
    std::string sf2;
    EXPECT_FALSE(sfArk_Decompress(Archive("c.sfArk", Sf2Fixture()), sf2));
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{
                  "libtonvale_no_sfark.so.0 not found. Cannot decompress sfArk files."});
    EXPECT_TRUE(windows.empty());
}

TEST_F(SfArk, RealLibraryRejectsAFileThatIsNoArchive) {
    SetSfArkLibNames(TONVALE_SFARK_SHIM, "libsfark.so.0");
    if (!LoadSfArkLib()) GTEST_SKIP() << "libsfark.so.0 cannot be loaded here";
    std::string sf2;
    // The library keeps its work buffers after a failed decode; that is not ours to check.
    if (__lsan_disable) __lsan_disable();
    EXPECT_FALSE(sfArk_Decompress(Archive("plain.sfArk", Sf2Fixture()), sf2));
    TSf2Riff bank;
    TSf2RawData raw;
    EXPECT_LT(ReadSfArkBank(bank, Archive("plain2.sfArk", Sf2Fixture()), raw), 0);
    if (__lsan_enable) __lsan_enable();
    EXPECT_EQ(sf2, "");
    ASSERT_EQ(ui.status.size(), 2u);
    for (const std::string& status : ui.status)
        EXPECT_EQ(status.rfind("sfArk failed with error code: -", 0), 0u) << status;
    EXPECT_FALSE(FileExists(test::TempPath("plain.sf2")));
}

} // namespace
} // namespace tv
