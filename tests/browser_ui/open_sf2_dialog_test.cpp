/*
 * Tests the sound-source dialog, which loads the selected bank through a host, lists its presets
 * and lends a keyboard to play the chosen one. Small SoundFont files are written for each test,
 * and a scripted host stands between the dialog and the engine, recording reads, frees and waits.
 * A test prepares the host, passes it to the dialog through MakeDialog, and goes on watching it
 * through a plain pointer that is good only while the dialog lives. Two tests use an installed
 * bank instead and are skipped where it is absent.
 */
#include "banks/generators.h"
#include "banks/sf2_pool.h"
#include "browser/file_name_rules.h"
#include "browser/ui/open_sf2_dialog.h"
#include "core/core_options.h"
#include "platform/ini_file.h"
#include "tests/banks/peer_tools.h"
#include "tests/browser_ui/dialog_fixture.h"
#include "tests/browser_ui/fake_sound_source_host.h"
#include "tests/support/sf2_builder.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>

#include <cstdlib>
#include <sstream>
#include <tuple>

namespace tv::browser {
namespace {

using test::FileDialogTest;
using test::Sf2Zone;

// A SoundFont file of (bank, program, name) presets, all playing one short sample.
std::string WriteBank(const test::FileTree& tree, const std::string& rel,
                      std::vector<std::tuple<int, int, std::string>> presets) {
    // One sample and one instrument serve all presets: each preset zone points to instrument 0,
    // whose single zone points to sample 0.
    test::Sf2Builder b;
    b.samples = {{"Sine", 0, 20, 4, 16}};
    b.instruments = {{"Inst", {Sf2Zone{{{gen::sampleID, 0}}}}}};
    // The tuple holds bank before program, but the builder takes the name, then program, then
    // bank. {8, 1, "Bells"} therefore goes in as Bells, 1, 8 and is listed as 008:001.
    for (const auto& [bank, program, name] : presets)
        b.presets.push_back(
            {name, uint16_t(program), uint16_t(bank), {Sf2Zone{{{gen::instrument, 0}}}}});
    const std::string path = tree.Root() + rel;
    // The folder part, such as banks/, is created before the file is written into it.
    tree.Folder(FolderPart(rel));
    test::WriteFile(path, b.Build());
    return path;
}

// Returns the rows in the order shown, so a comparison checks sorting as well as content.
std::vector<std::string> RowTexts(const QListWidget& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.count(); ++i)
        texts.push_back(list.item(i)->text().toStdString());
    return texts;
}

// Gives each test four bank files, a fake host and a keyboard widget. The fixture owns the
// keyboard throughout, but owns the host only until MakeDialog hands it over.
class SoundSourceDialogTest : public FileDialogTest {
protected:
    void SetUp() override {
        FileDialogTest::SetUp();
        four = WriteBank(tree, "banks/four.sf2",
                         {{0, 0, "Piano"}, {0, 3, "Harp"}, {8, 1, "Bells"}, {128, 0, "Drums"}});
        other =
            WriteBank(tree, "banks/other.sf2", {{0, 0, "Organ"}, {0, 1, "Flute"}, {0, 2, "Choir"}});
        two = WriteBank(tree, "banks/two.sf2", {{0, 0, "Low"}, {0, 1, "High"}});
        // The bytes do not start with a RIFF header. The escape \x77 ends at the r because r is
        // not a hex digit.
        noise = tree.File("banks/noise.sf2", "\x13\x77random bytes, not a RIFF file at all");
        host->defSf2 = four;
        host->keyboard = keyboard;
    }
    // Deletes the keyboard, which no panel may still hold by now: a Qt parent deletes its
    // children, so a docked keyboard would already have gone with its dialog.
    void TearDown() override { delete keyboard; }

    // The dialog with the fake host; the test keeps a view of the host.
    std::unique_ptr<TfOpenSf2Dlg> MakeDialog(bool xp = false) {
        // Moves owned into the dialog and leaves it null, so a test that builds another dialog
        // must first create a new fake and point host at it.
        auto dialog = std::make_unique<TfOpenSf2Dlg>(xp, std::move(owned));
        dialog->resize(900, 600);
        return dialog;
    }
    static void ClickRow(TfOpenSf2Dlg& dialog, int row) {
        QListWidgetItem* item = dialog.ListBox->item(row);
        // visualItemRect is measured in the viewport, so a row scrolled out of sight would give a
        // point outside it and the click would miss.
        dialog.ListBox->scrollToItem(item);
        QTest::mouseClick(dialog.ListBox->viewport(), Qt::LeftButton, {},
                          dialog.ListBox->visualItemRect(item).center());
    }
    static std::string Selected(const TfOpenSf2Dlg& dialog) {
        const QListWidgetItem* item = dialog.ListBox->currentItem();
        // With no current row the result is an empty string, which matches none of the row texts.
        return item ? item->text().toStdString() : std::string();
    }

    std::unique_ptr<test::FakeSoundSourceHost> owned =
        std::make_unique<test::FakeSoundSourceHost>();
    // Members are initialised in the order they are declared, so owned has to stay above host.
    test::FakeSoundSourceHost* host = owned.get();
    QWidget* keyboard = new QWidget;
    std::string four, other, two, noise;
};

TEST_F(SoundSourceDialogTest, ShowsTheDefaultBankWithTheKeyboardPlayingTheClickedPreset) {
    auto dialog = MakeDialog();
    // The preset is asked for before any bank is loaded; the request is kept and met when the list
    // is filled.
    dialog->SelectPreset(0, 3);
    int result = RunModal(*dialog, [&] {
        WaitForList(*dialog);
        EXPECT_EQ(dialog->Filename, four); // an empty name became the default SoundFont
        ASSERT_NE(dialog->FselSf2File, nullptr);
        EXPECT_EQ(RowTexts(*dialog->ListBox),
                  (std::vector<std::string>{"000:000 = Piano", "000:003 = Harp", "008:001 = Bells",
                                            "128:000 = Drums"}));
        EXPECT_EQ(Selected(*dialog), "000:003 = Harp");
        // The keyboard sits in the panel and plays the selected preset.
        EXPECT_TRUE(dialog->HasKeyboard);
        EXPECT_TRUE(dialog->paKeyboard->isAncestorOf(keyboard));
        EXPECT_TRUE(keyboard->isVisible());
        EXPECT_FALSE(dialog->lbNoKeyboard->isVisible());
        ASSERT_TRUE(host->playing);
        // playing is a function that is asked again each time, not a stored preset, so it follows
        // the click on Bells below without docking the keyboard anew.
        EXPECT_EQ(host->playing(), dialog->Prst);
        // Row 2 counts from zero and is 008:001. The click sets Bank and Preset to 8 and 1 but
        // leaves the requested pair at 0:3, which is why the refill after sorting selects Harp
        // again.
        ClickRow(*dialog, 2);
        EXPECT_EQ(dialog->Prst->PresetName, std::string("Bells"));
        EXPECT_EQ(host->playing(), dialog->Prst);
        EXPECT_EQ(std::pair(int(dialog->Bank), int(dialog->Preset)), std::pair(8, 1));
        // Sorting by name keeps the choice.
        QTest::mouseClick(dialog->cbSortByName, Qt::LeftButton);
        // Rows sorted by name have two spaces before the equals sign, where rows sorted by number
        // have one.
        EXPECT_EQ(RowTexts(*dialog->ListBox),
                  (std::vector<std::string>{"008:001  = Bells", "128:000  = Drums",
                                            "000:003  = Harp", "000:000  = Piano"}));
        EXPECT_EQ(Selected(*dialog), "000:003  = Harp"); // the refill asks for Bank0:Preset0
        // In the order by name row 1 is Drums, so 128:0 is the choice that has to survive Cancel.
        ClickRow(*dialog, 1);
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(result, 2);
    // Closing gives the keyboard back and forgets the bank; the choice stays readable.
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_FALSE(dialog->paKeyboard->isAncestorOf(keyboard));
    EXPECT_EQ(dialog->FselSf2File, nullptr);
    EXPECT_EQ(dialog->Prst, nullptr);
    EXPECT_EQ(std::pair(int(dialog->Bank), int(dialog->Preset)), std::pair(128, 0));
    EXPECT_EQ(dialog->Filename, four);
    EXPECT_EQ(host->freed, std::vector<std::string>{four}); // read for the dialog alone
}

TEST_F(SoundSourceDialogTest, AnEmptyNameShowsTheDefaultSoundFontAgain) {
    auto dialog = MakeDialog();
    dialog->SelectFile(two);
    dialog->show();
    WaitForList(*dialog);
    dialog->reject();
    // Filename still holds two from the first showing, and emptying it is what makes the next show
    // fall back to the default bank.
    dialog->Filename.clear();
    dialog->show();
    WaitForList(*dialog);
    EXPECT_EQ(dialog->SelectedPath(), four);
    ASSERT_NE(dialog->FselSf2File, nullptr);
    EXPECT_EQ(dialog->FselSf2File->FileName, four);
    EXPECT_EQ(dialog->cbFileName->currentText().toStdString(), "four.sf2");
    dialog->reject();
}

TEST_F(SoundSourceDialogTest, WhileASongRendersThePanelSaysTheKeyboardCannotPlay) {
    // Set before the dialog is shown, because that is when it decides whether to take the
    // keyboard.
    host->songRender = true;
    auto dialog = MakeDialog();
    dialog->show();
    EXPECT_FALSE(dialog->HasKeyboard);
    EXPECT_TRUE(dialog->lbNoKeyboard->isVisible());
    EXPECT_EQ(dialog->lbNoKeyboard->text(), "Keyboard cannot be played right now!");
    // No parent and an empty playing show that the keyboard was left alone, even though the host
    // has one to lend.
    EXPECT_EQ(keyboard->parentWidget(), nullptr);
    EXPECT_FALSE(host->playing);
    dialog->reject();
}

TEST_F(SoundSourceDialogTest, SameFileIsNotReadAgainAndOnlyTheDialogsOwnBankIsFreed) {
    TSf2Riff* pooled = host->HoldInPool(other);
    auto dialog = MakeDialog();
    dialog->show();
    dialog->SelectFile(other);
    WaitForList(*dialog);
    // The pointer is the pool's own object: the fake host looks in its pool first and does not
    // read a second copy.
    EXPECT_EQ(dialog->FselSf2File, pooled);
    const int reads = host->reads;
    dialog->SelectFile(two);
    WaitForList(*dialog);
    dialog->SelectFile(two);
    WaitForList(*dialog);
    EXPECT_EQ(host->reads, reads + 1); // the same file twice: read once
    // Leaving two frees it, and leaving four for other frees four a second time. Leaving other
    // frees nothing, neither here nor at reject, because the pool holds it.
    dialog->SelectFile(four);
    WaitForList(*dialog);
    dialog->SelectFile(other);
    WaitForList(*dialog);
    dialog->reject();
    // The default SoundFont shown first and each switch freed the dialog's own bank (this fake
    // pool does not hold the default); the pool's bank outlived the dialog.
    EXPECT_EQ(host->freed, (std::vector<std::string>{four, two, four}));
    // at throws for an unknown key, so this also relies on PoolPath giving back such a path
    // unchanged.
    EXPECT_EQ(host->pool.at(other).get(), pooled);
}

TEST_F(SoundSourceDialogTest, SwitchingBanksQuietsTheLiveEngineForBoundedRounds) {
    struct Case {
        int soundingPolls;
        int waits; // 100 ms rounds
    };
    // The counts fit a wait before each poll. With 0 the first poll is already silent, giving 1
    // wait; with 4 there are four sounding polls and a silent fifth, giving 5. With -1 the note
    // never ends and the dialog gives up after 30 rounds. The fake's Wait only logs, so the test
    // itself does not spend that time.
    for (const Case c : {Case{0, 1}, Case{4, 5}, Case{-1, 30}}) {
        owned = std::make_unique<test::FakeSoundSourceHost>();
        host = owned.get();
        host->defSf2 = four;
        host->keyboard = keyboard;
        host->live = true;
        auto dialog = MakeDialog();
        dialog->show();
        WaitForList(*dialog);
        // Drops the entries made while the default bank loaded, so the log holds the switch alone.
        host->log.clear();
        host->soundingPolls = c.soundingPolls;
        dialog->SelectFile(two);
        WaitForList(*dialog);
        // The order is the point here: keys go off, the notes get time to fade and the live
        // presets are cleared before the old bank is freed, and the new bank is read last.
        std::vector<std::string> expected{"keys off"};
        expected.insert(expected.end(), size_t(c.waits), "wait 100");
        expected.push_back("clear presets");
        expected.push_back("free " + four);
        expected.push_back("read " + two);
        EXPECT_EQ(host->log, expected) << c.soundingPolls;
        dialog->reject();
        // The dialog is destroyed at the end of this round and would take a child keyboard with
        // it, while the next round and TearDown still need the widget.
        keyboard->setParent(nullptr);
    }
}

TEST_F(SoundSourceDialogTest, OpenAcceptsTheListedFileWhateverTheComboHolds) {
    auto dialog = MakeDialog();
    dialog->SelectFile(other);
    const int result = RunModal(*dialog, [&] {
        WaitForList(*dialog);
        dialog->cbFileName->lineEdit()->clear();
        QTest::keyClicks(FileNameKeys(*dialog), "missing.sf2");
        EXPECT_EQ(dialog->FselSf2File->FileName, other); // a missing name loads nothing
        dialog->cbFileName->lineEdit()->clear();
        QTest::keyClicks(FileNameKeys(*dialog), "*.sf2");
        EXPECT_EQ(dialog->FselSf2File->FileName, other); // a pattern loads nothing
        // A click on a disabled button does nothing, so the button is enabled by hand to reach the
        // accept path while the combo still holds a pattern.
        dialog->btnOpenSave->setEnabled(true);
        QTest::mouseClick(dialog->btnOpenSave, Qt::LeftButton);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog->Filename, other);
    // No preset was asked for, and the result is 0:0, the first row of this bank.
    EXPECT_EQ(std::pair(int(dialog->Bank), int(dialog->Preset)), std::pair(0, 0));
}

TEST_F(SoundSourceDialogTest, DoubleClickOnAFileOpensIt) {
    auto dialog = MakeDialog();
    dialog->SelectFile(two);
    dialog->SelectPreset(0, 1);
    const int result = RunModal(*dialog, [&] {
        WaitForList(*dialog);
        QTreeView* files = nullptr;
        // The dialog may hold more than one tree view; the file list is the visible one whose
        // current row is two.sf2.
        for (QTreeView* view : dialog->findChildren<QTreeView*>())
            if (view->isVisible() && view->currentIndex().data().toString() == "two.sf2")
                files = view;
        ASSERT_NE(files, nullptr);
        const QPoint at = files->visualRect(files->currentIndex()).center();
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, at);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog->Filename, two);
    // Preset 1 is not the first row, so this shows that the request made before opening was kept.
    EXPECT_EQ(std::pair(int(dialog->Bank), int(dialog->Preset)), std::pair(0, 1));
}

TEST_F(SoundSourceDialogTest, PresetAndFileMayBeChosenInEitherOrder) {
    for (bool presetFirst : {true, false}) {
        // The previous fake went away with its dialog, so each round needs a new one.
        owned = std::make_unique<test::FakeSoundSourceHost>();
        host = owned.get();
        auto dialog = MakeDialog();
        if (presetFirst) dialog->SelectPreset(5, 3);
        dialog->SelectFile(four);
        if (!presetFirst) dialog->SelectPreset(5, 3);
        dialog->show();
        WaitForList(*dialog);
        // Bank 5 is missing: 0:3 with bank 0.
        EXPECT_EQ(Selected(*dialog), "000:003 = Harp") << presetFirst;
        EXPECT_EQ(std::pair(int(dialog->Bank), int(dialog->Preset)), std::pair(0, 3));
        // Bank0 and Preset0 keep the pair as requested, 5:3, while Bank and Preset hold the pair
        // that was found, 0:3.
        EXPECT_EQ(std::pair(int(dialog->Bank0), int(dialog->Preset0)), std::pair(5, 3));
        dialog->reject();
    }
}

TEST_F(SoundSourceDialogTest, DamagedAndSmallBanks) {
    auto dialog = MakeDialog();
    dialog->SelectFile(four);
    const int result = RunModal(*dialog, [&] {
        WaitForList(*dialog);
        // Sorting is switched on while a bank of four presets is shown, so that the switch to two
        // has something to undo.
        dialog->cbSortByName->setChecked(true);
        // Two presets: listed by number, no sorting by name.
        dialog->SelectFile(two);
        WaitForList(*dialog);
        EXPECT_EQ(RowTexts(*dialog->ListBox),
                  (std::vector<std::string>{"000:000 = Low", "000:001 = High"}));
        EXPECT_FALSE(dialog->cbSortByName->isChecked());
        EXPECT_FALSE(dialog->cbSortByName->isEnabled());
        // A bigger bank lets the user sort again.
        dialog->SelectFile(other);
        WaitForList(*dialog);
        // Three presets are enough for sorting by name, while two are not.
        EXPECT_TRUE(dialog->cbSortByName->isEnabled());
        // Random bytes: nothing listed, nothing to play, still acceptable.
        dialog->SelectFile(noise);
        WaitForList(*dialog);
        EXPECT_EQ(dialog->ListBox->count(), 0);
        // The host returns null for a file it cannot read, so there is neither a bank nor a
        // preset, yet the file can still be accepted by name.
        EXPECT_EQ(dialog->Prst, nullptr);
        EXPECT_EQ(dialog->FselSf2File, nullptr);
        EXPECT_TRUE(dialog->btnOpenSave->isEnabled());
        QTest::mouseClick(dialog->btnOpenSave, Qt::LeftButton);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog->Filename, noise);
}

TEST_F(SoundSourceDialogTest, VariantsFileTypesAndRecentFiles) {
    MemIniFile ini(Common().IniFileName);
    // The middle entry names a missing file and is left out, so the combo holds two at index 0 and
    // other at index 1.
    ini.WriteString("Last Sf2 files", "0", two);
    ini.WriteString("Last Sf2 files", "1", tree.Root() + "gone.sf2");
    ini.WriteString("Last Sf2 files", "2", other);
    ASSERT_TRUE(ini.UpdateFile());
    for (bool xp : {false, true}) {
        owned = std::make_unique<test::FakeSoundSourceHost>();
        host = owned.get();
        // With a default bank that does not exist, the dialog cannot start at its folder and shows
        // DefPath instead.
        host->defSf2 = tree.Root() + "missing/default.sf2";
        auto dialog = MakeDialog(xp);
        EXPECT_EQ(dialog->objectName(), xp ? "TfOpenSf2DlgXP" : "TfOpenSf2Dlg");
        EXPECT_EQ(dialog->FolderHistory, "FolderHistory SF2");
        EXPECT_EQ(dialog->DefExt, ".sf2");
        EXPECT_EQ(dialog->cbFileType->count(), 11);
        EXPECT_EQ(dialog->ListFilter(),
                  "*.sf2;*.404;*.gig;*.dls;*.wav;*.sfark;*.pat;*.tvgrp;*.sfz");
        dialog->show();
        WaitForList(*dialog);
        EXPECT_EQ(dialog->CurrentFolder(), dialog->DefPath); // the default SoundFont is missing
        EXPECT_EQ(dialog->cbShowPresets->isVisible(), xp);
        EXPECT_TRUE(dialog->cbShowPresets->isChecked());
        ASSERT_EQ(dialog->cbFileName->count(), 2) << xp;
        EXPECT_EQ(dialog->cbFileName->itemText(0).toStdString(), two);
        EXPECT_EQ(dialog->cbFileName->itemText(1).toStdString(), other);
        // Choosing a recent file from the drop-down loads it.
        dialog->cbFileName->setCurrentIndex(1);
        // Changing the index in code does not send activated, so the signal is sent by hand as if
        // the user had chosen the row.
        emit dialog->cbFileName->activated(1);
        WaitForList(*dialog);
        ASSERT_NE(dialog->FselSf2File, nullptr);
        EXPECT_EQ(dialog->FselSf2File->FileName, other);
        // The file type's filter applies.
        dialog->cbFileType->setCurrentIndex(6);
        // Before this the filter is the joined list of all nine patterns; type 6 narrows it to
        // one.
        emit dialog->cbFileType->activated(6);
        EXPECT_EQ(dialog->ListFilter(), "*.sfArk");
        dialog->reject();
    }
}

TEST_F(SoundSourceDialogTest, CallersReadSeveralSelectedFiles) {
    auto dialog = MakeDialog();
    dialog->SetMultiSelect(true);
    dialog->SelectFile(two);
    dialog->show();
    WaitForList(*dialog);
    // SelectedFiles gives full paths, here the one file that SelectFile chose.
    EXPECT_EQ(dialog->SelectedFiles().front(), two);
    dialog->reject();
    dialog->SetMultiSelect(false);
}

// TimGM6mb through the program's own pool: its rows by number are the preset listing of
// fluidsynth, and a bank read for the dialog alone goes with the dialog.
using SoundSourceDialogRealBank = FileDialogTest;

TEST_F(SoundSourceDialogRealBank, ListsTimGm6mbAsFluidsynthDoes) {
    const std::string bank = test::TimGm6mbPath();
    if (bank.empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    if (!test::HaveTool("fluidsynth")) GTEST_SKIP() << "fluidsynth is not installed";
    // inst 1 prints the presets of the first loaded SoundFont and quit ends the program. Audio
    // goes to a file at /dev/null, so no sound device is needed.
    std::istringstream listing(test::Run("printf 'inst 1\\nquit\\n' | fluidsynth -a file -o "
                                         "audio.file.name=/dev/null '" +
                                         bank + "' 2>/dev/null"));
    std::vector<std::string> expected;
    // Keeps only lines shaped like 000-048 Name: a digit first, a dash at index 3 and text from
    // index 8 on. That line becomes 000:048 = Name, the form of the dialog's own rows; other
    // output is passed over.
    for (std::string line; std::getline(listing, line);)
        if (line.size() > 8 && line[3] == '-' && std::isdigit(static_cast<unsigned char>(line[0])))
            expected.push_back(line.substr(0, 3) + ":" + line.substr(4, 3) + " = " +
                               line.substr(8));
    // Guards the comparison below: a failed run or a changed output format would leave too few
    // rows to compare with.
    ASSERT_GT(expected.size(), 100u);

    // No host is passed, so the dialog works with its default one rather than the fake.
    TfOpenSf2Dlg dialog(false);
    dialog.SelectFile(bank);
    dialog.show();
    WaitForList(dialog);
    ASSERT_NE(dialog.FselSf2File, nullptr);
    // The bank was read for the dialog and did not enter the program's pool.
    EXPECT_FALSE(Sf2Pool().Exists(dialog.FselSf2File));
    EXPECT_EQ(RowTexts(*dialog.ListBox), expected);
    dialog.reject();
    EXPECT_EQ(dialog.FselSf2File, nullptr);
}

// Pictures to look at: TimGM6mb sorted by name with a keyboard in the panel (classic), and the
// XP variant.
TEST_F(SoundSourceDialogTest, Screenshots) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    const std::string bank = test::TimGm6mbPath();
    if (bank.empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    keyboard->setStyleSheet("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 white, "
                            "stop:0.5 #ddd, stop:1 white); border: 1px solid #888;");
    for (bool xp : {false, true}) {
        owned = std::make_unique<test::FakeSoundSourceHost>();
        host = owned.get();
        host->keyboard = keyboard;
        auto dialog = MakeDialog(xp);
        dialog->setWindowTitle("Assign Sound Source file to MIDI Channel 1");
        dialog->SelectFile(bank);
        dialog->SelectPreset(0, 48);
        dialog->show();
        WaitForList(*dialog);
        // Only the classic picture is sorted by name; the XP one keeps the order by number.
        if (!xp) QTest::mouseClick(dialog->cbSortByName, Qt::LeftButton);
        // Gives pending paint events time to run before the picture is taken.
        QTest::qWait(50);
        dialog->grab().save(QString(folder) +
                            (xp ? "/sound_source_dialog_xp.png" : "/sound_source_dialog.png"));
        dialog->reject();
        // The keyboard is used again in the next round, so it must not be a child when this dialog
        // is destroyed.
        keyboard->setParent(nullptr);
    }
}

} // namespace
} // namespace tv::browser
