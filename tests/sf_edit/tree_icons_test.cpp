// The bank tree's pictures: each node kind its own, unused samples and instruments marked, the
// roots as open or closed folders.
#include "editors/soundfont/tree_icons.h"
#include "tests/support/model_bank.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Whether a sample or instrument counts as used depends on the references in the bank, so the test
// wires them up first: a split makes "piano" play "used", and a layer makes the preset play
// "piano", while "spare" and "lonely" stay unreferenced. TreeIconOf then gets each node together
// with the bank, because the node alone does not show whether something refers to its object.
TEST(SfEditTreeIcons, EachKindAndUseHasItsPicture) {
    test::ModelBank bank;
    RSampleData& used = bank.AddSample(100);
    RSampleData& spare = bank.AddSample(100);
    RInstData& piano = bank.AddInstrument();
    test::ModelBank::AddSplit(piano, &used);
    RInstData& lonely = bank.AddInstrument();
    RPresetData& preset = bank.AddPreset(0, 0);
    test::ModelBank::AddLayer(preset, &piano);
    struct Case {
        const char* name;
        TTreeData node;
        bool expanded;
        TreeIcon icon;
    };
    // Zone and layer rows carry two object pointers each, so the picture has to follow the node's
    // kind and not whichever pointer is set. An instrument node with a null object must be
    // tolerated and gets the unused picture.
    const Case cases[] = {
        {"used sample", {nSample, "", 0, &used, nullptr, nullptr}, false, kIconSample},
        {"unused sample", {nSample, "", 1, &spare, nullptr, nullptr}, false, kIconUnusedSample},
        {"used instrument",
         {nInstrument, "", -1, nullptr, &piano, nullptr},
         false,
         kIconInstrument},
        {"unused instrument",
         {nInstrument, "", -1, nullptr, &lonely, nullptr},
         false,
         kIconUnusedInstrument},
        {"instrument without object",
         {nInstrument, "", -1, nullptr, nullptr, nullptr},
         false,
         kIconUnusedInstrument},
        {"preset", {nPreset, "", -1, nullptr, nullptr, &preset}, false, kIconPreset},
        {"zone", {nSplit, "", 1, &used, &piano, nullptr}, false, kIconZone},
        {"layer", {nLayer, "", 1, nullptr, &piano, &preset}, false, kIconLayer},
        {"open root", {nPresets, "Presets", -1, nullptr, nullptr, nullptr}, true, kIconFolderOpen},
        {"closed root",
         {nSamples, "Samples", -1, nullptr, nullptr, nullptr},
         false,
         kIconFolderClosed},
    };
    // One expectation serves all rows, so the trace adds the row's name to a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TreeIconOf(c.node, c.expanded, bank.Bank()), c.icon);
    }
}

} // namespace
} // namespace tv
