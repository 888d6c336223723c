// The folder browser in the editor window: file and preset clicks on the browser slot, opening
// the browsed file into a tab, "Remove folder" and "Copy preset".
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "tests/sf_edit_ui/browser_fixture.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

namespace tv {
namespace {

using SfEditBrowser = test::BrowserWindow;

// Comparing the bank pointer and the child count before and after the second click catches a
// reload as well as presets appended a second time.
TEST_F(SfEditBrowser, FileClickedTwiceOpensOnceAndListsItsPresets) {
    TBrelundForm& ed = Shown();
    ed.Tree(kBrowserSlot)->expandAll();
    TreeNode* file = FileNode(ed, "TimGM6mb.sf2");
    ASSERT_NE(file, nullptr);
    Click(ed, file);
    const TSf2Riff* first = ed.Slots()[kBrowserSlot].Sf2File;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FileName, tim);
    ASSERT_EQ(file->Children.size(), first->AllPresets.size());
    // Only the ten-character prefix is compared, so the check does not depend on what the bank
    // calls its first preset.
    EXPECT_EQ(file->Children[0]->Data.Name.substr(0, 10), "000:000 = ");
    EXPECT_TRUE(ed.BrowserActive());
    Click(ed, file);
    EXPECT_EQ(ed.Slots()[kBrowserSlot].Sf2File, first);
    EXPECT_EQ(file->Children.size(), first->AllPresets.size());
    // The tab slots, 0 to kBankTabs - 1, must stay empty while the browser slot holds the bank.
    for (int tab = 0; tab < kBankTabs; ++tab)
        EXPECT_EQ(ed.Slots()[tab].Sf2File, nullptr); // never through a tab or the pool
}

TEST_F(SfEditBrowser, PresetClickShowsItsLabelAndScrollPosition) {
    TBrelundForm& ed = Shown();
    ed.Tree(kBrowserSlot)->expandAll();
    TreeNode* file = FileNode(ed, "TimGM6mb.sf2");
    Click(ed, file);
    // The click on the file lists its presets after expandAll has run, so the node is expanded
    // again to give the preset a row that can be clicked.
    ed.Tree(kBrowserSlot)->expand(ed.TreeModel(kBrowserSlot)->IndexOf(file));
    Pump();
    const TreeNode* preset = file->Children[3].get();
    Click(ed, preset);
    EXPECT_TRUE(ed.PageVisible("Preset"));
    EXPECT_EQ(ed.laPreset->text().toStdString(), "TimGM6mb.sf2 - " + preset->Data.Name);
    // The scroll bar counts from 0: N presets give a maximum of N - 1, and Children[3] gives the
    // value 3.
    EXPECT_EQ(ed.sbSelPreset->maximum(), int(file->Children.size()) - 1);
    EXPECT_EQ(ed.sbSelPreset->value(), 3);

    ed.ActionNamed("CopyPreset1")->trigger();
    ASSERT_EQ(ed.CopyItems().size(), 1u);
    EXPECT_EQ(ed.CopyItems()[0].Kind, nPreset);
}

TEST_F(SfEditBrowser, DoubleClickOpensIntoTheFirstEmptyTabOrAsks) {
    TBrelundForm& ed = Shown();
    ed.Tree(kBrowserSlot)->expandAll();
    Pump();
    const std::string other = CopyOfTim("Other.sf2");
    // The second file was copied after the tree was built, so only a rebuild lists it. Nodes are
    // looked up afresh by FileNode after each rebuild, since older pointers may no longer be
    // valid.
    ed.BuildFolderTree();
    ed.Tree(kBrowserSlot)->expandAll();
    Pump();
    Click(ed, FileNode(ed, "TimGM6mb.sf2")); // a double click's first press
    Click(ed, FileNode(ed, "TimGM6mb.sf2"), true);
    ASSERT_NE(ed.Slots()[0].Sf2File, nullptr);
    EXPECT_EQ(ed.Slots()[0].Sf2File->FileName, tim);

    // Every tab full: Cancel opens nothing.
    for (int tab = 1; tab < kBankTabs; ++tab) {
        // Tab 0 is already taken, so tabs 1 to kBankTabs - 1 each open a copy under its own name
        // (T1.sf2, T2.sf2 and so on) until none is empty.
        ed.SelectTab(tab);
        ASSERT_TRUE(ed.OpenSoundFont(CopyOfTim("T" + std::to_string(tab) + ".sf2"), false));
    }
    ed.BuildFolderTree();
    ed.Tree(kBrowserSlot)->expandAll();
    Pump();
    // The answer has to be queued before the double click, because the question appears while that
    // click is handled.
    ui.Answer({mrCancel});
    Click(ed, FileNode(ed, "Other.sf2"));
    Click(ed, FileNode(ed, "Other.sf2"), true);
    // Cancel refuses only the tab: the first press has already loaded Other.sf2 into the browser
    // slot, and tab 0 keeps its bank.
    EXPECT_EQ(ed.Slots()[kBrowserSlot].Sf2File->FileName, other);
    EXPECT_EQ(ed.Slots()[0].Sf2File->FileName, tim);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text.substr(0, 45), "There is no empty tab available for the Sound");
}

TEST_F(SfEditBrowser, RemoveFolderRewritesTheStoredList) {
    const std::string second = test::TempPath("second") + "/";
    std::filesystem::create_directories(second);
    TBrelundForm& ed = Shown();
    {
        // The enclosing block ends the store's life before BuildFolderTree reads the folder list,
        // and the same holds before the list is read back below.
        DalmikStore store(ed.StoreChoice());
        store.WriteString("FolderHistory SF2", "1", second);
    }
    ed.BuildFolderTree();
    ASSERT_EQ(ed.TreeModel(kBrowserSlot)->RootCount(), 2);
    // The click makes the first folder the selected one, which is what the remove action works on.
    Click(ed, ed.TreeModel(kBrowserSlot)->Root(0));
    ed.ActionNamed("Removefolder1")->trigger();
    ASSERT_EQ(ed.TreeModel(kBrowserSlot)->RootCount(), 1);
    EXPECT_EQ(ed.TreeModel(kBrowserSlot)->Root(0)->Data.Name, second);
    // The remaining folder moves from key 1 to key 0, so the stored list is renumbered without a
    // gap and not just shortened.
    EXPECT_EQ(DalmikStore(ed.StoreChoice()).ReadSectionValues("FolderHistory SF2"),
              (std::vector<std::pair<std::string, std::string>>{{"0", second}}));
}

} // namespace
} // namespace tv

namespace tv {
namespace {

// Navigation starts from the shared Selection() alone: the test sets only a preset there, and the
// editor must find the instrument and sample itself and focus the matching node in tab 0.
TEST_F(SfEditBrowser, NavigationBarGoesFromThePresetToItsFirstInstrumentsSample) {
    TBrelundForm& ed = Shown();
    ASSERT_TRUE(ed.OpenSoundFont(tim, false));
    Pump();
    RPresetData* preset = nullptr;
    // More than one layer is required because the check below reads Layers[1].Inst; the first
    // preset that qualifies is kept.
    for (const auto& p : ed.Slots()[0].Sf2File->AllPresets)
        if (!preset && p->Layers.size() > 1) preset = p.get();
    ASSERT_NE(preset, nullptr);
    Selection().SelectedPreset = preset;
    Selection().SelectedInstrument = nullptr;
    Selection().SelectedSample = nullptr;
    // The browser is made active on purpose, so the later check shows that navigating hands
    // control back to the bank's tab.
    ed.SetBrowserActive(true);
    ed.ActionNamed("btnNavSamples")->trigger();
    Pump();
    EXPECT_FALSE(ed.BrowserActive());
    const TreeNode* focused = ed.TreeModel(0)->NodeAt(ed.Tree(0)->currentIndex());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->Data.iType, nSample);
    EXPECT_EQ(Selection().SelectedInstrument, preset->Layers[1].Inst);

    // Going back starts from the focused sample node and must land on a preset node.
    ed.ActionNamed("btnNavPresets")->trigger();
    Pump();
    focused = ed.TreeModel(0)->NodeAt(ed.Tree(0)->currentIndex());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->Data.iType, nPreset);
}

} // namespace
} // namespace tv
