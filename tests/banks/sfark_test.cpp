#include "banks/sfark.h"
#include "banks/sfark_decoder/sfark_header.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "core/core_options.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "tests/banks/bank_read.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/sf2_builder.h"
#include "tests/support/sfark_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

// The sanitizer's leak checker, when the build has one.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace tv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

test::Bytes Sf2Fixture() {
    test::Sf2Builder b;
    b.samples = {{"Sine", 0, 20, 4, 16}};
    b.instruments = {{"Inst", {test::Sf2Zone{{{gen::sampleID, 0}}}}}};
    b.presets = {{"Strings", 0, 0, {test::Sf2Zone{{{gen::instrument, 0}}}}}};
    return b.Build();
}

// An archive for the stub library: a real header, then what the stub copies (or its tag).
test::Bytes Stubbed(const test::Bytes& payload, const std::string& stored = "Bank.sf2",
                    uint32_t flags = 0) {
    test::Bytes bytes = test::SfArkHeader(stored, flags);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

test::Bytes Tag(const std::string& tag) {
    return test::Bytes(tag.begin(), tag.end());
}

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the reader against the stub library and records the wait window.
class SfArk : public ::testing::Test {
protected:
    void SetUp() override {
        SetSfArkLibNames(TONVALE_SFARK_SHIM, TONVALE_SFARK_STUB);
        SetSfArkDecodeProgram(TONVALE_SFARK_DECODE);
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
        KeepSfArkChildReady(false);
        UnloadSfArkLib();
        SetSfArkLibNames("libtonvale_sfark_shim.so", "libsfark.so.0");
        SetSfArkDecodeProgram("");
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
    const std::string archive = Archive("Strings.sfArk", Stubbed(Sf2Fixture()));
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
    // Nothing but the archive and its extraction is left, and no decoding folder.
    EXPECT_EQ(Names(test::TempPath("")),
              (std::vector<std::string>{"Strings.sf2", "Strings.sfArk", "tmp"}));
    EXPECT_TRUE(Names(Common().TempFolder).empty());

    std::string again;
    ASSERT_TRUE(sfArk_Decompress(archive, again));
    EXPECT_EQ(again, sf2);
    EXPECT_EQ(windows.size(), 1u); // no second extraction
    EXPECT_EQ(SfArkExtractedFiles().size(), 1u);
}

TEST_F(SfArk, OpenerReaderReadsTheExtractedSoundFont) {
    TSf2Riff bank;
    TSf2RawData raw;
    ASSERT_EQ(ReadSfArkBank(bank, Archive("Pads.sfArk", Stubbed(Sf2Fixture())), raw), 0);
    EXPECT_EQ(bank.FileName, test::TempPath("Pads.sf2"));
    BuildPresets(bank, raw);
    EXPECT_EQ(bank.AllPresets.at(0)->PresetName, "Strings");

    TSf2Riff failed;
    EXPECT_LT(ReadSfArkBank(failed, Archive("f.sfArk", Stubbed(Tag("FAIL"))), raw), 0);
}

TEST_F(SfArk, RemoveExtractedFilesFollowsTheRetainOption) {
    for (bool retain : {false, true}) {
        const std::string archive = Archive(retain ? "a.sfark" : "b.sfark", Stubbed(Sf2Fixture()));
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
    test::WriteFile(inProgram, Stubbed(Sf2Fixture()));
    std::string sf2;
    EXPECT_TRUE(sfArk_Decompress(inProgram, sf2));
    fs::remove(inProgram);
    EXPECT_EQ(sf2, Common().TempFolder + "tv_sfark_" + std::to_string(::getpid()) + ".sf2");
    EXPECT_TRUE(FileExists(sf2));
    EXPECT_FALSE(FileExists(ExecutableFolder() + ExtractFileName(sf2)));

    // Nothing can be created in /proc, even by root.
    EXPECT_EQ(SfArkTargetName("/proc/version.sfArk"), Common().TempFolder + "version.sf2");
}

TEST_F(SfArk, FailuresLeaveNoFile) {
    const std::string failing = Archive("bad.sfArk", Stubbed(Tag("FAIL")));
    std::string sf2 = "x";
    EXPECT_FALSE(sfArk_Decompress(failing, sf2));
    EXPECT_EQ(sf2, "");
    EXPECT_EQ(ui.status, std::vector<std::string>{"sfArk failed with error code: -7"});
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(FileExists(test::TempPath("bad.sf2")));
    EXPECT_TRUE(SfArkExtractedFiles().empty());

    // A license the user declines ends the extraction; agreeing lets it run.
    const std::string licensed = Archive("lic.sfArk", Stubbed(Tag("LICENSE")));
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
    EXPECT_FALSE(sfArk_Decompress(Archive("c.sfArk", Stubbed(Sf2Fixture())), sf2));
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{
                  "libtonvale_no_sfark.so.0 not found. Cannot decompress sfArk files."});
    EXPECT_TRUE(windows.empty());
}

// Archives are refused on their header, before any library is loaded or file written: a
// stored name that would put the notes or licence file elsewhere, or a damaged header.
TEST_F(SfArk, UnsafeOrDamagedHeadersAreRefusedBeforeDecoding) {
    test::Bytes badSum = Stubbed(Sf2Fixture());
    badSum[16] ^= 1;
    test::Bytes oldVersion = test::SfArkHeader("Old.sf2");
    oldVersion[31] = 2;
    const std::pair<std::string, test::Bytes> cases[] = {
        {"parent.sfArk", Stubbed(Sf2Fixture(), "../../x.sf2", 1)},
        {"slash.sfArk", Stubbed(Sf2Fixture(), "a/b.sf2", 1)},
        {"backslash.sfArk", Stubbed(Sf2Fixture(), "a\\b.sf2", 2)},
        {"drive.sfArk", Stubbed(Sf2Fixture(), "C:x.sf2", 1)},
        {"control.sfArk", Stubbed(Sf2Fixture(), "x\ny.sf2", 1)},
        {"dots.sfArk", Stubbed(Sf2Fixture(), "..", 1)},
        {"sum.sfArk", badSum},
        {"v1.sfArk", oldVersion},
        {"empty.sfArk", {}},
    };
    for (const auto& [name, bytes] : cases) {
        const std::string archive = Archive(name, bytes);
        std::string sf2 = "x";
        EXPECT_FALSE(sfArk_Decompress(archive, sf2)) << name;
        EXPECT_EQ(sf2, "") << name;
        ASSERT_FALSE(ui.shown.empty()) << name;
        EXPECT_EQ(ui.shown.back().text, "Damaged or unsafe sfArk file: " + archive) << name;
    }
    EXPECT_EQ(ui.shown.size(), std::size(cases));
    EXPECT_TRUE(windows.empty());
    EXPECT_TRUE(Names(Common().TempFolder).empty());
    EXPECT_FALSE(
        fs::exists(test::TempPath("").substr(0, test::TempPath("").size() - 1) + "/../x.txt"));
}

// The library writes its notes file beside the archive it is given: that is the private
// decoding folder, which goes when the extraction ends.
TEST_F(SfArk, NotesAndPartialFilesStayInTheDecodingFolder) {
    const std::string archive = Archive("Notes.sfArk", Stubbed(Sf2Fixture(), "Notes.sf2", 1));
    std::string sf2;
    ASSERT_TRUE(sfArk_Decompress(archive, sf2));
    EXPECT_EQ(Names(test::TempPath("")),
              (std::vector<std::string>{"Notes.sf2", "Notes.sfArk", "tmp"}));
    EXPECT_TRUE(Names(Common().TempFolder).empty());
}

// The library runs in a child process: a crash or a kill there is a damaged archive here, the
// half-written file goes with the decoding folder, and the next archive decodes.
TEST_F(SfArk, AChildThatCrashesOrIsKilledIsADamagedArchive) {
    for (const std::string tag : {"CRASH", "KILL"}) {
        test::Bytes payload = Tag(tag);
        payload.resize(9000, 'x');
        const std::string archive = Archive(tag + ".sfArk", Stubbed(payload));
        std::string sf2 = "x";
        EXPECT_FALSE(sfArk_Decompress(archive, sf2)) << tag;
        EXPECT_EQ(sf2, "") << tag;
        EXPECT_EQ(ui.Texts().back(), "Damaged or unsafe sfArk file: " + archive) << tag;
        EXPECT_FALSE(FileExists(test::TempPath(tag + ".sf2"))) << tag;
        EXPECT_TRUE(Names(Common().TempFolder).empty()) << tag;
    }
    EXPECT_EQ(closed, 2);
    std::string sf2;
    EXPECT_TRUE(sfArk_Decompress(Archive("After.sfArk", Stubbed(Sf2Fixture())), sf2));
    EXPECT_EQ(progress.back(), 100);
}

// The decoding children of this process that are alive (not ended and waiting to be reaped).
std::vector<pid_t> LiveDecodeChildren() {
    std::vector<pid_t> found;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream list(task.path() / "children");
        for (pid_t pid; list >> pid;) {
            std::error_code ec;
            const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
            if (!ec && exe.filename() == fs::path(TONVALE_SFARK_DECODE).filename())
                found.push_back(pid);
        }
    }
    return found;
}

// The same once at most `count` are left: a child that answered ends on its own, unwaited.
std::vector<pid_t> LiveDecodeChildren(std::size_t count) {
    std::vector<pid_t> found = LiveDecodeChildren();
    for (int i = 0; i < 1000 && found.size() > count; ++i) {
        std::this_thread::sleep_for(10ms);
        found = LiveDecodeChildren();
    }
    return found;
}

// The program keeps a child started ahead: each decode hands its job to the waiting child and
// leaves a new one waiting; crashes and kills there are damaged archives as in a new child; a
// waiting child that has gone is replaced; none is left once the program lets them go.
TEST_F(SfArk, TheProgramsChildStartedAheadDecodesAndIsReplaced) {
    KeepSfArkChildReady(true);
    const std::vector<pid_t> first = LiveDecodeChildren(1);
    ASSERT_EQ(first.size(), 1u);
    struct Case {
        std::string name;
        test::Bytes payload;
        bool decodes;
    };
    test::Bytes crash = Tag("CRASH"), kill = Tag("KILL");
    crash.resize(9000, 'x');
    kill.resize(9000, 'x');
    const Case cases[] = {{"good", Sf2Fixture(), true},
                          {"crash", crash, false},
                          {"kill", kill, false},
                          {"again", Sf2Fixture(), true},
                          {"fail", Tag("FAIL"), false}};
    std::vector<pid_t> waiting = first;
    for (const Case& c : cases) {
        const std::string archive = Archive(c.name + ".sfArk", Stubbed(c.payload));
        std::string sf2;
        EXPECT_EQ(sfArk_Decompress(archive, sf2), c.decodes) << c.name;
        EXPECT_EQ(FileExists(test::TempPath(c.name + ".sf2")), c.decodes) << c.name;
        EXPECT_TRUE(Names(Common().TempFolder).empty()) << c.name;
        // The child that waited did the job (it is gone); a new one waits.
        const std::vector<pid_t> now = LiveDecodeChildren(1);
        ASSERT_EQ(now.size(), 1u) << c.name;
        EXPECT_NE(now, waiting) << c.name;
        waiting = now;
    }
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "Damaged or unsafe sfArk file: " + test::TempPath("crash.sfArk"),
                              "Damaged or unsafe sfArk file: " + test::TempPath("kill.sfArk")}));
    EXPECT_EQ(ui.status.back(), "sfArk failed with error code: -7");

    ::kill(waiting[0], SIGKILL);
    std::string sf2;
    EXPECT_TRUE(sfArk_Decompress(Archive("replaced.sfArk", Stubbed(Sf2Fixture())), sf2));
    EXPECT_EQ(progress.back(), 100);

    KeepSfArkChildReady(false);
    EXPECT_TRUE(LiveDecodeChildren(0).empty());
}

// Decoding folders whose process has gone (nobody holds the owner file's lock, or an old one
// has none) are removed; a live run's folder, a new one and other names stay.
TEST_F(SfArk, DecodingFoldersOfEndedRunsAreRemoved) {
    const std::string temp = Common().TempFolder;
    for (const char* name : {"tvsfark-Ended1", "tvsfark-Live01", "tvsfark-Old001", "tvsfark-New001",
                             "tvsfark-toolong", "keep"})
        fs::create_directories(temp + name);
    test::WriteFile(temp + "tvsfark-Ended1/.owner", {});
    test::WriteFile(temp + "tvsfark-Ended1/decoded.sf2", {});
    const int live = ::open((temp + "tvsfark-Live01/.owner").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    fs::last_write_time(temp + "tvsfark-Old001", fs::file_time_type::clock::now() - 2h);
    fs::last_write_time(temp + "tvsfark-toolong", fs::file_time_type::clock::now() - 2h);
    RemoveStaleSfArkFolders();
    ::close(live);
    EXPECT_EQ(Names(temp), (std::vector<std::string>{"keep", "tvsfark-Live01", "tvsfark-New001",
                                                     "tvsfark-toolong"}));
}

// Damaged real archives through the system's library in the child: each one ends with a
// message, leaves no file and no decoding folder, and this process runs on (the library
// crashes on some and loops on others).
TEST_F(SfArk, HostileArchivesEndInAMessageAndLeaveNothing) {
    SetSfArkLibNames(TONVALE_SFARK_SHIM, "libsfark.so.0");
    SetSfArkDecodeProgram(TONVALE_SFARK_DECODE, 2000); // some loop without a word: a hang
    if (!LoadSfArkLib()) GTEST_SKIP() << "libsfark.so.0 cannot be loaded here";
    test::Sf2Builder b;
    b.smplBytes = 20000;
    b.samples = {{"Noise", 0, 10000, 10, 1000}};
    b.instruments = {{"Inst", {test::Sf2Zone{{{gen::sampleID, 0}}}}}};
    b.presets = {{"Noise", 0, 0, {test::Sf2Zone{{{gen::instrument, 0}}}}}};
    const test::Bytes good = test::SfArkArchive(b.Build(), "H.sf2", 4096);
    const size_t header = kSfArkFixedHeader + 6;
    std::vector<std::pair<std::string, test::Bytes>> cases;
    for (size_t cut = header; cut < good.size(); cut += 4096)
        cases.push_back(
            {"cut" + std::to_string(cut), test::Bytes(good.begin(), good.begin() + long(cut))});
    for (size_t at = header + 100; at < good.size(); at += 4096) {
        test::Bytes flipped = good;
        flipped[at] ^= 0x5a;
        cases.push_back({"flip" + std::to_string(at), flipped});
    }
    for (const size_t field : {0u, 4u, 34u, 38u})
        for (const uint32_t value : {0u, 1u, 0x7fffffffu, 0xffffffffu}) {
            test::Bytes changed = good;
            for (int i = 0; i < 4; ++i) {
                changed[field + i] = static_cast<uint8_t>(value >> (8 * i));
                changed[16 + i] = 0;
            }
            const uint32_t sum = SfArkAdler32(0, {changed.data(), header});
            for (int i = 0; i < 4; ++i)
                changed[16 + i] = static_cast<uint8_t>(sum >> (8 * i));
            cases.push_back(
                {"field" + std::to_string(field) + "=" + std::to_string(value), changed});
        }
    int refused = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& [name, bytes] = cases[i];
        const size_t messages = ui.shown.size() + ui.status.size();
        const std::string archive = Archive("h" + std::to_string(i) + ".sfArk", bytes);
        std::string sf2 = "x";
        // A field the library does not use may still decode; anything else is refused.
        if (!sfArk_Decompress(archive, sf2)) {
            ++refused;
            EXPECT_EQ(sf2, "") << name;
            EXPECT_GT(ui.shown.size() + ui.status.size(), messages) << name;
            EXPECT_FALSE(FileExists(test::TempPath("h" + std::to_string(i) + ".sf2"))) << name;
        }
        EXPECT_TRUE(Names(Common().TempFolder).empty()) << name;
    }
    // Nothing was written but the archives and what they decoded to.
    for (const std::string& name : Names(test::TempPath("")))
        EXPECT_TRUE(name == "tmp" || name.ends_with(".sfArk") || name.ends_with(".sf2")) << name;
    EXPECT_GE(refused, int(cases.size()) / 2);
}

// A real archive, made from a generated SoundFont, through the system's library: the same
// bytes come back.
TEST_F(SfArk, RealArchiveRoundTripIsByteIdentical) {
    SetSfArkLibNames(TONVALE_SFARK_SHIM, "libsfark.so.0");
    if (!LoadSfArkLib()) GTEST_SKIP() << "libsfark.so.0 cannot be loaded here";
    test::Sf2Builder b;
    b.smplBytes = 300000; // several blocks of the archive
    b.samples = {{"Noise", 0, 150000, 10, 1000}};
    b.instruments = {{"Inst", {test::Sf2Zone{{{gen::sampleID, 0}}}}}};
    b.presets = {{"Noise", 0, 0, {test::Sf2Zone{{{gen::instrument, 0}}}}}};
    test::Bytes source = b.Build();
    const auto smpl = std::search(source.begin(), source.end(), "smpl", "smpl" + 4) + 8;
    for (auto at = smpl; at != smpl + 300000; ++at)
        *at = static_cast<uint8_t>((at - smpl) * 7919 >> 3);
    const std::string archive = Archive("Round.sfArk", test::SfArkArchive(source, "Round.sf2"));
    // The library keeps its work buffers after a decode; that is not ours to check.
    if (__lsan_disable) __lsan_disable();
    std::string sf2;
    const bool decoded = sfArk_Decompress(archive, sf2);
    // An archive whose file checksum does not match what it holds fails with the library's
    // code. (A damaged block crashes the library: the bridge's case.)
    test::Bytes damaged = test::SfArkArchive(source, "Damaged.sf2");
    damaged[12] ^= 0x40;
    const size_t headerLength = kSfArkFixedHeader + std::strlen("Damaged.sf2") + 1;
    std::fill_n(damaged.begin() + 16, 4, 0);
    const uint32_t sum = SfArkAdler32(0, {damaged.data(), headerLength});
    for (int i = 0; i < 4; ++i)
        damaged[16 + i] = static_cast<uint8_t>(sum >> (8 * i));
    std::string none;
    const bool damagedDecoded = sfArk_Decompress(Archive("Damaged.sfArk", damaged), none);
    if (__lsan_enable) __lsan_enable();
    ASSERT_TRUE(decoded) << (ui.status.empty() ? "" : ui.status.back());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(sf2, bytes));
    EXPECT_EQ(bytes, std::string(source.begin(), source.end()));
    EXPECT_GT(progress.size(), 10u);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_FALSE(damagedDecoded);
    EXPECT_EQ(ui.status.back().rfind("sfArk failed with error code: -", 0), 0u);
    EXPECT_FALSE(FileExists(test::TempPath("Damaged.sf2")));
    EXPECT_TRUE(Names(Common().TempFolder).empty());
}

} // namespace
} // namespace tv
