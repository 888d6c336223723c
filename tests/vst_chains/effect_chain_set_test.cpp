// The chain set with open test plug-ins: a second instance for a library already in use,
// reuse of a free object, removal keeping an effect in use while another chain holds it,
// freeing of marked objects and the stored form of the chains.
#include "platform/file_util.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"
#include "vst/chains/effect_chain_set.h"
#include "vst/chains/effect_opener.h"
#include "vst/registry/plugin_registry.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

std::string Gain() {
    return std::string(TVT_DIR) + "/tvt_gain.so";
}

// GoogleTest builds the members before SetUp and destroys them after TearDown, so chains_ still
// exists while FormDestroy runs. The chains hold plain pointers to plug-ins listed in
// VSTPlugins().
class ChainSetTest : public testing::Test {
protected:
    void SetUp() override {
        fVSTHost().FormCreate();
        fVSTHost().SetSampleRate(44100);
        fVSTHost().SetBlockSize(512);
    }
    void TearDown() override { fVSTHost().FormDestroy(); }

    // The opened flag is dropped, so the tests judge an open by the returned pointer and by the
    // plug-in count.
    TVSTPlugin* Open(const std::string& file) {
        bool opened = false;
        return OpenChainEffect(registry_, file, 48000, opened);
    }

    ScriptedUi ui_;
    TPluginRegistry registry_{TempPath("Tonvale.ini")};
    TEffectChainSet chains_;
};

TEST_F(ChainSetTest, OpensNumbersAndReusesObjects) {
    TVSTPlugin* first = Open(Gain());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Instance, 1);
    // Appending is what puts the object in use; the next Open of the same file therefore has to
    // make another one.
    EXPECT_TRUE(chains_.Append(0, first));
    EXPECT_FALSE(chains_.Append(0, first)) << "a chain holds a plug-in once";
    // The library is in use: a second object, numbered 2.
    TVSTPlugin* second = Open(Gain());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->Instance, 2);
    // Out of every chain, an object is handed out again.
    chains_.RemoveAt(0, 0);
    EXPECT_FALSE(first->inUse);
    EXPECT_EQ(Open(Gain()), first);
    // Still two objects: the last Open handed back the first instead of adding a third.
    EXPECT_EQ(VSTPlugins().Count(), 2u);
}

TEST_F(ChainSetTest, MissingLibraryOpensNothing) {
    EXPECT_EQ(Open(TempPath("none.so")), nullptr);
    EXPECT_EQ(Open(""), nullptr);
    // A failed open must leave no half-made object behind in the list.
    EXPECT_EQ(VSTPlugins().Count(), 0u);
}

TEST_F(ChainSetTest, RemovalKeepsAnEffectOfAnotherChainInUse) {
    TVSTPlugin* fx = Open(Gain());
    ASSERT_NE(fx, nullptr);
    chains_.Append(0, fx);
    chains_.Append(3, fx);
    EXPECT_EQ(chains_.RemoveAt(0, 0), fx);
    EXPECT_TRUE(fx->inUse);
    // Chain 0 is empty by now, and an index past its end gives null instead of throwing.
    EXPECT_EQ(chains_.RemoveAt(0, 0), nullptr);
    EXPECT_TRUE(chains_.DropEffectFromAllBuses(fx, 3));
    EXPECT_TRUE(chains_.At(3).empty());
}

TEST_F(ChainSetTest, BusStatusFreesMarkedObjectsAndDropsTheirEntries) {
    TVSTPlugin* keep = Open(Gain());
    TVSTPlugin* gone = Open(std::string(TVT_DIR) + "/tvt_fxparams.so");
    ASSERT_TRUE(keep && gone);
    chains_.Append(-1, gone);
    chains_.Append(-1, keep);
    chains_.Append(5, gone);
    // A Bus of -2 is the mark that lets the status check free the object.
    gone->Bus = -2;
    // This call frees the object, so gone must not be dereferenced from here on. Chain -1 keeps
    // the stale pointer until it is checked itself, which is why its size is still 2 below.
    chains_.CheckVSTEffectsBusStatus(5);
    EXPECT_EQ(VSTPlugins().Count(), 1u);
    EXPECT_TRUE(chains_.At(5).empty());
    EXPECT_EQ(chains_.At(-1).size(), 2u) << "only the asked chain is examined";
    chains_.CheckVSTEffectsBusStatus(-1);
    EXPECT_EQ(chains_.At(-1), TEffectChainSet::Chain{keep});
    EXPECT_TRUE(isVstOk(keep));
    EXPECT_FALSE(isVstOk(nullptr));
    // Unlike RemoveAt with a bad index, a bus number out of range throws; 16 is the highest bus
    // used in these tests.
    EXPECT_THROW(chains_.At(17), std::out_of_range);
}

// Both effects come from one library, so the name alone can't tell them apart and the instance
// number has to survive storing.
TEST_F(ChainSetTest, StoredFormRoundTrips) {
    TVSTPlugin* a = Open(Gain());
    ASSERT_TRUE(a);
    chains_.Append(-1, a);
    TVSTPlugin* b = Open(Gain());
    ASSERT_TRUE(b);
    chains_.Append(0, b);
    // These values are set before StoreInto because the stored entries are copies of the plug-in's
    // state at that moment.
    a->chk = true;
    a->MixVal = 30;
    a->xpos = 120;
    a->ypos = 80;
    chains_.Append(16, a);
    SongSettings s;
    chains_.StoreInto(s, [](const TVSTPlugin& p) { return GetEffectName(&p, false); });
    ASSERT_EQ(s.PreProcChain.size(), 1u);
    EXPECT_EQ(s.PreProcChain[0].Name, "tvt_gain");
    EXPECT_EQ(s.PreProcChain[0].Instance, 1);
    EXPECT_TRUE(s.PreProcChain[0].Active);
    EXPECT_EQ(s.PreProcChain[0].MixVal, 30);
    EXPECT_EQ(s.MainBusChain[0].Instance, 2);
    // Buses from 1 up are stored at index bus - 1, so bus 16 lands in BusChains[15].
    EXPECT_EQ(s.BusChains[15].size(), 1u);

    chains_.ClearVSTUsage();
    EXPECT_FALSE(a->inUse);
    // Clearing the switch and the usage first means that the true values checked at the end can
    // only come from LoadFrom.
    a->chk = false;
    // FindOpenEffect resolves each stored entry to an object that is already open, so the chains
    // get back the very pointers a and b.
    chains_.LoadFrom(s, FindOpenEffect);
    EXPECT_EQ(chains_.At(-1), TEffectChainSet::Chain{a});
    EXPECT_EQ(chains_.At(0), TEffectChainSet::Chain{b});
    EXPECT_TRUE(a->chk);
    EXPECT_TRUE(a->inUse);
}

} // namespace
} // namespace tv::test
