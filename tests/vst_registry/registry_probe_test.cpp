// Scans that probe each library of the program's own bitness in the bridge program first: the
// test plug-ins that crash, exit or hang while they open are named with what they did and
// remembered as bad, later scans skip them until their file changes, and the good ones are
// listed from the probe's answer; a folder scan reports its progress while the probes run off
// the window thread and a cancel keeps what was had; Debian's LSP oscilloscopes where they are
// installed.
#include "tests/vst_registry/registry_fixture.h"

#include "platform/ini_file.h"
#include "vst/registry/bad_libraries.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace tv::test {
namespace {

using namespace std::chrono_literals;

bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class RegistryProbe : public RegistryTest {
protected:
    std::vector<std::string> panel;

    void SetUp() override {
        RegistryTest::SetUp();
        fVSTHost().ProgramFolder = fs::path(TONVALE_OWN_BRIDGE_PATH).parent_path().string();
        // Long enough for several sanitized probes at once on a busy machine.
        registry_.ProbeDeadline = 5s;
        registry_.hooks.PanelText = [this](const std::string& text) { panel.push_back(text); };
    }
    bool Probed(const std::string& path) const { return Has(panel, "Testing " + path); }
    bool Listed(const std::string& path) const {
        const auto is = [&](const auto& r) { return r->FilePath == path; };
        return std::any_of(registry_.VstEffects.begin(), registry_.VstEffects.end(), is) ||
               std::any_of(registry_.VstInsts.begin(), registry_.VstInsts.end(), is);
    }
};

TEST_F(RegistryProbe, EachKindIsListedOrNamedAsBadWithWhatItDid) {
    struct Case {
        const char* variant;
        const char* reason; // "" when the library is listed, nullptr when it is no plug-in
        bool instrument = false;
    } cases[] = {
        {"gain", ""},
        {"synth", "", true},
        {"manyparams", ""},
        {"hang", ""}, // it hangs only in its audio call
        {"nullentry", nullptr},
        {"badmagic", nullptr},
        {"nodispatcher", nullptr},
        {"crashentry", "crashed (Segmentation fault)"},
        {"crashopen", "crashed (Segmentation fault)"},
        {"exitentry", "ended the probe with exit code 3"},
        {"hangopen", "did not answer within 5 s"},
    };
    for (const Case& c : cases)
        Install(c.variant, std::string(c.variant) + ".so");
    const std::string longNames = Install("longnames", "longnames.so");
    const auto started = std::chrono::steady_clock::now();
    registry_.PopulateNew(tree_, false, nullptr, kScanBoth);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);

    std::vector<std::string> failed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        const std::string path = tree_ + "/" + c.variant + ".so";
        EXPECT_TRUE(Probed(path));
        const TVstRecordList& list = c.instrument ? registry_.VstInsts : registry_.VstEffects;
        const bool listed = std::any_of(list.begin(), list.end(),
                                        [&](const auto& r) { return r->FilePath == path; });
        if (!c.reason || *c.reason == 0) {
            EXPECT_EQ(listed, c.reason != nullptr);
            EXPECT_EQ(registry_.BadLibraries.All().count(path), 0u);
            continue;
        }
        EXPECT_FALSE(listed);
        ASSERT_EQ(registry_.BadLibraries.All().count(path), 1u);
        EXPECT_EQ(registry_.BadLibraries.All().at(path).Reason, c.reason);
        failed.push_back(path + ": " + c.reason);
    }
    // Names that overrun the host's buffer: the probe dies of them, the program does not.
    ASSERT_EQ(registry_.BadLibraries.All().count(longNames), 1u);
    failed.push_back(longNames + ": " + registry_.BadLibraries.All().at(longNames).Reason);
    const std::string header = "These libraries failed when they were tested and were not added:";
    const std::vector<std::string> texts = ui_.Texts();
    const auto box = std::find_if(texts.begin(), texts.end(),
                                  [&](const std::string& t) { return t.rfind(header, 0) == 0; });
    ASSERT_NE(box, texts.end());
    for (const std::string& line : failed)
        EXPECT_NE(box->find("\r\n" + line), std::string::npos) << line;
    const TVstRecord& gain = *registry_.VstEffects[size_t(
        std::find_if(registry_.VstEffects.begin(), registry_.VstEffects.end(),
                     [](const auto& r) { return r->Name == "gain"; }) -
        registry_.VstEffects.begin())];
    EXPECT_EQ(gain.UID, "ABCD");
    EXPECT_EQ(gain.EffName, "TVT Test");
    EXPECT_EQ(gain.Vendor, "Tonvale Tests");
    EXPECT_EQ(gain.Version, "2400");
}

TEST_F(RegistryProbe, BadLibrariesAreSkippedUntilTheirFileChanges) {
    const std::string crash = Install("crashentry", "crash.so");
    registry_.PopulateNew(tree_, false, nullptr, kScanBoth);
    ASSERT_TRUE(Probed(crash));
    EXPECT_TRUE(MemIniFile(ini_).ValueExists(kBadLibrariesSection, crash));

    // The next start reads the mark; its scan leaves the library alone.
    TPluginRegistry next(ini_);
    next.Populate();
    ASSERT_EQ(next.BadLibraries.All().count(crash), 1u);
    panel.clear();
    next.hooks.PanelText = registry_.hooks.PanelText;
    next.PopulateNew(tree_, false, nullptr, kScanBoth);
    EXPECT_FALSE(Probed(crash));

    // A new file of that name (here a good plug-in) is tested again and listed.
    Install("gain", "crash.so");
    fs::last_write_time(crash, fs::file_time_type::clock::now() + 1h);
    next.PopulateNew(tree_, false, nullptr, kScanBoth);
    EXPECT_TRUE(Probed(crash));
    EXPECT_EQ(next.NumVSTeffs(), 1);
    EXPECT_EQ(next.BadLibraries.All().count(crash), 0u);
    EXPECT_FALSE(MemIniFile(ini_).ValueExists(kBadLibrariesSection, crash));
}

TEST_F(RegistryProbe, FolderScanReportsProgressWhileProbingAndCancelKeepsWhatWasHad) {
    const std::string hang = Install("hangopen", "hang.so");
    const std::vector<std::string> good = {Install("gain", "gain.so"), Install("synth", "synth.so"),
                                           Install("manyparams", "many.so")};
    registry_.ProbeDeadline = 10s;
    std::vector<std::string> before; // libraries the scan was at before the hanging one
    std::vector<int> done;
    int whileHanging = 0;
    bool ended = false;
    registry_.hooks.ScanProgress = [&](int d, int total, const std::string& library) {
        EXPECT_EQ(total, 4);
        done.push_back(d);
        if (library != hang) {
            if (whileHanging == 0) before.push_back(library);
            return true;
        }
        // The window thread is free while the library hangs in its child: cancel after a while.
        return ++whileHanging < 10;
    };
    registry_.hooks.ScanEnded = [&] { ended = true; };
    const auto started = std::chrono::steady_clock::now();
    registry_.PopulateNew(tree_, false, nullptr, kScanBoth);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "the cancel ended the probe";
    EXPECT_TRUE(ended);
    EXPECT_EQ(whileHanging, 10);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    // The cancelled library is neither listed nor marked; what was had before it is listed.
    EXPECT_EQ(registry_.BadLibraries.All().count(hang), 0u);
    EXPECT_FALSE(Listed(hang));
    for (const std::string& path : before)
        EXPECT_TRUE(Listed(path)) << path;
    EXPECT_FALSE(MemIniFile(ini_).ValueExists(kBadLibrariesSection, hang));

    // The next scan takes up the rest: the hanging library is tested to its deadline then.
    registry_.ProbeDeadline = 5s;
    registry_.hooks.ScanProgress = {};
    registry_.PopulateNew(tree_, false, nullptr, kScanBoth);
    for (const std::string& path : good)
        EXPECT_TRUE(Listed(path)) << path;
    EXPECT_EQ(registry_.BadLibraries.All().count(hang), 1u);
}

// A library a song names or the user picks in a dialog is probed before the program loads it:
// one that crashes or exits is refused with a box naming what it did and remembered, so that
// it is never loaded, here or in a later run; good ones load as before.
TEST_F(RegistryProbe, LibrariesFromSongsAndDialogsAreProbedBeforeTheyLoad) {
    struct Case {
        const char* variant;
        const char* reason; // "" when the library loads
    } cases[] = {
        {"synth", ""},
        {"gain", ""},
        {"crashentry", "crashed (Segmentation fault)"},
        {"crashopen", "crashed (Segmentation fault)"},
        {"exitentry", "ended the probe with exit code 3"},
        {"longnames", nullptr}, // dies of its names in the probe, whatever the signal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        const std::string path = Install(c.variant, std::string("song/") + c.variant + ".so");
        ui_.shown.clear();
        // The song asks for it as a track's instrument and the user agrees to load it.
        ui_.Answer({mrYes});
        TVSTPlugin* instrument = registry_.GetVSTIByName(path, false);
        std::vector<std::string> progs;
        std::unique_ptr<TVSTPlugin> picked;
        const int details = registry_.GetVSTDetails(path, progs, picked);
        if (c.reason && *c.reason == 0) {
            EXPECT_EQ(registry_.BadLibraries.All().count(path), 0u);
            EXPECT_EQ(instrument != nullptr, std::string(c.variant) == "synth");
            EXPECT_EQ(details, std::string(c.variant) == "synth" ? 11 : 0);
            continue;
        }
        EXPECT_EQ(instrument, nullptr);
        EXPECT_EQ(details, -1);
        EXPECT_EQ(picked, nullptr);
        ASSERT_EQ(registry_.BadLibraries.All().count(path), 1u);
        const std::string reason = registry_.BadLibraries.All().at(path).Reason;
        if (c.reason) EXPECT_EQ(reason, c.reason);
        const std::string box = "VST library " + path + " " + reason + "; it is not loaded";
        const std::vector<std::string> texts = ui_.Texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), box), 2) << "one box per request";
        EXPECT_TRUE(MemIniFile(ini_).ValueExists(kBadLibrariesSection, path));
    }
    EXPECT_EQ(registry_.NumVSTInst(), 1);
}

// Debian's lsp-plugins-vst: the oscilloscopes crash in their dispatcher when the host opens
// them; the scan names them and lists the other library of the folder. A copy of the three and
// a compressor keeps the scan short.
TEST_F(RegistryProbe, LspOscilloscopesAreNamedAndTheRestListed) {
    const fs::path lsp = "/usr/lib/vst/lsp-plugins";
    const std::vector<std::string> scopes = {"oscilloscope-x1.so", "oscilloscope-x2.so",
                                             "oscilloscope-x4.so"};
    const std::string good = "compressor-stereo.so";
    for (const std::string& name : scopes)
        if (!fs::exists(lsp / name)) GTEST_SKIP() << "lsp-plugins-vst is not installed";
    for (const std::string& name : scopes)
        fs::copy_file(lsp / name, fs::path(tree_) / name);
    fs::copy_file(lsp / good, fs::path(tree_) / good);
    registry_.ProbeDeadline = 10s;
    registry_.PopulateNew(tree_, false, nullptr, kScanBoth);
    for (const std::string& name : scopes) {
        const std::string path = tree_ + "/" + name;
        ASSERT_EQ(registry_.BadLibraries.All().count(path), 1u) << name;
        EXPECT_EQ(registry_.BadLibraries.All().at(path).Reason, "crashed (Segmentation fault)");
    }
    EXPECT_TRUE(Listed(tree_ + "/" + good));
    EXPECT_EQ(registry_.NumVSTeffs() + registry_.NumVSTInst(), 1);
}

} // namespace
} // namespace tv::test
