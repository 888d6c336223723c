// The editor's options dialog, its about box, the history drop-down, the folder tree and the
// tab restored after the first show.
#include "editors/soundfont/ui/about_dalmik_form.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/dalmik_setup_form.h"
#include "tests/sf_edit_ui/editor_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace tv {
namespace {

using SfEditWindowDialogs = test::EditorWindow;

// Emits aboutToShow by hand, so that whatever fills the menu on opening runs without a popup, and
// then reads the actions it left behind. Separators are skipped, so an expected list names only
// the real entries.
std::vector<std::string> MenuTexts(QMenu* menu) {
    emit menu->aboutToShow();
    std::vector<std::string> texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts.push_back(a->text().toStdString());
    return texts;
}

TEST_F(SfEditWindowDialogs, SetupWritesPitchShiftAtTheClickAndMiddleCOnOk) {
    TBrelundForm& editor = Editor();
    TDalmikSetupForm* setup = editor.SetupForm();
    setup->show();
    EXPECT_EQ(setup->windowTitle(), "Setup");
    EXPECT_TRUE(setup->rbMiddleC3->isChecked());
    ASSERT_TRUE(setup->rbPitchPerfect->isVisible());
    QTest::mouseClick(setup->rbPitchPerfect, Qt::LeftButton);
    // The click alone stores this choice: the value reads 1 before OK is pressed, and the default
    // of 0 would give away a missing write.
    EXPECT_EQ(DalmikStore(editor.StoreChoice()).ReadInteger("Options", "Pitch Shift method", 0), 1);

    QTest::mouseClick(setup->rbMiddleC5, Qt::LeftButton);
    // Middle C waits for OK, unlike the pitch shift method. After the click the key must not even
    // exist yet.
    EXPECT_FALSE(DalmikStore(editor.StoreChoice()).ValueExists("Options", "Middle C"));
    ASSERT_TRUE(setup->btnOK->isVisible() && setup->btnOK->isEnabled());
    QTest::mouseClick(setup->btnOK, Qt::LeftButton);
    EXPECT_FALSE(setup->isVisible());
    // The default is the opposite of the expected value, so a key that was never written fails the
    // check. The later check after the menu command does the same the other way round.
    EXPECT_FALSE(DalmikStore(editor.StoreChoice()).ReadBool("Options", "Middle C", true));
    EXPECT_FALSE(editor.MiddleCIsC3());
    EXPECT_TRUE(editor.ActionNamed("MiddleC5")->isChecked());

    // The menu pair writes at once and the next dialog shows the choice.
    editor.ActionNamed("MiddleC3")->trigger();
    EXPECT_TRUE(DalmikStore(editor.StoreChoice()).ReadBool("Options", "Middle C", false));
    setup->show();
    // Layout 0 stands for C3 and 1 for C5. The test shows the dialog itself, so it also has to
    // hand over the editor's present choice.
    setup->SetLayout(editor.MiddleCIsC3() ? 0 : 1);
    EXPECT_TRUE(setup->rbMiddleC3->isChecked());
    // Escape closes on its release.
    setup->activateWindow();
    QTest::keyClick(setup, Qt::Key_Escape);
    EXPECT_FALSE(setup->isVisible());
}

TEST_F(SfEditWindowDialogs, AboutBoxTexts) {
    TBrelundForm& editor = Editor();
    QAction* about = editor.ActionNamed("AboutDalmik1");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isEnabled());
    EXPECT_EQ(about->text(), "&About Dalmik");
    // The box has the editor as its parent but lives on the stack. It is destroyed at the end of
    // the test body, before TearDown deletes the editor, so the parent never tries to delete it.
    TAboutDalmikForm box("2.6.0.0", &editor);
    box.show();
    EXPECT_EQ(box.windowTitle(), "About");
    std::vector<std::string> texts;
    // findChildren also searches nested widgets, so the texts are found wherever the labels sit
    // and whatever they are called.
    for (QLabel* label : box.findChildren<QLabel*>())
        texts.push_back(label->text().toStdString());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Dalmik SoundFont editor"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "This is version 2.6.0.0 of this software. Visit the home page for "
                        "updates and news."),
              texts.end());
    EXPECT_EQ(box.btnClose->text(), "&Close");
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());
}

TEST_F(SfEditWindowDialogs, HistoryDropDownListsAndClears) {
    TBrelundForm& editor = Editor();
    EXPECT_EQ(MenuTexts(editor.pmSf2Files), (std::vector<std::string>{"The history is empty"}));
    ASSERT_TRUE(editor.OpenSoundFont(tim, false));
    EXPECT_EQ(MenuTexts(editor.pmSf2Files), (std::vector<std::string>{"Clear the history", tim}));
    // Relies on the MenuTexts call just before, which left "Clear the history" as the first
    // action.
    editor.pmSf2Files->actions()[0]->trigger();
    EXPECT_TRUE(editor.History().Entries().empty());
    // The stored section must be emptied along with the list in memory. The editor reads its
    // history at creation, so leftovers would come back with the next window.
    EXPECT_TRUE(DalmikStore(editor.StoreChoice()).ReadSection("Sf2Pool").empty());
    EXPECT_TRUE(editor.btnOpenFile->isEnabled());
}

TEST_F(SfEditWindowDialogs, HistoryEntryRestoresTheStoredPresetAndLayer) {
    {
        TBrelundForm& first = Editor();
        // The place after the first ">" is traced by the checks below: 0:4:2 leads to the layer
        // with index 2 under the preset 000:004.
        DalmikStore(first.StoreChoice()).WriteString("Sf2Pool", "0", tim + ">0:4:2>->->8");
    }
    // Editor() builds a window only when the pointer is empty, so without this reset the next call
    // would return the one that had already read its history. The block above keeps the old
    // reference from being used afterwards.
    editor.reset();
    TBrelundForm& editor = Editor(); // reads the history at creation
    ASSERT_TRUE(editor.OpenSoundFont(tim, false));
    const TreeNode* focused = editor.TreeModel(0)->NodeAt(editor.Tree(0)->currentIndex());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->Data.iType, nLayer);
    EXPECT_EQ(focused->Data.SLIndex, 2);
    EXPECT_EQ(focused->Parent->Data.Name.substr(0, 7), "000:004");
}

TEST_F(SfEditWindowDialogs, FolderTreeFromTheStoreOrFromTheOpenBanks) {
    const std::string second = test::TempPath("more") + "/";
    std::filesystem::create_directories(second);
    TBrelundForm& editor = Editor();
    ASSERT_TRUE(editor.OpenSoundFont(tim, false));
    editor.BuildFolderTree();
    BankTreeModel* folders = editor.TreeModel(kBrowserSlot);
    ASSERT_EQ(folders->RootCount(), 1); // the open bank's folder, not stored
    EXPECT_EQ(folders->Root(0)->Data.Name, folder);
    EXPECT_EQ(folders->Root(0)->Children.size(), 1u);
    EXPECT_TRUE(DalmikStore(editor.StoreChoice()).ReadSection("FolderHistory SF2").empty());

    // The fixture's ChooseFolder returns this field at the time of the call, so it can be changed
    // between clicks to play the user's next pick.
    chosen = folder;
    editor.AddFolderClick(); // shown already: nothing stored
    EXPECT_TRUE(DalmikStore(editor.StoreChoice()).ReadSection("FolderHistory SF2").empty());
    chosen = second;
    editor.AddFolderClick();
    // The added folder joins the one already shown, which makes two roots, but only the added one
    // is stored, as entry 0.
    EXPECT_EQ(folders->RootCount(), 2);
    EXPECT_EQ(DalmikStore(editor.StoreChoice()).ReadString("FolderHistory SF2", "0"), second);
    editor.BuildFolderTree();
    ASSERT_EQ(folders->RootCount(), 1); // the stored list replaces the open banks' folders
    EXPECT_EQ(folders->Root(0)->Data.Name, second);
}

TEST_F(SfEditWindowDialogs, FirstShowRestoresTheStoredTabOnce) {
    TBrelundForm& editor = Editor();
    // The bank goes into slot 1 and slot 0 is selected again afterwards, so only the stored value
    // can bring tab 1 to the front.
    editor.SelectTab(1);
    ASSERT_TRUE(editor.OpenSoundFont(tim, false));
    editor.SelectTab(0);
    DalmikStore(editor.StoreChoice()).WriteInteger("Options", "Load tab", 1);
    editor.show();
    Pump();
    EXPECT_EQ(editor.SelectedSlot(), 1);
    // The user's later choice has to survive hiding and showing. A second restore would jump back
    // to tab 1.
    editor.SelectTab(0);
    editor.hide();
    editor.show();
    Pump();
    EXPECT_EQ(editor.SelectedSlot(), 0);
}

TEST_F(SfEditWindowDialogs, LaterCommandsAreDisabledAndTheWindowWritesItsPlace) {
    TBrelundForm& editor = Editor();
    ASSERT_TRUE(editor.OpenSoundFont(tim, false));
    for (const char* name : {"btnUndo"})
        EXPECT_FALSE(editor.ActionNamed(name)->isEnabled()) << name;
    for (const char* name :
         {"btnSetup", "Setup1", "btnHide", "FocusOnTreeview1", "Open1", "Save1", "Helpfile1"})
        EXPECT_TRUE(editor.ActionNamed(name)->isEnabled()) << name;
    editor.show();
    Pump();
    // Copied out first, because the store is opened again after the window that supplies the
    // choice is gone.
    const DalmikStoreChoice store = editor.StoreChoice();
    // The local reference hides the fixture's pointer of the same name, hence "this->". Destroying
    // the window is what makes it write its place.
    this->editor.reset();
    const DalmikStore written(store);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(written.ReadInteger("Options", "Load tab", -1), 0);
    EXPECT_EQ(written.ReadInteger("Options", "Window state", -1), 0);
    EXPECT_FALSE(written.ReadString("Options", "Window coords").empty());
    // Only the path and its ">" are compared, since the rest of the entry is the place inside the
    // bank.
    EXPECT_EQ(written.ReadString("Sf2Pool", "0").substr(0, tim.size() + 1), tim + ">");
}

} // namespace
} // namespace tv
