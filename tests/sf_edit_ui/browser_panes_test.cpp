// The browser and cache panes as the user works them: entering the panes and changing pages,
// pinning a preset into cache groups with TAddToCacheForm, the preset scroll bar in each pane,
// the tool buttons, "Link node", and the tabs' commands blocked while the browser is in use.
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/preset_cache.h"
#include "editors/soundfont/ui/add_to_cache_form.h"
#include "tests/sf_edit_ui/browser_fixture.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>

#include <cstdlib>

namespace tv {
namespace {

// Works the browser, cache and tab panes of the editor window with mouse clicks and keys, then
// reads the action states, the selection, the banks and the store. Tests start with Shown(), which
// stores the bank folder before the window is created, and reach a browsed preset by clicking its
// file first, as its nodes are read after that click. Which pane was clicked last decides what the
// commands act on, so the order of the clicks matters. Dialogs are answered by hooks and queued
// replies that must be set before the click that opens them.
enum Branch { kInstruments = 1, kPresets = 2 };

// Adds the tab side to the browser fixture. The click helpers end in Pump(), so a test can check
// the outcome on its next line.
class SfEditBrowserPanes : public test::BrowserWindow {
protected:
    bool Enabled(const char* action) { return editor->ActionNamed(action)->isEnabled(); }
    void ClickPage(TBrelundForm& ed, int page) {
        QTabBar* bar = ed.PageControl2->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
        Pump();
    }
    // The slot is looked up at the time of the click, so the node must come from the tree of the
    // tab selected then.
    void ClickTab(TBrelundForm& ed, const TreeNode* node) {
        ClickIn(ed.Tree(ed.SelectedSlot()), ed.TreeModel(ed.SelectedSlot()), node);
    }
    // There is no bounds check, so index must be below the number of presets. Tests fetch the node
    // again after an edit instead of keeping the pointer, since a change to the bank can replace
    // nodes.
    const TreeNode* TabPreset(TBrelundForm& ed, size_t index) {
        return ed.TreeModel(ed.SelectedSlot())->Root(kPresets)->Children[index].get();
    }
    // A click on the scroll bar's left arrow: it takes the focus and steps back by one.
    void ScrollBack(TBrelundForm& ed) {
        QScrollBar* bar = ed.sbSelPreset;
        ASSERT_TRUE(bar->isVisible());
        QStyleOptionSlider option;
        // QScrollBar keeps its own option setup protected, so the option is filled by hand. The
        // style needs the range, value and steps to work out where the arrow lies.
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        const QRect arrow = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                         QStyle::SC_ScrollBarSubLine, bar);
        ASSERT_FALSE(arrow.isEmpty());
        // The bar must stand above its minimum, or there is no step back to take. A failed ASSERT
        // leaves only this helper, and the test goes on.
        const int before = bar->value();
        QTest::mouseClick(bar, Qt::LeftButton, {}, arrow.center());
        Pump();
        ASSERT_TRUE(bar->hasFocus());
        ASSERT_EQ(bar->value(), before - 1);
    }
    // With Shift and Ctrl held, X deletes the selected preset and Z undoes that.
    void Keys(QWidget* to, Qt::Key key) {
        QTest::keyClick(to, key, Qt::ShiftModifier | Qt::ControlModifier);
        Pump();
    }
    std::vector<CacheEntry> Entries(TBrelundForm& ed, const std::string& group) {
        return ReadCacheEntries(DalmikStore(ed.StoreChoice()), group);
    }
};

TEST_F(SfEditBrowserPanes, EnteringThePanesAndChangingPagesSetTheCommands) {
    TBrelundForm& ed = Shown();
    ASSERT_TRUE(ed.OpenSoundFont(tim, false));
    Pump();
    // BrowsedPreset clicks the file and gives back the preset's node; the outer click then selects
    // the preset itself.
    Click(ed, BrowsedPreset(ed, 2));
    EXPECT_TRUE(ed.BrowserActive());
    for (const char* name : {"btnCachePreset", "btnCopyPreset", "AddToCache1", "CopyPreset1"})
        EXPECT_TRUE(Enabled(name)) << name;
    EXPECT_FALSE(Enabled("btnAddCacheGroup"));

    ClickTab(ed, TabPreset(ed, 0));
    EXPECT_FALSE(ed.BrowserActive());
    for (const char* name : {"btnCachePreset", "btnCopyPreset", "btnOpenInEditor",
                             "btnRemoveFolder", "Removefolder1", "AddToCache1"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_TRUE(Enabled("Delete1"));

    ClickPage(ed, 1);
    EXPECT_TRUE(ed.BrowserActive());
    EXPECT_TRUE(Enabled("btnAddCacheGroup"));
    // Entering the cache page makes the browser active, but no cached preset is selected yet, so
    // pinning and removing stay off.
    EXPECT_FALSE(Enabled("btnCachePreset"));
    EXPECT_FALSE(Enabled("btnRemCachedPreset"));
    ClickPage(ed, 0);
    EXPECT_FALSE(Enabled("btnAddCacheGroup"));
    EXPECT_TRUE(Enabled("btnOpenInEditor"));
    EXPECT_TRUE(Enabled("btnAddFolder"));
}

TEST_F(SfEditBrowserPanes, BrowserInUseBlocksTheTabsDeleteAndUndo) {
    TBrelundForm& ed = Shown();
    // Works on a copy, because the test edits the bank.
    ASSERT_TRUE(ed.OpenSoundFont(CopyOfTim("Edit.sf2"), false));
    Pump();
    const TSf2Riff& bank = *ed.Slots()[0].Sf2File;
    const size_t presets = bank.AllPresets.size();
    ClickTab(ed, TabPreset(ed, 0));
    ui.Answer({mrOk}); // the note after deleting presets
    Keys(ed.Tree(0), Qt::Key_X);
    ASSERT_EQ(bank.AllPresets.size(), presets - 1);

    Click(ed, BrowsedPreset(ed, 1));
    ASSERT_TRUE(ed.BrowserActive());
    QWidget* browser = ed.Tree(kBrowserSlot);
    ASSERT_TRUE(browser->hasFocus());
    Keys(browser, Qt::Key_Z);
    Keys(browser, Qt::Key_X);
    ed.Undo1Click();
    ed.Cut1Click();
    EXPECT_EQ(bank.AllPresets.size(), presets - 1);
    // The browsed file and the edited copy come from the same bank, so the count taken at the
    // start fits both.
    EXPECT_EQ(ed.Slots()[kBrowserSlot].Sf2File->AllPresets.size(), presets);

    ClickTab(ed, TabPreset(ed, 0));
    EXPECT_FALSE(ed.BrowserActive());
    Keys(ed.Tree(0), Qt::Key_Z);
    // Reads the slot again instead of using the earlier reference, so the check holds even if the
    // undo puts another bank object there.
    EXPECT_EQ(ed.Slots()[0].Sf2File->AllPresets.size(), presets);
}

TEST_F(SfEditBrowserPanes, PinningWritesOneEntryPerChosenGroupUnderItsNextKey) {
    TBrelundForm& ed = Shown();
    const TreeNode* node = BrowsedPreset(ed, 3);
    Click(ed, node);
    const RPresetData& preset = *node->Data.Prst;
    const std::string entry = "TimGM6mb.sf2 - " + node->Data.Name;
    const std::string value = CacheValue(tim, preset.Bank, preset.Preset);
    std::vector<std::string> listed;
    // Shows the dialog, clicks the rows given (the first comes selected), "New Group" when
    // asked, then OK.
    auto answer = [&](std::vector<int> rows, bool newGroup) {
        // rows and newGroup are copied because the hook runs after answer has returned; listed is
        // shared so the test can read it afterwards.
        ed.ExecDialog = [&, rows, newGroup](QDialog& d) {
            auto& f = dynamic_cast<TAddToCacheForm&>(d);
            f.show();
            Pump();
            EXPECT_EQ(f.windowTitle().toStdString(), "Preset Cache groups");
            if (newGroup) QTest::mouseClick(f.btnNewGroup, Qt::LeftButton);
            // Read after "New Group" was clicked, so a group just made is in the list.
            listed.clear();
            for (int i = 0; i < f.ListBox1->count(); ++i)
                listed.push_back(f.ListBox1->item(i)->text().toStdString());
            for (int row : rows) {
                const QRect at = f.ListBox1->visualItemRect(f.ListBox1->item(row));
                QTest::mouseClick(f.ListBox1->viewport(), Qt::LeftButton, {}, at.center());
            }
            QTest::mouseClick(f.btnOK, Qt::LeftButton);
            return f.result();
        };
    };
    ui.Type({"Fav"}); // no group yet: "New Group" runs first
    answer({}, false);
    ClickButton(ed, ed.tbBrowser, "btnCachePreset");
    EXPECT_EQ(listed, (std::vector<std::string>{"Fav"}));
    EXPECT_EQ(ed.PageControl2->currentWidget(), ed.CacheTree());

    // Pinning has switched to the cache page, so the file page and the preset are chosen again
    // before the second pin.
    ClickPage(ed, 0);
    Click(ed, node);
    ui.Type({"Pads"});
    // Row 0 comes selected and a click on row 1 adds to the selection, so this pin goes into both
    // groups.
    answer({1}, true);
    ClickButton(ed, ed.tbBrowser, "btnCachePreset");
    EXPECT_EQ(listed, (std::vector<std::string>{"Fav", "Pads"}));
    EXPECT_EQ(ui.inputPrompts.size(), 2u);

    const auto fav = Entries(ed, "Fav"), pads = Entries(ed, "Pads");
    // Keys count separately in each group: "Fav" got 0 from the first pin and 1 from the second,
    // while "Pads" starts at 0.
    ASSERT_EQ(fav.size(), 2u);
    EXPECT_EQ(fav[1].Key + "=" + fav[1].Value, "1=" + value);
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(pads[0].Key + "=" + pads[0].Value, "0=" + value);
    ASSERT_EQ(ed.CacheModel()->RootCount(), 2);
    const TreeNode* padsNode = ed.CacheModel()->Root(1);
    ASSERT_EQ(padsNode->Children.size(), 1u);
    EXPECT_EQ(padsNode->Children[0]->Data.Name, entry);

    // Destroying the window leaves ed, node and preset dangling. entry is a string of its own and
    // can still be compared with what the second window loads from the store.
    editor.reset();
    TBrelundForm& again = Shown();
    ASSERT_EQ(again.CacheModel()->RootCount(), 2);
    EXPECT_EQ(again.CacheModel()->Root(0)->Children.size(), 2u);
    EXPECT_EQ(again.CacheModel()->Root(1)->Children[0]->Data.Name, entry);
}

TEST_F(SfEditBrowserPanes, PinningNeedsAPresetAndSilence) {
    TBrelundForm& ed = Shown();
    Click(ed, BrowsedPreset(ed, 0));
    bool sounding = true;
    // The hook holds sounding by reference, so changing the variable below is enough to end the
    // note.
    ed.NoteSounding = [&] { return sounding; };
    ClickButton(ed, ed.tbBrowser, "btnCachePreset");
    EXPECT_TRUE(ui.inputPrompts.empty());
    EXPECT_EQ(ed.CacheModel()->RootCount(), 0);

    sounding = false;
    ed.Tree(kBrowserSlot)->setCurrentIndex({});
    // Calls the handler directly, since ClickButton would insist on an enabled button and no
    // preset is selected now.
    ed.btnCachePresetClick();
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "You need to select a preset in \"Folders, Files\" at first!"}));
    EXPECT_TRUE(ui.inputPrompts.empty());
}

TEST_F(SfEditBrowserPanes, ScrollBarStepsBackInTheFileTheGroupAndTheTab) {
    {
        // The group is stored before the window is created, so that it is there when the cache is
        // loaded, and under the same paths that Shown() uses. The block closes the store first.
        DalmikStore store(
            ChooseDalmikStore(test::TempPath("program") + "/", test::TempPath("user") + "/"));
        AddCacheGroup(store, "Fav");
        for (int p : {0, 1, 2})
            PinCachedPreset(store, "Fav", tim, 0, p);
    }
    TBrelundForm& ed = Shown();
    // This is the child at index 3, so one step back must land on index 2 of the same file.
    const TreeNode* third = BrowsedPreset(ed, 3);
    Click(ed, third);
    ScrollBack(ed);
    const TreeNode* second = third->Parent->Children[2].get();
    EXPECT_EQ(ed.TreeModel(kBrowserSlot)->NodeAt(ed.Tree(kBrowserSlot)->currentIndex()), second);
    EXPECT_EQ(Selection().SelectedPreset, second->Data.Prst);
    EXPECT_EQ(ed.laPreset->text().toStdString(), "TimGM6mb.sf2 - " + second->Data.Name);

    ClickPage(ed, 1);
    const TreeNode* group = ed.CacheModel()->Root(0);
    ClickIn(ed.CacheTree(), ed.CacheModel(), group->Children[2].get());
    ScrollBack(ed);
    EXPECT_EQ(ed.CacheModel()->NodeAt(ed.CacheTree()->currentIndex()), group->Children[1].get());
    ASSERT_NE(Selection().SelectedPreset, nullptr);
    // The pins were made for presets 0, 1 and 2, so stepping back from the third entry gives
    // preset 1.
    EXPECT_EQ(Selection().SelectedPreset->Preset, 1);

    ASSERT_TRUE(ed.OpenSoundFont(tim, false));
    Pump();
    ClickTab(ed, TabPreset(ed, 5));
    ScrollBack(ed);
    EXPECT_EQ(ed.TreeModel(0)->NodeAt(ed.Tree(0)->currentIndex()), TabPreset(ed, 4));
    EXPECT_EQ(Selection().SelectedPreset, TabPreset(ed, 4)->Data.Prst);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SfEditBrowserPanes, CopyPresetThenPasteIntoATab) {
    TBrelundForm& ed = Shown();
    ASSERT_TRUE(ed.OpenSoundFont(NoSampleBank(), false));
    Pump();
    const TreeNode* node = BrowsedPreset(ed, 0);
    Click(ed, node);
    const std::string name = node->Data.Prst->PresetName;
    ClickButton(ed, ed.tbBrowser, "btnCopyPreset");
    // The click on the preset branch makes the tab the active pane, so the paste goes into its
    // bank and not to the browser.
    ClickTab(ed, ed.TreeModel(0)->Root(kPresets));
    ClickButton(ed, ed.ToolBar1, "btnPaste");
    const TSf2Riff& bank = *ed.Slots()[0].Sf2File;
    ASSERT_EQ(bank.AllPresets.size(), 2u);
    bool pasted = false;
    // Searches by name and layer count, so the test does not depend on where the pasted preset is
    // placed.
    for (const auto& p : bank.AllPresets)
        pasted =
            pasted || (p->PresetName == name && p->numLayers() == node->Data.Prst->numLayers());
    EXPECT_TRUE(pasted);
    EXPECT_FALSE(bank.AllInsts.empty());
}

TEST_F(SfEditBrowserPanes, OpenInEditorButtonUsesTheCurrentTab) {
    TBrelundForm& ed = Shown();
    // Row 2 is chosen while slot 0 is still empty, which shows that the file goes into the
    // selected tab and not the first free one.
    const QRect row = ed.lbSoundFonts->visualItemRect(ed.lbSoundFonts->item(2));
    QTest::mouseClick(ed.lbSoundFonts->viewport(), Qt::LeftButton, {}, row.center());
    Pump();
    ASSERT_EQ(ed.SelectedSlot(), 2);
    ed.Tree(kBrowserSlot)->expandAll();
    Click(ed, FileNode(ed, "TimGM6mb.sf2"));
    ClickButton(ed, ed.tbBrowser, "btnOpenInEditor");
    ASSERT_NE(ed.Slots()[2].Sf2File, nullptr);
    EXPECT_EQ(ed.Slots()[2].Sf2File->FileName, tim);
    EXPECT_EQ(ed.Slots()[0].Sf2File, nullptr);
    EXPECT_FALSE(ed.BrowserActive());
}

TEST_F(SfEditBrowserPanes, LinkNodeGoesFromALayerToItsInstrument) {
    TBrelundForm& ed = Shown();
    ed.resize(1400, 760);
    ed.findChild<QSplitter*>()->setSizes({900, 500}); // the navigation bar shows every button
    Pump();
    ASSERT_TRUE(ed.OpenSoundFont(tim, false));
    Pump();
    const TreeNode* preset = TabPreset(ed, 0);
    // The preset's child 1 stands for Layers[1], whose instrument is the node the link must reach.
    ClickTab(ed, preset->Children[1].get());
    const RInstData* inst = preset->Data.Prst->Layers[1].Inst;
    // Marks the browser as active on purpose: following the link must also hand control back to
    // the tab.
    ed.SetBrowserActive(true);
    ClickButton(ed, ed.navToolBar, "btnLinkNode");
    const TreeNode* focused = ed.TreeModel(0)->NodeAt(ed.Tree(0)->currentIndex());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->Data.iType, nInstrument);
    EXPECT_EQ(focused->Data.Inst, inst);
    EXPECT_FALSE(ed.BrowserActive());
}

TEST_F(SfEditBrowserPanes, Screenshots) {
    const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    const std::string second = test::TempPath("second") + "/";
    std::filesystem::create_directories(second);
    ASSERT_TRUE(CopyFile(tim, second + "Piano.sf2"));
    TBrelundForm& ed = Shown();
    ed.resize(1100, 720);
    {
        // Shown() writes only folder "0", so the second folder is added afterwards and
        // BuildFolderTree has to run to show it.
        DalmikStore store(ed.StoreChoice());
        store.WriteString("FolderHistory SF2", "1", second);
    }
    ed.BuildFolderTree();
    Click(ed, BrowsedPreset(ed, 4));
    ed.Tree(kBrowserSlot)->expandAll();
    Pump();
    ed.grab().save(QString("%1/browser_pane.png").arg(shots));

    // The hook clicks nothing and accepts the dialog, so the pin goes into the group that comes
    // selected, the one typed below.
    ed.ExecDialog = [&](QDialog& d) {
        d.show();
        Pump();
        d.grab().save(QString("%1/add_to_cache_form.png").arg(shots));
        return int(mrOk);
    };
    ui.Type({"Favourites"});
    ClickButton(ed, ed.tbBrowser, "btnCachePreset");
    ed.CacheTree()->expandAll();
    ClickIn(ed.CacheTree(), ed.CacheModel(), ed.CacheModel()->Root(0)->Children[0].get());
    ed.grab().save(QString("%1/preset_cache_page.png").arg(shots));
}

} // namespace
} // namespace tv
