// The editor window's slots as the main window and the user meet them: the bank handed over,
// banks opened into tabs, the close question on the way out, and what the pool gets back.
#include "banks/sf2_riff.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "tests/sf_edit_ui/editor_fixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

namespace tv {
namespace {

using SfEditWindowSlots = test::EditorWindow;

// Counts the direct children of one root in a slot's tree. Branch 2 holds the presets, as the test
// with the "Silence" bank shows.
int BranchSize(const TBrelundForm& editor, int slot, int branch) {
    return int(editor.TreeModel(slot)->Root(branch)->Children.size());
}

// Qt returns null for a cell without an item, so this may only be asked for cells the editor has
// filled.
std::string Cell(const QTableWidget* grid, int row, int column) {
    return grid->item(row, column)->text().toStdString();
}

TEST_F(SfEditWindowSlots, UseSoundFontShowsThePooledBankAndKeepsItOnTheSecondCall) {
    TSf2Riff* bank = pool.GetSF(tim, false, true);
    ASSERT_NE(bank, nullptr);
    TBrelundForm& editor = Editor();
    // The last two arguments are bank and program: 0 and 40 focus the preset whose name starts
    // with 000:040.
    ASSERT_TRUE(editor.UseSoundFont(bank, 0, 40));
    EXPECT_EQ(editor.Slots()[0].Sf2File, bank);
    EXPECT_TRUE(editor.InUse(bank));
    EXPECT_EQ(editor.windowTitle().toStdString(), "Dalmik SoundFont Editor (2.6.0.0) - " + tim);
    EXPECT_EQ(BranchSize(editor, 0, 0), 520);
    EXPECT_EQ(BranchSize(editor, 0, 1), 210);
    EXPECT_EQ(BranchSize(editor, 0, 2), 136);
    EXPECT_EQ(editor.lbSoundFonts->item(0)->text(), "1: TimGM6mb");
    EXPECT_EQ(editor.lbSoundFonts->item(1)->text(), "2: empty");
    EXPECT_EQ(Cell(editor.leSFInfo, 1, 0), "File name");
    EXPECT_EQ(Cell(editor.leSFInfo, 1, 1), "TimGM6mb.sf2");
    EXPECT_EQ(Cell(editor.leSFInfo, 3, 1), "2.1");
    EXPECT_EQ(Cell(editor.StatisticsList, 0, 1), "520");
    // Only the rows the rule allows take edits.
    EXPECT_FALSE(editor.leSFInfo->item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(editor.leSFInfo->item(2, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(editor.leSFInfo->item(8, 1)->flags() & Qt::ItemIsEditable);
    // The preset asked for is focused: 000:040.
    const auto* focused = editor.TreeModel(0)->NodeAt(editor.Tree(0)->currentIndex());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->Data.Name.substr(0, 7), "000:040");
    EXPECT_TRUE(editor.PageVisible("Sample"));
    ASSERT_EQ(editor.History().Entries().size(), 1u);
    EXPECT_EQ(editor.History().Entries()[0], tim + ">0:0:0->->6");

    // Again with the same bank: nothing moves to the new preset.
    ASSERT_TRUE(editor.UseSoundFont(bank, 0, 0));
    // The node is looked up again from the current index, because the pointer fetched earlier
    // could not show that the focus had moved. The call asked for 0:0, yet 000:040 must still be
    // focused.
    focused = editor.TreeModel(0)->NodeAt(editor.Tree(0)->currentIndex());
    EXPECT_EQ(focused->Data.Name.substr(0, 7), "000:040");
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SfEditWindowSlots, ChangedPrivateBankInSlotZeroIsAskedAboutFirst) {
    TBrelundForm& editor = Editor();
    ASSERT_TRUE(editor.OpenSoundFont(CopyOfTim("Private.sf2"), false));
    TSf2Riff* priv = editor.Slots()[0].Sf2File;
    ASSERT_NE(priv, nullptr);
    // A bank opened through the editor belongs to its slot and is not known to the pool, unlike
    // the one handed over below.
    EXPECT_FALSE(pool.Exists(priv));
    // Set directly in place of a real edit. This mark is what brings up the question.
    priv->FChanged = true;
    TSf2Riff* handed = pool.GetSF(tim, false, true);

    // Cancel refuses the handover as a whole: the call returns false and the slot still holds the
    // same object.
    ui.Answer({mrCancel});
    EXPECT_FALSE(editor.UseSoundFont(handed, 0, 0));
    EXPECT_EQ(editor.Slots()[0].Sf2File, priv);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].caption, "Save SoundFont?");

    // No gives up the changes, and the slot then takes the bank from the pool.
    ui.Answer({mrNo});
    EXPECT_TRUE(editor.UseSoundFont(handed, 0, 0));
    EXPECT_EQ(editor.Slots()[0].Sf2File, handed);
}

TEST_F(SfEditWindowSlots, BankWithoutSamplesHidesTheSamplePage) {
    TBrelundForm& editor = Editor();
    // On failure the texts of the boxes shown are printed, which tells why the bank was refused.
    ASSERT_TRUE(editor.OpenSoundFont(NoSampleBank(), false))
        << ::testing::PrintToString(ui.Texts());
    EXPECT_FALSE(editor.PageVisible("Sample"));
    EXPECT_FALSE(editor.PageVisible("Instrument"));
    EXPECT_TRUE(editor.PageVisible("Preset"));
    EXPECT_EQ(BranchSize(editor, 0, 2), 1);
    // The fixture builds this preset with program 3 and bank 0. The tree writes the bank first and
    // pads both to three digits.
    EXPECT_EQ(editor.TreeModel(0)->Root(2)->Children[0]->Data.Name, "000:003 = Silence");
}

TEST_F(SfEditWindowSlots, AnotherSpellingOfAnOpenFileSelectsItsTab) {
    TBrelundForm& editor = Editor();
    editor.SelectTab(1);
    ASSERT_TRUE(editor.OpenSoundFont(tim, false));
    editor.SelectTab(2);
    // The folder ends in "banks/", so going up and back down with a "." in between reaches the
    // same file. Comparing the raw texts would miss that and load the bank a second time into slot
    // 2.
    ASSERT_TRUE(editor.OpenSoundFont(folder + "../banks/./TimGM6mb.sf2", false));
    EXPECT_EQ(editor.SelectedSlot(), 1);
    EXPECT_EQ(editor.Slots()[2].Sf2File, nullptr);
    EXPECT_EQ(editor.lbSoundFonts->currentRow(), 1);
    // Clicking the slot list's empty slot shows it with the commands off.
    const QRect row = editor.lbSoundFonts->visualItemRect(editor.lbSoundFonts->item(3));
    editor.show();
    // The click goes to the viewport because the item rectangle is given in its coordinates, not
    // in those of the list widget.
    QTest::mouseClick(editor.lbSoundFonts->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(editor.SelectedSlot(), 3);
    EXPECT_FALSE(editor.PageVisible("Preset"));
}

TEST_F(SfEditWindowSlots, MissingFilesAndUnmountedDrivesAreReported) {
    TBrelundForm& editor = Editor();
    EXPECT_FALSE(editor.OpenSoundFont(folder + "none.sf2", false));
    // The bank still exists on disk, so the second refusal can only come from the drive check.
    // TearDown mounts "/" again for the next test.
    SetMountedDrives({"/nowhere/"});
    EXPECT_FALSE(editor.OpenSoundFont(tim, false));
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"File not found: " + folder + "none.sf2",
                                                    "Drive not found: " + tim}));
    EXPECT_EQ(editor.Slots()[0].Sf2File, nullptr);
}

TEST_F(SfEditWindowSlots, FreeSoundFontsReleasesPooledAndPrivateBanks) {
    TSf2Riff* pooled = pool.GetSF(tim, false, true);
    TBrelundForm& editor = Editor();
    ASSERT_TRUE(editor.UseSoundFont(pooled, 0, 0));
    editor.SelectTab(1);
    ASSERT_TRUE(editor.OpenSoundFont(CopyOfTim("Private.sf2"), false));
    TSf2Riff* priv = editor.Slots()[1].Sf2File;
    // Only the private bank is marked, so one answer is enough for each attempt to free all slots.
    priv->FChanged = true;

    ui.Answer({mrCancel});
    // Cancel on one bank makes the whole call return false, and the caller must then keep the
    // editor's banks.
    EXPECT_FALSE(editor.FreeSoundFonts());
    EXPECT_EQ(editor.Slots()[1].Sf2File, priv);

    ui.Answer({mrNo});
    EXPECT_TRUE(editor.FreeSoundFonts());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(editor.Slots()[i].Sf2File, nullptr);
    EXPECT_FALSE(editor.InUse(pooled));
    EXPECT_TRUE(pool.List().empty()); // no track used it: the pool let it go
}

TEST_F(SfEditWindowSlots, YesWithAFailingSaveKeepsTheBank) {
    TBrelundForm& editor = Editor();
    ASSERT_TRUE(editor.OpenSoundFont(CopyOfTim("Private.sf2"), false));
    TSf2Riff* priv = editor.Slots()[0].Sf2File;
    priv->FChanged = true;
    ui.Answer({mrYes});
    // The count is far higher than one save should need, so further attempts within it fail too.
    FailNextFileWrites(1000);
    // Yes followed by a failed save has to act like Cancel, or the edits would be lost. The
    // changed mark stays as well, so a later close asks again.
    EXPECT_FALSE(editor.FreeSoundFonts());
    // The count does not belong to the editor, so it is cleared at once, before it can hit writes
    // that are not part of this check.
    FailNextFileWrites(0);
    EXPECT_EQ(editor.Slots()[0].Sf2File, priv);
    EXPECT_TRUE(priv->FChanged);
}

TEST_F(SfEditWindowSlots, SaveChangesTakesTheEditedRowsIntoTheBank) {
    TBrelundForm& editor = Editor();
    ASSERT_TRUE(editor.OpenSoundFont(tim, false));
    TSf2Riff* bank = editor.Slots()[0].Sf2File;
    // Shown and active first: entering the tabs pane refreshes the grid.
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    Pump();
    // Editing a cell changes only the grid. The button below carries this row and the next one
    // into the bank together.
    editor.leSFInfo->item(5, 1)->setText("Anna \u00c5berg"); // Designer, outside ASCII
    editor.leSFInfo->item(3, 1)->setText("2.4");
    ASSERT_TRUE(editor.btnUpdateInfo->isVisible() && editor.btnUpdateInfo->isEnabled());
    QTest::mouseClick(editor.btnUpdateInfo, Qt::LeftButton);
    // The literal is split because a hex escape takes every hex digit that follows: "\xC5berg"
    // would swallow the "b" and "e" too.
    EXPECT_EQ(bank->IENG, "Anna \xC5"
                          "berg"); // stored as Windows-1252 bytes
    // The text "2.4" is split at the dot, and its second part becomes the minor version.
    EXPECT_EQ(bank->ifil.wMinor, 4);
    EXPECT_TRUE(bank->FChanged);
    // One press makes one undo state, although two rows were edited.
    EXPECT_EQ(bank->UndoStates.size(), 1u);
    EXPECT_EQ(editor.lbSoundFonts->item(0)->text(), "1: TimGM6mb [changed]");
}

} // namespace
} // namespace tv
