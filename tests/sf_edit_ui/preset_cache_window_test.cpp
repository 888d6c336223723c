// The "Preset Cache" page of the editor window: loading the groups and entries from the
// settings, an entry click on the browser slot, adding groups, and removing entries.
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/preset_cache.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "tests/sf_edit_ui/editor_fixture.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>

namespace tv {
namespace {

// Drives the cache page of a shown editor window through real mouse clicks, with the settings
// store kept under temporary paths. Where a test needs entries at start, it pins them in the store
// before the window is created, because the tree is read from there. After clicks and menu actions
// the tests compare the tree model, the browser slot and the global selection. Two of them also go
// back to the store, through a second window or a direct read, to show that the change was saved
// and not just displayed.
class SfEditCacheWindow : public test::EditorWindow {
protected:
    DalmikStoreChoice Choice() {
        return ChooseDalmikStore(test::TempPath("program") + "/", test::TempPath("user") + "/");
    }
    // Group "Fav" with entries for programs 0 and 1 of TimGM6mb and one of a file that is gone.
    void StoreCache() {
        DalmikStore store(Choice());
        AddCacheGroup(store, "Fav");
        PinCachedPreset(store, "Fav", tim, 0, 0);
        PinCachedPreset(store, "Fav", folder + "Gone.sf2", 0, 0);
        PinCachedPreset(store, "Fav", tim, 0, 1);
    }
    TBrelundForm& Shown() {
        TBrelundForm& ed = Editor();
        ed.show();
        Pump();
        return ed;
    }
    void Click(TBrelundForm& ed, const TreeNode* node) {
        QTreeView* tree = ed.CacheTree();
        ed.PageControl2->setCurrentWidget(tree);
        // The group must be open and laid out first: visualRect is invalid for a row inside a
        // collapsed parent. A failed ASSERT below leaves this helper only, so the calling test
        // carries on.
        tree->expandAll();
        Pump();
        const QPoint centre = tree->visualRect(ed.CacheModel()->IndexOf(node)).center();
        ASSERT_TRUE(tree->viewport()->rect().contains(centre));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centre);
        Pump();
    }
};

TEST_F(SfEditCacheWindow, LoadsGroupsSkipsGoneFilesAndClicksOpenTheEntrysPreset) {
    StoreCache();
    TBrelundForm& ed = Shown();
    BankTreeModel* cache = ed.CacheModel();
    ASSERT_EQ(cache->RootCount(), 1);
    const TreeNode* group = cache->Root(0);
    EXPECT_EQ(group->Data.Name, "Fav");
    ASSERT_EQ(group->Children.size(), 2u);
    EXPECT_EQ(group->Children[0]->Data.Name.substr(0, 25), "TimGM6mb.sf2 - 000:000 = ");
    // The missing file in the middle is left out of the tree, but the entry after it keeps its
    // stored position: stored 0, 1, 2 become children 0 and 1 with SLIndex 0 and 2.
    EXPECT_EQ(group->Children[1]->Data.SLIndex, 2);

    Click(ed, group->Children[1].get());
    const TSf2Riff* bank = ed.Slots()[kBrowserSlot].Sf2File;
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->FileName, tim);
    ASSERT_NE(Selection().SelectedPreset, nullptr);
    EXPECT_EQ(Selection().SelectedPreset->Preset, 1);
    EXPECT_TRUE(ed.BrowserActive());
    const auto panels = ed.StatusBar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(panels.empty());
    EXPECT_TRUE(panels[0]->text().startsWith("Number of preset generators = "));
}

TEST_F(SfEditCacheWindow, RemovingTheMiddleEntryRenumbersKeysThatLoadAgain) {
    {
        DalmikStore store(Choice());
        AddCacheGroup(store, "Fav");
        for (int p : {0, 1, 2})
            PinCachedPreset(store, "Fav", tim, 0, p);
    }
    {
        // The inner scope ends the use of ed and group before editor.reset() destroys the window
        // they belong to.
        TBrelundForm& ed = Shown();
        const TreeNode* group = ed.CacheModel()->Root(0);
        ASSERT_EQ(group->Children.size(), 3u);
        Click(ed, group->Children[1].get());
        ed.ActionNamed("Removepreset1")->trigger();
        ASSERT_EQ(group->Children.size(), 2u);
        // Removing entry 1 of 0, 1, 2 moves the last one from index 2 to 1, leaving no gap in the
        // numbering.
        EXPECT_EQ(group->Children[1]->Data.SLIndex, 1);
    }
    // A new window has to load from the store, so this proves the renumbered keys were saved.
    editor.reset();
    TBrelundForm& again = Shown();
    const TreeNode* group = again.CacheModel()->Root(0);
    ASSERT_EQ(group->Children.size(), 2u);
    // Skips the 12 characters of the file name and the 3 of " - " to reach bank and program.
    EXPECT_EQ(group->Children[1]->Data.Name.substr(15, 7), "000:002");
}

TEST_F(SfEditCacheWindow, AddingAndRemovingGroups) {
    TBrelundForm& ed = Shown();
    // Pads and Keys are added, "pads" is refused as a duplicate despite its case, and the empty
    // name adds nothing and shows no message, hence two groups and one text.
    ui.Type({"Pads", "Keys", "pads", ""});
    for (int i = 0; i < 4; ++i)
        ed.ActionNamed("Addgroup1")->trigger();
    ASSERT_EQ(ed.CacheModel()->RootCount(), 2);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Group already exists"}));
    EXPECT_EQ(ui.inputPrompts.front().substr(0, 40), "New Preset Cache group|Name of new group");

    Click(ed, ed.CacheModel()->Root(0));
    ed.ActionNamed("Removegroup1")->trigger();
    ASSERT_EQ(ed.CacheModel()->RootCount(), 1);
    EXPECT_EQ(ed.CacheModel()->Root(0)->Data.Name, "Keys");
    const std::vector<CacheEntry> groups = ReadCacheGroups(DalmikStore(ed.StoreChoice()));
    ASSERT_EQ(groups.size(), 1u);
    // Keys was the second group; with Pads gone it is stored under key 0.
    EXPECT_EQ(groups[0].Key + "=" + groups[0].Value, "0=Keys");
}

} // namespace
} // namespace tv
