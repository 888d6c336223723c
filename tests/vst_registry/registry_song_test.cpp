// The registry as the song's plug-in slices: stored instruments come back with their instances
// shared as stored, unlisted libraries only once agreed, and what the arrangement stores.
#include "tests/vst_registry/registry_fixture.h"

#include "core/arrangement_keys.h"
#include "core/document_host.h"
#include "vst/registry/registry_plugin_host.h"

namespace tv::test {
namespace {

class RegistrySong : public RegistryTest {
protected:
    // The base set-up comes first because Install and the scan use what it prepares. Afterwards
    // synth_ is a listed instrument, which the tests contrast with files that are not listed.
    void SetUp() override {
        RegistryTest::SetUp();
        synth_ = Install("synth", "Synth.so");
        registry_.PopulateNew(tree_, false, nullptr, kScanBoth);
        Song().NumTracks = 4;
    }
    std::string synth_;
    RegistryPluginHost host_{registry_};
};

TEST_F(RegistrySong, StoredInstrumentsShareTheirStoredInstances) {
    // The second field is the instance: tracks 1 and 2 both say "2" and must share one plug-in,
    // while track 3 says "1" and gets another. A "1" in the fourth field locks the program, as on
    // track 1, and in the fifth sets VSTIMustBeChnlZero, as on track 2.
    struct Case {
        int track;
        std::vector<std::string> fields;
    } cases[] = {
        {1, {synth_, "2", "0", "1", "0"}},
        {2, {synth_, "2", "0", "0", "1", "30", "40"}},
        {3, {synth_, "1", "0", "0", "0"}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(host_.AssignStoredVsti(c.track, c.fields));
    const TrackInfoRec* ti = Song().TrackInfo.data();
    ASSERT_NE(ti[1].VSTInstrument, nullptr);
    EXPECT_EQ(ti[1].VSTInstrument, ti[2].VSTInstrument);
    EXPECT_NE(ti[3].VSTInstrument, ti[1].VSTInstrument);
    EXPECT_EQ(ti[1].VSTIInstance, 2);
    EXPECT_EQ(ti[3].VSTIInstance, 1);
    EXPECT_TRUE(ti[1].VSTILockedProg);
    EXPECT_TRUE(ti[2].VSTIMustBeChnlZero);

    const std::optional<VstiInfo> stored = host_.VstInstrument(1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->FileName, synth_);
    EXPECT_EQ(stored->Instance, 2);
    EXPECT_TRUE(stored->LockedProg);
    // A track without an instrument yields an empty optional.
    EXPECT_FALSE(host_.VstInstrument(4));

    host_.DropVstInstrument(1);
    EXPECT_EQ(Song().TrackInfo[1].VSTInstrument, nullptr);
    EXPECT_FALSE(host_.VstInstrument(1));
    EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(RegistrySong, AnUnlistedStoredInstrumentLoadsOnlyOnceAgreed) {
    const std::string unlisted = Install("synth", "song/Unlisted.so");
    // Only one answer is scripted. The refusal is remembered for the path, so the VstRegistered
    // call below returns false without a second question.
    ui_.Answer({mrNo});
    EXPECT_FALSE(host_.AssignStoredVsti(1, {unlisted, "1", "0", "0", "0"}));
    EXPECT_FALSE(host_.VstRegistered(unlisted)); // asked once per path and run
    EXPECT_EQ(ui_.shown.size(), 1u);
    EXPECT_EQ(VSTPlugins().Count(), 0u);
    EXPECT_EQ(Song().TrackInfo[1].VSTInstrument, nullptr);
    EXPECT_TRUE(host_.VstRegistered(synth_));
    // A missing file is turned down without asking, so the count of questions stays at 1.
    EXPECT_FALSE(host_.VstRegistered(tree_ + "/missing.so"));
    EXPECT_EQ(ui_.shown.size(), 1u);
}

} // namespace
} // namespace tv::test
