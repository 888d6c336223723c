// Lookups that hand out plug-in objects (instances, paths of old folders, unlisted paths from
// a song, a bridge that died) and the assignment of an instrument to tracks.
#include "tests/vst_registry/registry_fixture.h"

#include "tests/support/other_bitness.h"
#include "tests/vst/plugins/tvt_report.h"

#include <set>

namespace tv::test {
namespace {

// Exercises the registry calls that turn a list row, a name or a path into a live plug-in object,
// and the assignment of such objects to song tracks. Each test starts from a scanned tree with one
// effect and one instrument, so row 0 is valid in both lists. The objects live in VSTPlugins(),
// whose count shows whether a call opened, reused or freed one, and the inUse flag decides whether
// an effect lookup may hand an object out again. Boxes are answered and recorded by the scripted
// UI, so the tests compare their exact texts or check that none appeared.
constexpr const char* kNotice = "This VST instrument instance is used by other tracks as well.\n\n"
                                "Note that you cannot use different VST effects busses\n"
                                "on these tracks or write them to separate files.\n\n"
                                "These tracks will be treated as one single track.";

class RegistryLookup : public RegistryTest {
protected:
    // The base set-up has to run first, as it creates the host and the tree that Install copies
    // into. The scan then fills both lists, and the assertions guarantee the row 0 that the tests
    // use without looking it up.
    void SetUp() override {
        RegistryTest::SetUp();
        gain_ = Install("gain", "Gain.so");
        synth_ = Install("synth", "Synth.so");
        registry_.PopulateNew(tree_, false, nullptr, kScanBoth);
        ASSERT_EQ(registry_.NumVSTeffs(), 1);
        ASSERT_EQ(registry_.NumVSTInst(), 1);
    }
    // count tracks, the first `selected` of them selected.
    static void Tracks(int count, int selected) {
        // Tracks count from 1, so the loop includes count itself. Flags of tracks above count keep
        // the value they had.
        Song().NumTracks = count;
        for (int t = 1; t <= count; ++t)
            Song().TrackInfo[t].Selected = t <= selected;
    }
    // library listed as Crash.so beside the gain and looked up for bus 1; ix takes its index.
    TVSTPlugin* ListAndLookUpCrash(const fs::path& library, int& ix) {
        const std::string path = tree_ + "/Crash.so";
        fs::copy_file(library, path);
        // A second scan of the same tree adds the new library to the list that already holds the
        // gain, hence two effects.
        registry_.PopulateNew(tree_, false, nullptr, kScanEffects);
        EXPECT_EQ(registry_.NumVSTeffs(), 2);
        // The new library may come before or after the gain, so its row is found by path.
        ix = registry_.VstEffects[0]->FilePath == path ? 0 : 1;
        std::string name;
        return registry_.GetEffectNameInstance(ix, 1, name);
    }
    std::string gain_, synth_;
};

// Two lookups of the same row while the first object is in use open two objects, numbered 1 and 2.
// Once the first is released, a third lookup returns that same object with its old number and the
// new bus, and the count stays at two.
TEST_F(RegistryLookup, EffectInstancesAreReusedWhenFreeAndNumberedWhenNew) {
    std::string first, second, third;
    TVSTPlugin* a = registry_.GetEffectNameInstance(0, 2, first);
    TVSTPlugin* b = registry_.GetEffectNameInstance(0, 5, second);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(first, "Gain [1]");
    EXPECT_EQ(second, "Gain [2]");
    EXPECT_EQ(a->Bus, 2);
    EXPECT_TRUE(a->inUse && b->inUse);

    a->inUse = false; // its chain let it go
    EXPECT_EQ(registry_.GetEffectNameInstance(0, 7, third), a);
    EXPECT_EQ(third, "Gain [1]");
    EXPECT_EQ(a->Bus, 7);
    EXPECT_EQ(VSTPlugins().Count(), 2u);

    std::string none;
    // Row 1 is one past the end of the single-entry list: the result is null and no box is shown.
    EXPECT_EQ(registry_.GetEffectNameInstance(1, 1, none), nullptr);
    EXPECT_TRUE(ui_.shown.empty());
}

// The name goes in as effect name plus a parenthesised part and comes back as the instance name,
// here "Gain [1]". A name without the parenthesis, or with another effect name before it, gives
// null even though the path is right.
TEST_F(RegistryLookup, FindEffectMatchesEffectNameAndPath) {
    const std::string effName = registry_.VstEffects[0]->EffName;
    std::string name = effName + "(prog)";
    TVSTPlugin* found = registry_.FindEffect(gain_, 1, name);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(name, "Gain [1]");
    std::string noParen = effName;
    EXPECT_EQ(registry_.FindEffect(gain_, 1, noParen), nullptr);
    std::string other = "Another(x)";
    EXPECT_EQ(registry_.FindEffect(gain_, 1, other), nullptr);
    EXPECT_EQ(registry_.GetEffectUID(gain_), "ABCD");
    EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(RegistryLookup, FindEffectOtherRewritesAPathFromAnOldFolder) {
    struct Case {
        std::string given;
        bool found;
        std::string result;
    } cases[] = {
        {gain_, true, gain_},
        {"/old/folder/Gain.so", true, gain_},
        {"/old/folder/GAIN.SO", true, gain_},
        {"C:\\Program Files\\VST\\gain.so", true, gain_},
        {"C:\\Program Files\\VST\\Gain.dll", true, gain_},
        {"C:\\VST\\Other.dll", false, "Other.dll"},
        {"/old/folder/Other.so", false, "Other.so"},
    };
    // The file name alone decides the match: letter case, the folder, the slash style and .dll
    // against .so make no difference. "C:\Program Files\VST\Gain.dll" therefore becomes the path
    // of the installed Gain.so. Without a match the path is still changed, cut down to its file
    // name.
    for (Case c : cases) {
        std::string path = c.given;
        EXPECT_EQ(registry_.FindEffectOther(path), c.found) << c.given;
        EXPECT_EQ(path, c.result) << c.given;
    }
}

TEST_F(RegistryLookup, AnUnlistedLibraryFromASongLoadsOnlyOnceConfirmed) {
    const std::string unlisted = Install("synth", "elsewhere/Unlisted.so");
    const std::string question =
        "The song uses the plug-in " + unlisted + ", which is not installed. Load it?";
    // One answer covers both requests below, since the refusal of this path is remembered. Nothing
    // is loaded and the instrument list does not grow.
    ui_.Answer({mrNo});
    EXPECT_EQ(registry_.GetVSTIByName(unlisted, false), nullptr);
    EXPECT_EQ(registry_.GetVSTIByName(unlisted, true), nullptr); // not asked again
    EXPECT_EQ(ui_.Texts(), std::vector<std::string>{question});
    EXPECT_EQ(VSTPlugins().Count(), 0u);
    EXPECT_EQ(registry_.NumVSTInst(), 1);

    const std::string other = Install("synth", "elsewhere/Second.so");
    ui_.shown.clear();
    ui_.Answer({mrYes});
    TVSTPlugin* loaded = registry_.GetVSTIByName(other, false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->FVSTFileName, other);
    // After a yes the library is listed, so asking for the same path returns the object already
    // open, without a second box.
    EXPECT_EQ(registry_.GetVSTIByName(other, false), loaded);
    EXPECT_EQ(ui_.shown.size(), 1u);
    EXPECT_EQ(registry_.NumVSTInst(), 2);

    // Listed libraries and missing files are never asked about.
    ui_.shown.clear();
    EXPECT_NE(registry_.GetVSTIByName(synth_, false), nullptr);
    EXPECT_EQ(registry_.GetVSTIByName(tree_ + "/missing.so", false), nullptr);
    EXPECT_TRUE(ui_.shown.empty());
}

// The gain opens but is an effect, so the call reports it and frees the object again. Opening the
// synth twice gives instances 1 and 2 of one library, which still takes a single row in the list.
TEST_F(RegistryLookup, AddNewVstiFreesWhatIsNoInstrumentAndNumbersInstances) {
    EXPECT_EQ(registry_.AddNewVSTI(gain_), nullptr);
    EXPECT_EQ(ui_.Texts(), std::vector<std::string>{"Invalid VST Instrument file: " + gain_});
    EXPECT_EQ(VSTPlugins().Count(), 0u);

    TVSTPlugin* one = registry_.AddNewVSTI(synth_);
    TVSTPlugin* two = registry_.AddNewVSTI(synth_);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->Instance, 1);
    EXPECT_EQ(two->Instance, 2);
    EXPECT_TRUE(two->inUse);
    EXPECT_EQ(registry_.NumVSTInst(), 1);
}

TEST_F(RegistryLookup, InstanceRequestsOfTheAssignment) {
    Tracks(1, 1);
    registry_.InstrumentRow = 0;
    TVSTPlugin* one = registry_.AddNewVSTI(synth_);
    ASSERT_NE(one, nullptr);
    // Instance 3 when only 1 is open: a new object numbered 2.
    registry_.AssignVSTInstr({AssignSender::From::InstanceMenu, 0, 3});
    TVSTPlugin* got = Song().TrackInfo[1].VSTInstrument;
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got, one);
    EXPECT_EQ(got->Instance, 2);
    EXPECT_EQ(Song().TrackInfo[1].VSTIInstance, 2);
    // Instance 1 by the menu: the open one.
    registry_.AssignVSTInstr({AssignSender::From::InstanceMenu, 0, 1});
    EXPECT_EQ(Song().TrackInfo[1].VSTInstrument, one);
    // -1: always a new one.
    registry_.AssignVSTInstr({AssignSender::From::InstanceMenu, 0, -1});
    // Instances 1 and 2 are both still open, so the new object gets number 3.
    EXPECT_EQ(Song().TrackInfo[1].VSTInstrument->Instance, 3);
    EXPECT_EQ(VSTPlugins().Count(), 3u);
    // 0: a free one (the first two stay in use, so none) else new.
    one->inUse = false;
    // The first object was released just above, so this request takes it instead of opening a
    // fourth.
    registry_.AssignVSTInstr({AssignSender::From::InstanceMenu, 0, 0});
    EXPECT_EQ(Song().TrackInfo[1].VSTInstrument, one);
    EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(RegistryLookup, SeveralTracksShareOneInstanceOrGetTheirOwn) {
    struct Case {
        InstanceMode mode;
        int distinct;
        int notices;
    } cases[] = {{InstanceMode::Single, 1, 1}, {InstanceMode::Individual, 3, 0}};
    for (const Case& c : cases) {
        // Destroying the objects leaves the tracks with dangling pointers, so the loop after this
        // one clears them before the next assignment.
        for (auto& plugin : VSTPlugins().TakeAll())
            plugin.reset();
        for (int t = 1; t <= 4; ++t)
            Song().TrackInfo[t].VSTInstrument = nullptr;
        ui_.shown.clear();
        // Track 4 exists but is not selected, which lets the test see that the assignment leaves
        // it alone.
        Tracks(4, 3);
        registry_.InstrumentRow = 0;
        int asked = 0;
        registry_.hooks.ChooseInstanceMode = [&] {
            ++asked;
            return c.mode;
        };
        registry_.AssignVSTInstr({AssignSender::From::Dialog});
        // The mode is asked once for the whole assignment, not once per selected track.
        EXPECT_EQ(asked, 1);
        std::set<TVSTPlugin*> objects;
        for (int t = 1; t <= 3; ++t) {
            ASSERT_NE(Song().TrackInfo[t].VSTInstrument, nullptr);
            objects.insert(Song().TrackInfo[t].VSTInstrument);
        }
        EXPECT_EQ(Song().TrackInfo[4].VSTInstrument, nullptr);
        // The set counts different objects: three tracks give one in Single mode and three in
        // Individual mode. The notice belongs to sharing, so it appears once in the first case and
        // not in the second.
        EXPECT_EQ(static_cast<int>(objects.size()), c.distinct);
        EXPECT_EQ(static_cast<int>(ui_.shown.size()), c.notices);
        if (c.notices) {
            EXPECT_EQ(ui_.shown[0].text, kNotice);
        }
    }
}

// Both assignments put two tracks on one instance, which would call for the notice twice. The
// answer to the first box suppresses the second.
TEST_F(RegistryLookup, YesToAllTurnsTheNoticeOffForTheRun) {
    Tracks(2, 2);
    registry_.InstrumentRow = 0;
    ui_.Answer({mrYesToAll});
    registry_.AssignVSTInstr({AssignSender::From::Dialog});
    registry_.AssignVSTInstr({AssignSender::From::Dialog});
    EXPECT_EQ(ui_.shown.size(), 1u);
}

TEST_F(RegistryLookup, AssignmentErrorsStopIt) {
    Tracks(1, 1);
    struct Case {
        int row;
        std::string text;
    } cases[] = {
        {-1, "Select the VST instrument from the list at first."},
        {5, "VST instrument not found."},
    };
    // Row -1 means that nothing is chosen, and row 5 lies beyond the single instrument. Each has
    // its own text, and both leave the track without an instrument.
    for (const Case& c : cases) {
        ui_.shown.clear();
        registry_.InstrumentRow = c.row;
        registry_.AssignVSTInstr({AssignSender::From::Dialog});
        EXPECT_EQ(ui_.Texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(Song().TrackInfo[1].VSTInstrument, nullptr);
    }
    // A listed library that no longer opens as an instrument leaves the list.
    fs::copy_file(TestPlugin("gain"), synth_, fs::copy_options::overwrite_existing);
    ui_.shown.clear();
    registry_.InstrumentRow = 0;
    registry_.AssignVSTInstr({AssignSender::From::Dialog});
    EXPECT_EQ(ui_.Texts(),
              std::vector<std::string>{"The VST plugin " + synth_ + " is not a valid Instrument"});
    EXPECT_EQ(registry_.NumVSTInst(), 0);
    EXPECT_EQ(VSTPlugins().Count(), 0u);
    ui_.shown.clear();
    // The failed row was the last one, so the same request now meets an empty list and gets a
    // different text.
    registry_.AssignVSTInstr({AssignSender::From::Dialog});
    EXPECT_EQ(ui_.Texts(),
              std::vector<std::string>{"There are no VST instruments listed! Add some at first."});
}

TEST_F(RegistryLookup, NameHelpers) {
    TVSTPlugin* plugin = registry_.AddNewVSTI(synth_);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(GetEffectName(plugin, false), "Synth");
    EXPECT_EQ(GetEffectName(plugin, true), "Synth [1]");
    EXPECT_EQ(GetVSTiName(plugin), "Synth");
    EXPECT_EQ(GetEffectPath(plugin), tree_ + "/");
    EXPECT_EQ(GetVSTiFileName(plugin), synth_);
    EXPECT_EQ(GetEffectFileName(plugin), synth_);
    EXPECT_EQ(GetEffectName(nullptr, true), "");
    EXPECT_EQ(GetVSTiName(nullptr), "???");
    EXPECT_EQ(GetEffectPath(nullptr), "???");
    EXPECT_EQ(GetVSTiFileName(nullptr), "???");
    EXPECT_EQ(GetEffectFileName(nullptr), "");
}

// The result is 10 for a listed effect, 11 for a listed instrument and 0 for an unlisted library
// that opens, whose object is then handed over in fresh. An empty path or a library that is no
// plug-in gives -1.
TEST_F(RegistryLookup, DetailsClassifyForTheFileDialogs) {
    std::vector<std::string> progs;
    std::unique_ptr<TVSTPlugin> fresh;
    EXPECT_EQ(registry_.GetVSTDetails(gain_, progs, fresh), 10);
    EXPECT_EQ(registry_.GetVSTDetails(synth_, progs, fresh), 11);
    EXPECT_EQ(registry_.GetVSTDetails("", progs, fresh), -1);
    const std::string chunk = Install("chunk", "new/Chunk.so");
    EXPECT_EQ(registry_.GetVSTDetails(chunk, progs, fresh), 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(static_cast<int>(progs.size()), fresh->FnumPrograms);
    const std::string bad = Install("noentry", "new/Bad.so");
    EXPECT_EQ(registry_.GetVSTDetails(bad, progs, fresh), -1);
    // The pointer still held the chunk plug-in from the call before, so a failed call has to clear
    // it.
    EXPECT_EQ(fresh, nullptr);
    // A library of the other bitness without a bridge to open it.
    fVSTHost().ProgramFolder = tree_ + "/nobridge/";
    const std::string other = Install("gain_other", "new/Other.so");
    EXPECT_EQ(registry_.GetVSTDetails(other, progs, fresh), -5);
    EXPECT_EQ(fresh, nullptr);
}

// A bridged effect whose bridge was killed opens again in a new bridge at the next lookup,
// and its editor window is asked to open the editor again.
TEST_F(RegistryLookup, ABridgedEffectWhoseBridgeDiedIsReopened) {
    if (!OtherBitnessSkipReason().empty()) GTEST_SKIP() << OtherBitnessSkipReason();
    const fs::path other = fs::path(OTHER_TREE) / "tests/vst/plugins/tvt_crash.so";
    if (!fs::exists(fs::path(OTHER_TREE) / "program") || !fs::exists(other))
        GTEST_SKIP() << "the other tree's bridge and plug-ins are not built";
    fVSTHost().ProgramFolder = std::string(OTHER_TREE) + "/program/";
    int ix = 0;
    TVSTPlugin* plugin = ListAndLookUpCrash(other, ix);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->UseBridge);
    const auto firstBridge = plugin->BridgeOwner;
    // This call makes the plug-in crash inside its bridge process. The test program survives, and
    // the object notices the loss by clearing BridgeIsValid.
    plugin->VendorSpecific(tvt::kTvtIndex, tvt::kTvtCrash, nullptr, 0);
    ASSERT_FALSE(plugin->BridgeIsValid);

    // The object must be free for the lookup to pick it again, and a nonzero EditWindow stands for
    // an open editor, which leads to the hook call counted below.
    plugin->inUse = false;
    plugin->EditWindow = 1;
    int reopened = 0;
    registry_.hooks.ReopenEditor = [&](TVSTPlugin& p) { reopened += &p == plugin; };
    std::string name;
    // The same object comes back, reopened in place, so pointers to it held elsewhere stay good.
    EXPECT_EQ(registry_.GetEffectNameInstance(ix, 2, name), plugin);
    EXPECT_TRUE(plugin->BridgeIsValid);
    EXPECT_NE(plugin->BridgeOwner, firstBridge);
    // A name that is not empty shows that the plug-in in the new bridge answers.
    EXPECT_FALSE(plugin->GetEffectName().empty());
    EXPECT_EQ(reopened, 1);
}

// A stuck thread would hold the copy it is stuck in; where the test only marks one hung, the
// test holds it.
vst2::AEffect* leftBehind = nullptr;

// An effect of this bitness that hung runs in the bridge of this bitness; when that bridge
// dies, the next lookup opens it there again rather than in the bridge of the other bitness.
TEST_F(RegistryLookup, AnEffectMovedIntoTheBridgeOfItsBitnessIsReopenedThere) {
    fVSTHost().ProgramFolder = fs::path(TONVALE_OWN_BRIDGE_PATH).parent_path().string();
    int ix = 0;
    TVSTPlugin* plugin = ListAndLookUpCrash(TestPlugin("crash"), ix);
    ASSERT_NE(plugin, nullptr);
    ASSERT_FALSE(plugin->UseBridge);
    plugin->Hung = true; // as the watchdog leaves it
    // Taken before the move, while the field still refers to the copy loaded in this process.
    leftBehind = plugin->PVSTEffect;
    ASSERT_TRUE(plugin->MoveToOwnBridge());
    // These must hold before the crash request below: without the bridge the plug-in would crash
    // in the test program itself.
    ASSERT_TRUE(plugin->OwnBridge && plugin->BridgeIsValid);
    const auto firstBridge = plugin->BridgeOwner;
    plugin->VendorSpecific(tvt::kTvtIndex, tvt::kTvtCrash, nullptr, 0);
    ASSERT_FALSE(plugin->BridgeIsValid);

    plugin->inUse = false;
    std::string name;
    EXPECT_EQ(registry_.GetEffectNameInstance(ix, 2, name), plugin);
    EXPECT_TRUE(plugin->OwnBridge && plugin->BridgeIsValid);
    // The library has the program's own bitness although it runs in a bridge, so DLLType has to
    // stay as it was.
    EXPECT_EQ(plugin->DLLType, kOwnDLLType);
    EXPECT_NE(plugin->BridgeOwner, firstBridge);
    EXPECT_FALSE(plugin->GetEffectName().empty());
    EXPECT_TRUE(ui_.shown.empty());
}

} // namespace
} // namespace tv::test
