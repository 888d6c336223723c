// Folder scans into the lists: the test plug-ins of both bitnesses in a tree of the test's own,
// the subfolder mark, a second scan, a plug-in that cannot open, removal; and Debian's
// dpf-plugins-vst.
#include "tests/vst_registry/registry_fixture.h"

#include "platform/file_util.h"
#include "tests/support/other_bitness.h"
#include "vst/registry/registry_ini.h"

#include <algorithm>

namespace tv::test {
namespace {

// Copies the names in list order, so comparing the result with a vector checks the order as well
// as the content. The expected lists in this file are alphabetical: "Chunky" stands before "Gain"
// even where a later scan found it.
std::vector<std::string> Names(const TVstRecordList& list) {
    std::vector<std::string> names;
    for (const auto& record : list)
        names.push_back(record->Name);
    return names;
}

class RegistryScan : public RegistryTest {};

TEST_F(RegistryScan, FolderScanListsByKindAndWritesTheOwnBitnessSections) {
    const std::string gain = Install("gain", "Gain.so");
    // One effect, one instrument, one library that cannot be opened as a plug-in, and one effect a
    // folder deeper: each has its own expected outcome in the scans below.
    const std::string synth = Install("synth", "synth.so");
    const std::string bad = Install("noentry", "broken.so");
    Install("chunk", "deeper/Chunky.so");
    std::vector<std::string> panel;
    // The hook holds a reference to the local vector, so it may fire only while this test body
    // runs.
    registry_.hooks.PanelText = [&](const std::string& text) { panel.push_back(text); };
    registry_.hooks.EffectsPageActive = [] { return false; };

    registry_.PopulateNew(tree_, true, nullptr, 0);
    EXPECT_EQ(Names(registry_.VstEffects), std::vector<std::string>{"Gain"});
    EXPECT_EQ(Names(registry_.VstInsts), std::vector<std::string>{"synth"});
    EXPECT_EQ(ui_.Texts(), std::vector<std::string>{bad + " is not a valid VST Plugin!"});
    ASSERT_FALSE(panel.empty());
    // The last text must be the resting caption for the instruments page, since EffectsPageActive
    // answers false. It is compared letter for letter, so it has to change together with the
    // registry's text.
    EXPECT_EQ(panel.back(), "Manage VST Intruments and folders");
    EXPECT_NE(std::find(panel.begin(), panel.end(), "Adding " + gain), panel.end());

    // Index 0 is "Gain" only until the next scan, which puts "Chunky" in front of it, so the
    // checks on this reference come first.
    const TVstRecord& effect = *registry_.VstEffects[0];
    EXPECT_EQ(effect.FilePath, gain);
    EXPECT_EQ(effect.UID, "ABCD");
    EXPECT_EQ(effect.DLLType, kOwnDLLType);
    // Nothing saves explicitly between the scan and this read, so PopulateNew itself must have
    // written the entries, with the file path as the key.
    MemIniFile ini = Settings();
    EXPECT_EQ(ini.ReadString(OwnSection(false), gain), RegistryValue(effect));
    EXPECT_TRUE(ini.ValueExists(OwnSection(true), synth));
    // One section for effects and one for instruments. The broken library adds no section, and
    // neither does the other bitness.
    EXPECT_EQ(ini.ReadSections().size(), 2u);

    // Subfolders only with the mark; a second scan adds nothing.
    ui_.shown.clear();
    // With both the mark and the flag the deeper folder is searched too. broken.so was never
    // listed, so it is tried and reported again, which is why the earlier messages were cleared.
    registry_.PopulateNew(tree_ + "/**/...", true, nullptr, kScanBoth);
    EXPECT_EQ(Names(registry_.VstEffects), (std::vector<std::string>{"Chunky", "Gain"}));
    EXPECT_EQ(ui_.Texts(), std::vector<std::string>{bad + " is not a valid VST Plugin!"});
    // The mark spelled with backslashes must lead to the same files under the same paths. Entries
    // listed twice would raise the counts above 2 and 1.
    registry_.PopulateNew(tree_ + "\\**\\...", true, nullptr, kScanBoth);
    EXPECT_EQ(registry_.NumVSTeffs(), 2);
    EXPECT_EQ(registry_.NumVSTInst(), 1);

    // What was written comes back at the next start.
    TPluginRegistry next(ini_);
    // A second registry on the same settings file sees only what was written there, so equal names
    // show that the file holds both lists.
    next.Populate();
    EXPECT_EQ(Names(next.VstEffects), (std::vector<std::string>{"Chunky", "Gain"}));
    EXPECT_EQ(Names(next.VstInsts), std::vector<std::string>{"synth"});
}

TEST_F(RegistryScan, KindsAndTheMarkWithoutSubfoldersTakeOnlyWhatWasAsked) {
    Install("gain", "Gain.so");
    Install("synth", "synth.so");
    Install("chunk", "deeper/Chunky.so");
    // Each row gives a suffix for the tree's path, the subfolder flag, the kinds wanted and both
    // resulting lists. The marked rows differ only in the flag: false yields "Gain" alone, true
    // adds "Chunky". The last two rows name a single file, and asking for instruments at Gain.so
    // yields nothing.
    struct Case {
        std::string path;
        bool subfolders;
        int kinds;
        std::vector<std::string> effects, instruments;
    } cases[] = {
        {"", false, kScanEffects, {"Gain"}, {}},
        {"", false, kScanInstruments, {}, {"synth"}},
        {"/**/...", false, kScanEffects, {"Gain"}, {}},
        {"/**/...", true, kScanEffects, {"Chunky", "Gain"}, {}},
        {"/Gain.so", false, kScanInstruments, {}, {}},
        {"/synth.so", false, kScanBoth, {}, {"synth"}},
    };
    for (const Case& c : cases) {
        // Entries written by the previous row must not reach this one, so each row starts without
        // a settings file and with a new registry. Removing a file that does not exist is no
        // error, which covers the first pass.
        fs::remove(ini_);
        TPluginRegistry registry(ini_);
        registry.PopulateNew(tree_ + c.path, c.subfolders, nullptr, c.kinds);
        EXPECT_EQ(Names(registry.VstEffects), c.effects) << c.path << " kinds " << c.kinds;
        EXPECT_EQ(Names(registry.VstInsts), c.instruments) << c.path << " kinds " << c.kinds;
    }
    // A plug-in of a kind that was not asked for is passed over silently, not reported as invalid.
    EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(RegistryScan, AFailedWriteIsReportedOnce) {
    Install("gain", "Gain.so");
    Install("chunk", "Chunky.so");
    // The budget of 100 is far above what two plug-ins should need, so a write tried for the
    // second one fails as well and a message per failure would show up as a second text.
    FailNextFileWrites(100);
    registry_.PopulateNew(tree_, false, nullptr, kScanBoth);
    // Ends the failures before anything else writes a file. The plug-ins must be listed even
    // though they could not be stored.
    FailNextFileWrites(0);
    EXPECT_EQ(registry_.NumVSTeffs(), 2);
    EXPECT_EQ(ui_.Texts(),
              std::vector<std::string>{"Could not write to Tonvale's configurations settings file. "
                                       "Changes may not have been stored."});
}

TEST_F(RegistryScan, RemovingTakesEntriesOutOfListsFileChainsAndTracks) {
    Install("gain", "Gain.so");
    Install("chunk", "Chunky.so");
    const std::string synth = Install("synth", "synth.so");
    registry_.PopulateNew(tree_, false, nullptr, kScanBoth);
    ASSERT_EQ(registry_.NumVSTeffs(), 2);

    std::string name;
    // Row 1 is "Gain", because the list reads {"Chunky", "Gain"}. The pointer is kept to recognise
    // this instance when its entry is removed.
    TVSTPlugin* effect = registry_.GetEffectNameInstance(1, 3, name);
    ASSERT_NE(effect, nullptr);
    std::vector<TVSTPlugin*> dropped;
    // Only addresses are collected and compared, so the check further down stays valid after the
    // plug-in itself is gone.
    registry_.hooks.DropEffectFromAllBuses = [&](TVSTPlugin& p) { dropped.push_back(&p); };
    Song().NumTracks = 2;
    // Row 0 is the only instrument, synth. Assigning it to track 2 opens the second plug-in beside
    // the effect, hence the count of 2.
    registry_.InstrumentRow = 0;
    registry_.AssignVSTInstr({AssignSender::From::Program, 2});
    ASSERT_NE(Song().TrackInfo[2].VSTInstrument, nullptr);
    ASSERT_EQ(VSTPlugins().Count(), 2u);

    // Nothing is freed under a running engine.
    bool running = true;
    // The hook reads the local variable at each call, so setting it to false later stops the
    // engine for the registry without a new hook.
    registry_.hooks.EngineRunning = [&] { return running; };
    bool all = true;
    // The argument also carries the result: a refused removal leaves it true, and the successful
    // one below turns it false.
    registry_.btnRemoveInstrClick(all);
    EXPECT_EQ(registry_.NumVSTInst(), 1);
    EXPECT_TRUE(all);

    running = false;
    // With the argument false only selected rows go, so "Chunky" must survive.
    registry_.VstEffects[1]->Selected = true; // "Gain"
    bool none = false;
    registry_.btnRemoveEffectClick(none);
    EXPECT_EQ(Names(registry_.VstEffects), std::vector<std::string>{"Chunky"});
    EXPECT_EQ(dropped, std::vector<TVSTPlugin*>{effect});
    registry_.btnRemoveInstrClick(all);
    EXPECT_FALSE(all);
    EXPECT_EQ(registry_.NumVSTInst(), 0);
    EXPECT_EQ(Song().TrackInfo[2].VSTInstrument, nullptr);
    // Both instances have left the open list, the effect with its entry and the synth with its
    // entry and its track.
    EXPECT_EQ(VSTPlugins().Count(), 0u);

    MemIniFile ini = Settings();
    EXPECT_EQ(ini.ReadSection(OwnSection(false)).size(), 1u);
    EXPECT_FALSE(ini.ValueExists(OwnSection(true), synth));
}

// A copy of the gain plug-in of the other bitness is classified through the bridge and
// listed in the other bitness's section.
TEST_F(RegistryScan, OtherBitnessGoesThroughTheBridgeIntoItsOwnSection) {
    if (!OtherBitnessSkipReason().empty()) GTEST_SKIP() << OtherBitnessSkipReason();
    const char* tree = OTHER_TREE;
    if (!fs::exists(fs::path(tree) / "program"))
        GTEST_SKIP() << "the other tree's bridge is not built";
    // Has to be set before the scan, which needs the other tree's bridge to open this library.
    fVSTHost().ProgramFolder = std::string(tree) + "/program/";
    const std::string other = Install("gain_other", "OtherGain.so");
    registry_.PopulateNew(tree_, false, nullptr, kScanBoth);
    ASSERT_EQ(registry_.NumVSTeffs(), 1);
    const TDLLType otherType = kOwnDLLType == T64BIT ? T32BIT : T64BIT;
    EXPECT_EQ(registry_.VstEffects[0]->DLLType, otherType);
    EXPECT_TRUE(Settings().ValueExists(RegistrySection(false, otherType), other));
}

// Debian's dpf-plugins-vst: two instruments, the rest effects, ProM in its own folder.
class RealRegistryScan : public RegistryTest {
protected:
    // The package's libraries linked into the tree (other packages' plug-ins left out).
    bool LinkDpf(const std::string& dir) {
        // Kars-vst.so stands for the whole package. Without it nothing is linked and the caller
        // skips the test.
        if (!fs::exists(dir + "/Kars-vst.so")) return false;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            // Links put the libraries under the test's own tree without copying them. An existing
            // link of the same name would make create_symlink throw, so call this once per tree.
            if (name.ends_with("-vst.so")) fs::create_symlink(entry.path(), fs::path(tree_) / name);
        }
        if (fs::exists(dir + "/ProM.vst/ProM.so")) {
            fs::create_directories(fs::path(tree_) / "ProM.vst");
            fs::create_symlink(dir + "/ProM.vst/ProM.so", fs::path(tree_) / "ProM.vst/ProM.so");
        }
        return true;
    }
    void ScanAndCheck(TDLLType type) {
        registry_.PopulateNew(tree_, false, nullptr, kScanBoth);
        EXPECT_EQ(Names(registry_.VstInsts), (std::vector<std::string>{"Kars-vst", "Nekobi-vst"}));
        const auto effects = Names(registry_.VstEffects);
        // A lower bound leaves the package's exact number open; the checks after the second scan
        // are relative to the number found here.
        EXPECT_GE(effects.size(), 10u);
        EXPECT_EQ(std::count(effects.begin(), effects.end(), "ProM"), 0);
        for (const auto& record : registry_.VstEffects)
            EXPECT_EQ(record->DLLType, type);
        registry_.PopulateNew(tree_ + "/**/...", true, nullptr, kScanBoth);
        const auto withSub = Names(registry_.VstEffects);
        // The same registry scans again, so repeated entries must not be added: 10 effects would
        // become exactly 11, the extra one being ProM from its subfolder.
        EXPECT_EQ(withSub.size(), effects.size() + 1);
        EXPECT_EQ(std::count(withSub.begin(), withSub.end(), "ProM"), 1);
        EXPECT_EQ(Settings().ReadSection(RegistrySection(true, type)).size(), 2u);
        EXPECT_EQ(Settings().ReadSection(RegistrySection(false, type)).size(), withSub.size());
        // The streamed text is evaluated only when the expectation fails, and then there is a
        // first message to show.
        EXPECT_TRUE(ui_.shown.empty()) << ui_.Texts().front();
    }
};

TEST_F(RealRegistryScan, OwnBitness) {
    if (!LinkDpf(OWN_DPF_DIR))
        GTEST_SKIP() << "dpf-plugins-vst is missing: no " << OWN_DPF_DIR
                     << " (64-bit: scripts/setup; 32-bit: tests/vst/get_dpf32)";
    ScanAndCheck(kOwnDLLType);
}

TEST_F(RealRegistryScan, OtherBitnessThroughTheBridge) {
    if (!OtherBitnessSkipReason().empty()) GTEST_SKIP() << OtherBitnessSkipReason();
    const char* tree = OTHER_TREE;
    if (!fs::exists(fs::path(tree) / "program"))
        GTEST_SKIP() << "the other tree's bridge is not built";
    if (!LinkDpf(OTHER_DPF_DIR)) GTEST_SKIP() << "no dpf-plugins-vst in " << OTHER_DPF_DIR;
    fVSTHost().ProgramFolder = std::string(tree) + "/program/";
    ScanAndCheck(kOwnDLLType == T64BIT ? T32BIT : T64BIT);
}

} // namespace
} // namespace tv::test
