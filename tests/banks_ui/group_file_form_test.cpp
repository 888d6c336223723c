// The group-file editor offscreen: files dealt out to rows, one-preset naming, the group file
// refused as its own member, clearing, duplicating and volumes, saving per pool with its
// messages, and a folder scan answered with clicks, including the question after a pause.
#include "banks/group_file.h"
#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "banks/ui/group_file_form.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/banks_ui/sound_file_fixture.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace tv {
namespace {

// Drives the group-file editor with mouse clicks while its dialogs are replaced by hooks and its
// message boxes are recorded and answered from a script. A test picks rows with Select, prepares
// the file choice with Answer, clicks a button, then checks the rows, the boxes shown or the text
// on disk. The prepared choice is kept until replaced, so it must be set before the click that
// needs it. Each test starts with two banks in a fresh folder: one with a single preset, whose
// name is taken at once, and one with several, where bank and program decide.
class GroupFileForm : public testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApp(); }
    void SetUp() override {
        // The running test's name goes into the folder name, so banks and group files of one test
        // do not turn up in another.
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = test::FreshFolder("grp_" + name);
        // The only preset sits at 0:0. A row for another program, say 40, can therefore get this
        // name only through the one-preset rule and not through matching numbers.
        solo = test::WriteBank(folder + "/solo.sf2", {{"Solo Violin", 0, 0}});
        // Bank 0 has programs 0, 1, 2 and 40, and the one kit is 128:40. Row 3 serves as the
        // program this file cannot name, since there is no 0:3.
        multi = test::WriteBank(folder + "/multi.sf2", {{"Piano", 0, 0},
                                                        {"Organ", 0, 1},
                                                        {"Guitar", 0, 2},
                                                        {"Strings", 0, 40},
                                                        {"Kit", 128, 40}});
        // Only the path is set. A test that needs the file on disk writes it itself, so another
        // can take its absence as proof that nothing was saved.
        grp = folder + "/my.tvgrp";
        form.hooks.SoundFontDialog = [this](const Sf2DialogRequest& request) {
            requests.push_back(request);
            return answer;
        };
        // Gives a preset only while chooserGives is above zero, and then the very bank and program
        // it was called with. The count drops on each call, even below zero, so a test sets it
        // afresh: 1 lets just the next call succeed.
        form.hooks.ChoosePreset = [this](TSf2Riff*, int bank, int program, const std::string& h) {
            headings.push_back(h);
            if (chooserGives-- > 0) form.SetPreset(bank, program, "Chosen");
        };
        // Answers with grp whatever start path is offered, so a save that has to ask for a name
        // lands in the test's own folder.
        form.hooks.SaveFile = [this](const std::string&, const std::string&,
                                     const std::string& start) {
            saveStarts.push_back(start);
            return grp;
        };
        form.show();
    }
    void Select(std::initializer_list<int> rows) {
        form.lvFiles->clearSelection();
        for (int row : rows)
            form.lvFiles->topLevelItem(row)->setSelected(true);
        // The first row listed becomes the current one, so the list must not be empty. NoUpdate
        // moves the current item without touching the selection just built, which could otherwise
        // shrink to a single row.
        form.lvFiles->setCurrentItem(form.lvFiles->topLevelItem(*rows.begin()), 0,
                                     QItemSelectionModel::NoUpdate);
    }
    // Each call replaces both the main name and the list, so several files given for one click do
    // not carry over to the next single choice.
    void Answer(std::string main, std::vector<std::string> files = {}) {
        answer.Ok = true;
        answer.FileName = std::move(main);
        answer.Files = std::move(files);
    }
    // Bank 0 is the melodic pool and 128 the percussion pool. The row is a position in that pool:
    // in the melodic one it equals the program, while row 9 of the percussion one stands for kit
    // 40.
    const TGroupRow& Row(int row, int bank = 0) const { return form.Rows(bank)[size_t(row)]; }

    // Declared ahead of the form, so it is constructed first and destroyed last and outlives the
    // window whose boxes it answers.
    test::ScriptedUi ui;
    TGroupFileForm form;
    std::string folder, solo, multi, grp;
    Sf2DialogResult answer;
    std::vector<Sf2DialogRequest> requests;
    std::vector<std::string> headings, saveStarts;
    int chooserGives = 0;
};

TEST_F(GroupFileForm, FilesDealtOutAndOnePresetNaming) {
    Select({40});
    Answer(solo);
    QTest::mouseClick(form.btnSoundFile, Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Caption, "Assign Sound Source file(s) to program(s)");
    EXPECT_EQ(requests[0].Preset, 40);
    EXPECT_TRUE(requests[0].MultiSelect);
    // The file has no 0:40, so the name comes from its sole preset, while Bank and Prst hold the
    // row's own numbers, 0 and 40, instead of the file's 0:0.
    EXPECT_EQ(Row(40).PresetName, "Solo Violin");
    EXPECT_EQ(Row(40).Bank, 0);
    EXPECT_EQ(Row(40).Prst, 40);
    EXPECT_EQ(Row(40).Volume, "100");
    EXPECT_EQ(Row(40).FileName, "solo.sf2");
    EXPECT_TRUE(form.seVolume->isEnabled());
    EXPECT_TRUE(form.Unsaved());

    // Several files: the further ones first, the main selection last.
    Select({0, 1, 2});
    // Dealt out as multi, multi, solo. Rows 0 and 1 find 0:0 and 0:1 in multi; row 2 gets solo,
    // whose one preset names it although the program is 2.
    Answer(solo, {solo, multi, multi});
    QTest::mouseClick(form.btnSoundFile, Qt::LeftButton);
    EXPECT_EQ(Row(0).PresetName, "Piano");
    EXPECT_EQ(Row(1).PresetName, "Organ");
    EXPECT_EQ(Row(2).PresetName, "Solo Violin");
    EXPECT_EQ(Row(2).Prst, 2);

    // "All empty programs" with one file fills every empty row the file names; the others
    // go to the chooser, which gives nothing here.
    form.rgAssignTo->button(1)->click();
    Answer(multi);
    QTest::mouseClick(form.btnSoundFile, Qt::LeftButton);
    EXPECT_FALSE(requests.back().MultiSelect);
    // The file stays in the row even though no preset was given. A row can thus have a file and
    // still lack an assignment, which a later save has to settle.
    EXPECT_EQ(Row(3).FileName, "multi.sf2");
    EXPECT_FALSE(Row(3).HasAssignment());
    EXPECT_EQ(Row(40).PresetName, "Solo Violin"); // not empty, kept
    // Of 128 rows, 0, 1, 2 and 40 are filled already, which leaves 124. Those four are also the
    // only melodic programs in multi, so the chooser is asked for every empty row.
    EXPECT_EQ(headings.size(), 124u);
    // The wide target lasts for one assignment, so the next click does not fill the whole pool
    // again.
    EXPECT_EQ(form.rgAssignTo->checkedId(), 0);

    // A file that is no bank, and one whose path would split on reading.
    const std::string junk = folder + "/junk.sf2";
    test::WriteText(junk, "junk");
    Select({5});
    Answer(junk);
    // Emptied so that the last box can only come from this click.
    ui.shown.clear();
    QTest::mouseClick(form.btnSoundFile, Qt::LeftButton);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text, "Invalid file!");
}

TEST_F(GroupFileForm, TheGroupFileIsRefusedAsItsOwnMember) {
    // The refusal needs a known group file, so the name is set directly without opening anything.
    form.GrpFile = grp;
    test::WriteText(grp, "[Bank 0]\n");
    Select({7});
    Answer(grp);
    QTest::mouseClick(form.btnSoundFile, Qt::LeftButton);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Circular reference: the group file cannot reference itself!");
    EXPECT_FALSE(Row(7).HasFile());
    EXPECT_FALSE(form.Unsaved());

    // A row read from the file that names the file itself is not duplicated either.
    test::WriteText(grp, "[Bank 0]\n0=007|" + grp + "|\"Self\"|000:007|100\n");
    // The line's fields are program, file, quoted name, bank:preset and volume. Reading lets a
    // self-reference into row 7 that the dialog would refuse, so the duplicate button needs a
    // check of its own.
    form.OpenGroup();
    ASSERT_TRUE(Row(7).HasAssignment());
    Select({7});
    ui.shown.clear();
    QTest::mouseClick(form.btnDuplicate, Qt::LeftButton);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Circular reference: the group file cannot reference itself!");
    EXPECT_FALSE(Row(8).HasFile());
}

TEST_F(GroupFileForm, ClearDuplicateAndVolume) {
    Select({1});
    Answer(multi);
    QTest::mouseClick(form.btnSoundFile, Qt::LeftButton);
    form.seVolume->setValue(250);
    EXPECT_EQ(Row(1).Volume, "250");
    Select({1});
    QTest::mouseClick(form.btnDuplicate, Qt::LeftButton);
    EXPECT_EQ(Row(2).PresetName, "Guitar"); // the file's preset for the new row's program
    EXPECT_EQ(Row(2).Prst, 2);
    // The volume is copied from the source row, while the preset is looked up again for the new
    // program.
    EXPECT_EQ(Row(2).Volume, "250");
    // The selection moves on to the copy, which is why both rows have to be selected again before
    // clearing.
    EXPECT_TRUE(form.lvFiles->topLevelItem(2)->isSelected());
    EXPECT_FALSE(form.lvFiles->topLevelItem(1)->isSelected());

    Select({1, 2});
    QTest::mouseClick(form.btnClear, Qt::LeftButton);
    EXPECT_FALSE(Row(1).HasFile());
    EXPECT_FALSE(Row(2).HasAssignment());
    EXPECT_FALSE(form.seVolume->isEnabled());
}

TEST_F(GroupFileForm, SavingEachPoolWithItsMessages) {
    // Written to disk but not opened, so the form's melodic pool stays empty while Bank 0 of the
    // file holds a line that the save must keep.
    test::WriteText(grp, "[Bank 0]\n0=000|" + solo + "|\"Old\"|000:000|100\n");
    form.ShowPool(128);
    form.pcPools->setCurrentIndex(1);
    Select({9}); // kit 40 "Brush"
    Answer(multi);
    QTest::mouseClick(form.btnSoundFile, Qt::LeftButton);
    EXPECT_EQ(Row(9, 128).PresetName, "Kit");
    EXPECT_EQ(Row(9, 128).Bank, 128);
    // A row with a file but no preset: the chooser until it gives one.
    Select({0});
    Answer(solo);
    // A chooser that gives nothing shows that row 0 gets its name without it. The counting chooser
    // is put back afterwards.
    form.hooks.ChoosePreset = [](TSf2Riff*, int, int, const std::string&) {};
    QTest::mouseClick(form.btnSoundFile, Qt::LeftButton); // one preset: named at once
    form.hooks.ChoosePreset = [this](TSf2Riff*, int bank, int program, const std::string& h) {
        headings.push_back(h);
        if (chooserGives-- > 0) form.SetPreset(bank, program, "Chosen");
    };
    ui.shown.clear();
    // With no group file known, the save has to ask and gets grp from the SaveFile hook, the file
    // that already holds the old melodic line.
    form.GrpFile.clear();
    // One answer more than the two boxes expected; the size check below would catch a third box.
    ui.Answer({mrOk, mrOk, mrOk});
    QTest::mouseClick(form.btnSave, Qt::LeftButton);
    const std::vector<std::string> texts = ui.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Nothing to save in the Melodic pool!");
    EXPECT_EQ(texts[1], "Percussion pool:  Wrote 2 lines.");
    const MemIniFile saved(grp);
    // An empty pool leaves its section alone, so the earlier line survives the save.
    EXPECT_EQ(saved.ReadString("Bank 0", "0"), "000|" + solo + "|\"Old\"|000:000|100");
    // Keys count written lines, not rows: rows 0 and 9 become keys 0 and 1. The first field holds
    // the row and the fourth the preset, hence 009 beside 128:040. For row 0 the file lends only
    // its name, and 128:000 follows the row's kit.
    EXPECT_EQ(saved.ReadString("Bank 128", "0"), "000|" + solo + "|\"Solo Violin\"|128:000|100");
    EXPECT_EQ(saved.ReadString("Bank 128", "1"), "009|" + multi + "|\"Kit\"|128:040|100");
    EXPECT_FALSE(form.Unsaved());
    EXPECT_EQ(form.windowTitle().toStdString(), grp);

    // An unwritable file keeps its old text.
    std::string before;
    // Taken after the successful save, so that a truncated or half-written file would show up as a
    // difference.
    ASSERT_TRUE(ReadWholeFile(grp, before));
    form.ShowPool(0);
    form.pcPools->setCurrentIndex(0);
    Select({3});
    Answer(multi);
    chooserGives = 1; // multi has no 0:3: the chooser gives one when the save asks
    QTest::mouseClick(form.btnSoundFile, Qt::LeftButton);
    ui.shown.clear();
    // Armed right before the click, so that the single failure falls on the save and not on a file
    // the test prepares.
    FailNextFileWrites(1);
    QTest::mouseClick(form.btnSave, Qt::LeftButton);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text, "Could not write to Group file - access forbidden");
    std::string after;
    ASSERT_TRUE(ReadWholeFile(grp, after));
    EXPECT_EQ(after, before);
}

TEST_F(GroupFileForm, SaveAsksForMissingPresetsUntilOneIsChosen) {
    Select({3});
    Answer(multi); // multi has no 0:3
    QTest::mouseClick(form.btnSoundFile, Qt::LeftButton);
    ASSERT_FALSE(Row(3).HasAssignment());
    // Without a chooser the save stops after the box and writes nothing.
    auto chooser = std::move(form.hooks.ChoosePreset);
    // An unset hook is not the same as one that gives nothing: with the latter the save asks
    // again, with the former it ends after one box.
    form.hooks.ChoosePreset = nullptr;
    ui.shown.clear();
    QTest::mouseClick(form.btnSaveAs, Qt::LeftButton);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "You MUST defined which Preset to use for this Midi Program!"}));
    EXPECT_FALSE(FileExists(grp));
    EXPECT_TRUE(form.Unsaved());
    form.hooks.ChoosePreset = std::move(chooser);
    headings.clear();
    chooserGives = 0;
    form.hooks.ChoosePreset = [this](TSf2Riff*, int bank, int program, const std::string& h) {
        headings.push_back(h);
        // Two calls end without a preset and the third gives 0:40, which multi does have. That
        // makes three headings but only two warning boxes.
        if (headings.size() == 3) form.SetPreset(bank, 40, "Strings");
        (void)program;
    };
    ui.shown.clear();
    QTest::mouseClick(form.btnSaveAs, Qt::LeftButton);
    EXPECT_EQ(headings.size(), 3u);
    EXPECT_EQ(headings[0], GroupRowCaption(false, 3));
    const std::vector<std::string> texts = ui.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         "You MUST defined which Preset to use for this Midi Program!"),
              2);
    // The row's program and the preset in the file are separate fields: program 3 is to play 0:40
    // of multi.
    EXPECT_EQ(MemIniFile(grp).ReadString("Bank 0", "0"),
              "003|" + multi + "|\"Strings\"|000:040|100");
    // The saved group reads as a bank.
    TSf2Riff bank;
    TSf2RawData raw;
    ASSERT_EQ(ReadGroupFile(bank, grp, raw), 0);
    ASSERT_EQ(bank.AllPresets.size(), 1u);
    // On reading, the preset takes the number of the row, 3, and not the 40 it has in its own
    // file.
    EXPECT_EQ(bank.AllPresets[0]->Preset, 3);
}

TEST_F(GroupFileForm, FolderScanWithAnswersAndTheBreakQuestion) {
    const std::string scan = folder + "/scan";
    std::filesystem::create_directories(scan);
    // The leading numbers of the file name are bank and program, so 000-002 leads to row 2
    // although the preset inside is 0:0.
    test::WriteBank(scan + "/000-002EPiano.sf2", {{"E.Piano", 0, 0}});
    test::WriteBank(scan + "/128-000Std.sf2", {{"Std", 128, 0}});
    test::WriteBank(scan + "/012-005X.sf2", {{"Clav", 0, 0}});
    test::WriteBank(scan + "/Noname.sf2", {{"Pad", 0, 0}});
    // The name alone would lead to row 3, so an empty row there shows that the content counts as
    // well.
    test::WriteText(scan + "/003-Broken.sf2", "not a bank");
    test::WriteText(scan + "/notes.txt", "not a sound file");
    form.hooks.BrowseFolder = [&](const std::string&) { return scan; };
    form.SetBreakInterval(80);
    form.cbSkipBanks->setChecked(true);

    // Queued before the page change, because the change itself brings up the box that explains the
    // naming.
    ui.Answer({mrOk});
    form.pcPages->setCurrentIndex(1);
    EXPECT_EQ(form.lblStatus->text().toStdString(), "Start by selecting the folder...");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("\"000-002ElectricPiano.sf2\""), std::string::npos);

    // The answers, by the file the scan waits for: the numbered one is accepted at once; the
    // unnamed one waits past the break question (Retry), then row 20 is picked and accepted.
    bool askedBreak = false;
    std::vector<std::string> waitedFor;
    QTimer clicker;
    QElapsedTimer waiting;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        // The timer also fires while the scan is between files, and only a waiting scan may be
        // answered.
        if (form.SelectRow != TAddFiles::WAITING) return;
        const std::string status = form.lblStatus->text().toStdString();
        // A new status text marks the next file waited for and restarts the clock. Later ticks for
        // the same file add no entry.
        if (waitedFor.empty() || waitedFor.back() != status) {
            waitedFor.push_back(status);
            waiting.start();
        }
        EXPECT_TRUE(form.btnAccept->isEnabled());
        EXPECT_FALSE(form.btnOK->isEnabled());
        if (status.find("Noname") == std::string::npos) {
            form.btnAccept->click();
        } else {
            // Row 20 once the break question came (on a loaded machine not by a fixed time).
            askedBreak = !ui.shown.empty() &&
                         ui.shown.back().text == "Taking a break? Want to stop now or try again?";
            // After five seconds the file is accepted anyway with askedBreak still false, so a
            // question that never comes fails the test instead of hanging it.
            if (!askedBreak && waiting.elapsed() < 5000) return;
            form.lvFiles->clearSelection();
            form.lvFiles->topLevelItem(20)->setSelected(true);
            form.btnAccept->click();
        }
    });
    // Has to run before the folder button is clicked. That click returns only when the scan is
    // over, and the answers come from timer events handled during its waits.
    clicker.start(10);
    // More answers than one question needs, because on a slow machine the break question can come
    // repeatedly.
    ui.Answer({mrRetry, mrRetry, mrRetry, mrRetry, mrRetry, mrRetry, mrRetry, mrRetry});
    QTest::mouseClick(form.btnFolder, Qt::LeftButton);
    clicker.stop();

    EXPECT_TRUE(askedBreak);
    const std::vector<std::string> texts = ui.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), scan + "/003-Broken.sf2 - Invalid file!"), 1);
    EXPECT_FALSE(Row(3).HasFile());
    // Only the E.Piano file and the unnamed one reach a wait; the broken one, the two skipped ones
    // and the text file do not.
    EXPECT_EQ(waitedFor.size(), 2u);
    EXPECT_EQ(form.lblStatus->text().toStdString(), "DONE");
    EXPECT_EQ(Row(2).PresetName, "E.Piano");
    EXPECT_EQ(Row(2).Prst, 2);
    EXPECT_EQ(Row(20).PresetName, "Pad");
    EXPECT_FALSE(Row(0).HasFile()); // 128-000 skipped in the melodic pool
    EXPECT_FALSE(Row(5).HasFile()); // 012-005 skipped while the box is ticked
    EXPECT_FALSE(form.btnAccept->isEnabled());
    EXPECT_TRUE(form.btnOK->isEnabled());
    EXPECT_TRUE(form.Unsaved());
}

TEST_F(GroupFileForm, OkAsksAboutUnsavedChanges) {
    Select({1});
    Answer(multi);
    QTest::mouseClick(form.btnSoundFile, Qt::LeftButton);
    // Cancel keeps the window open with the change still pending, so the second click asks again,
    // and No then closes it.
    ui.Answer({mrCancel});
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ui.shown.back().text, "The group has been changed! Do you want to save the changes?");
    ui.Answer({mrNo});
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(GroupFileForm, ScreenshotWithBothPoolsFilled) {
    const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the picture";
    Select({0, 1, 2});
    Answer(multi);
    QTest::mouseClick(form.btnSoundFile, Qt::LeftButton);
    Select({40});
    Answer(solo);
    QTest::mouseClick(form.btnSoundFile, Qt::LeftButton);
    // The pool is switched before selecting, because the row numbers refer to the pool on display.
    form.pcPools->setCurrentIndex(1);
    Select({9});
    Answer(multi);
    QTest::mouseClick(form.btnSoundFile, Qt::LeftButton);
    // Runs the event loop briefly so that pending repaints are done before the window is grabbed.
    QTest::qWait(50);
    // Saving a pixmap creates no directories, so the folder named by the variable must already
    // exist.
    EXPECT_TRUE(form.grab().save(QString(shots) + "/group-file-percussion.png"));
    form.pcPools->setCurrentIndex(0);
    form.lvFiles->setCurrentItem(form.lvFiles->topLevelItem(0));
    QTest::qWait(50);
    EXPECT_TRUE(form.grab().save(QString(shots) + "/group-file-melodic.png"));
}

} // namespace
} // namespace tv
