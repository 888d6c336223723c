// The editor's File commands and snapshots as the user meets them, with scripted dialogs:
// the close question on the way to another file, New, Save with the written file reopened and
// the tracks moved to it, Save As, and snapshots saved, listed and deleted.
#include "banks/sf2_riff.h"
#include "banks/snapshot_writer.h"
#include "browser/ui/file_name_combo.h"
#include "core/song.h"
#include "editors/soundfont/close_question.h"
#include "editors/soundfont/ui/new_sf2_name_form.h"
#include "editors/soundfont/ui/sf2_save_dialog.h"
#include "editors/soundfont/ui/snapshot_files_form.h"
#include "tests/sf_edit_ui/editor_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace tv {
namespace {

// Does nothing unless the environment variable names a folder, so ordinary runs neither wait nor
// write. The short wait lets pending painting finish before the grab. A folder that cannot be
// written to fails the test.
void Picture(QWidget& window, const char* name) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) return;
    QTest::qWait(100);
    EXPECT_TRUE(window.grab().save(QString(folder) + "/" + name + ".png"));
}

// Replaces the editor's file dialogs with functions that note each call in "asked" and return the
// answer the test has put into newName, openFile or saveFile. An empty optional plays a cancelled
// dialog. The fields are read at the time of the call, so a test can change them between two
// commands.
class SfEditFilesWindow : public test::EditorWindow {
protected:
    void SetUp() override {
        test::EditorWindow::SetUp();
        // GTEST_SKIP only leaves the function it stands in, so the base SetUp returns here
        // normally. Without this check the editor would be built although the bank was not copied.
        if (IsSkipped()) return;
        // Creates the window before the test body runs. Later calls of Editor() return the same
        // one, with these dialogs in place.
        TBrelundForm& editor = Editor();
        BrelundFileDialogs& d = editor.FileDialogs;
        d.NewName = [this](QWidget*, QPoint, const std::string& name) {
            asked.push_back("new " + name);
            return newName;
        };
        d.OpenFile = [this](QWidget*, const std::string& file) {
            asked.push_back("open " + file);
            return openFile;
        };
        // The note reads "save folder|name" or "snap folder|name", which lets a test check the
        // kind of dialog, the starting folder and the suggested name in one text.
        d.SaveFile = [this](QWidget*, const std::string& dir, const std::string& name, bool snap) {
            asked.push_back((snap ? "snap " : "save ") + dir + "|" + name);
            return saveFile;
        };
        // Never picks a snapshot, as if the user had closed the list. The note keeps the number of
        // files and whether the list was offered on opening or asked for.
        d.ChooseSnapshot = [this](QWidget*, QPoint, const std::string&,
                                  const std::vector<std::string>& files, bool fromOpen) {
            asked.push_back((fromOpen ? "offer " : "list ") + std::to_string(files.size()));
            return std::optional<std::string>();
        };
        // A clock that never waits: each sleep moves it one second on.
        d.Clock = {[this] {
                       std::tm t{};
                       // tm_year counts from 1900 and tm_mon from 0, so 124 and 4 give May 2024.
                       t.tm_year = 124, t.tm_mon = 4, t.tm_mday = 1, t.tm_hour = 14;
                       // Whole seconds are added to 9: with ms at 0 the time is 14:03:09, and
                       // after a wait of 1000 it is 14:03:10.
                       t.tm_min = 3, t.tm_sec = 9 + int(ms / 1000);
                       return t;
                   },
                   [this] { return ms; }, [this](int wait) { ms += wait; }};
    }

    void TearDown() override {
        // The song outlives the fixture while the pool does not, and the tracks hold plain
        // pointers to its banks. They are cleared here so that the next test does not find
        // pointers to freed banks.
        for (int t = 1; t <= 3; ++t)
            Song().TrackInfo[size_t(t)].Progs.clear();
        Song().NumTracks = 0;
        test::EditorWindow::TearDown();
    }

    // Tracks 1 and 2 play bank:program 0:0 and 0:40 of the bank, named by the file.
    void PlayOnTwoTracks(TSf2Riff* bank) {
        Song().NumTracks = 2;
        for (int t = 1; t <= 2; ++t) {
            TProgsRec prog;
            prog.Sf2 = bank;
            prog.Sf2Orig = bank->FileName;
            prog.ArrPreset = uint8_t(t == 1 ? 0 : 40);
            Song().TrackInfo[size_t(t)].Progs = {prog};
        }
        // The tracks were filled directly, so the pool is told about the bank afterwards. The call
        // comes last, when both tracks already refer to it.
        pool.CheckSoundfont(bank);
    }

    // Reads the first entry unchecked, so the track must have been filled by PlayOnTwoTracks
    // before.
    TSf2Riff* TrackBank(int track) { return Song().TrackInfo[size_t(track)].Progs[0].Sf2; }
    // Compares addresses only and does not read from the bank it is given.
    bool Listed(const TSf2Riff* bank) {
        return std::any_of(pool.List().begin(), pool.List().end(),
                           [&](const auto& b) { return b.get() == bank; });
    }

    std::vector<std::string> asked;
    std::optional<std::string> newName, openFile, saveFile;
    int64_t ms = 0;
};

TEST_F(SfEditFilesWindow, OpenOnAChangedBankAsksOnceAndCancelShowsNoDialog) {
    TBrelundForm& editor = Editor();
    const std::string a = CopyOfTim("A.sf2");
    ASSERT_TRUE(editor.OpenSoundFont(a, false));
    editor.GetCurrSf2()->Sf2File->FChanged = true;

    ui.Answer({mrCancel});
    // The question about the changes comes before the file dialog. After Cancel nothing has been
    // noted in "asked", and the bank is still in its slot.
    editor.Open1Click();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(editor.Slots()[0].Sf2File->FileName, PoolPath(a));
    ASSERT_EQ(ui.shown.size(), 1u);

    ui.Answer({mrNo});
    openFile = tim;
    editor.Open1Click();
    // The dialog is given the path of the bank in the slot, although No has just been answered for
    // it.
    EXPECT_EQ(asked, std::vector<std::string>{"open " + PoolPath(a)});
    // No dropped the bank: the close before opening did not ask again.
    EXPECT_EQ(ui.shown.size(), 2u);
    ASSERT_NE(editor.Slots()[0].Sf2File, nullptr);
    EXPECT_EQ(editor.Slots()[0].Sf2File->FileName, PoolPath(tim));
    EXPECT_FALSE(editor.Slots()[0].Sf2File->FChanged);
}

TEST_F(SfEditFilesWindow, OnlyTheFileMenusCloseMovesToTheFirstTabWithABank) {
    TBrelundForm& editor = Editor();
    for (int tab = 0; tab < 3; ++tab) {
        editor.SelectTab(tab);
        ASSERT_TRUE(editor.OpenSoundFont(CopyOfTim("T" + std::to_string(tab) + ".sf2"), false));
    }
    struct Case {
        int tab;
        bool fromFileMenu;
        int selectedAfter;
    };
    // The order matters. The first case empties tab 2 and stays there; the second empties tab 1
    // and moves to tab 0, which is never closed and so is the first tab that still has a bank.
    for (const Case c : {Case{2, false, 2}, Case{1, true, 0}}) {
        SCOPED_TRACE(c.tab);
        editor.SelectTab(c.tab);
        editor.Close1Click(c.fromFileMenu);
        EXPECT_EQ(editor.Slots()[c.tab].Sf2File, nullptr);
        EXPECT_EQ(editor.SelectedSlot(), c.selectedAfter);
    }
    EXPECT_NE(editor.Slots()[0].Sf2File, nullptr);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SfEditFilesWindow, NewMakesAnEmptyBankThatSavesUnderANewName) {
    TBrelundForm& editor = Editor();
    newName = "Fresh";
    editor.btnNewFileClick();
    ASSERT_EQ(asked, std::vector<std::string>{"new NewSoundFont"});
    const TSoundFontData& slot = editor.Slots()[0];
    ASSERT_NE(slot.Sf2File, nullptr);
    EXPECT_TRUE(slot.Sf2File->newFile);
    // A new bank has no file of its own yet, so the slot is marked to ask for a name on Save.
    EXPECT_TRUE(slot.SaveAs);
    for (const char* off : {"NewPreset1", "NewPresetLayers1", "btnNewLayer", "btnNewSplit",
                            "CloseFile1", "Delete1", "DeleteN1"}) {
        SCOPED_TRACE(off);
        EXPECT_FALSE(editor.ActionNamed(off)->isEnabled());
    }
    // Cancelling the name keeps the slot as it was.
    newName.reset();
    editor.btnNewFileClick();
    EXPECT_EQ(editor.Slots()[0].Sf2File, slot.Sf2File);
}

TEST_F(SfEditFilesWindow, SaveOfABankOfTwoTracksMovesThemToTheReopenedBank) {
    TSf2Riff* old = pool.GetSF(tim, false, true);
    ASSERT_NE(old, nullptr);
    PlayOnTwoTracks(old);
    TBrelundForm& editor = Editor();
    ASSERT_TRUE(editor.UseSoundFont(old, 0, 40));
    // This edit shows later that the reopened bank really comes from the written file.
    old->AllPresets[0]->PresetName = "Edited";
    old->FChanged = true;

    ui.Answer({mrNo}); // no backup
    editor.Save1Click();
    // Saving replaces the object. From here on "old" may only be compared as an address, not read.
    TSf2Riff* fresh = editor.Slots()[0].Sf2File;
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->AllPresets[0]->PresetName, "Edited");
    EXPECT_FALSE(fresh->FChanged);
    EXPECT_TRUE(fresh->UndoStates.empty());
    EXPECT_EQ(TrackBank(1), fresh);
    EXPECT_EQ(TrackBank(2), fresh);
    EXPECT_EQ(Song().TrackInfo[2].Progs[0].PPreset->Preset, 40);
    // The preset pointer of each track has to move along with the bank. Track 2 must find program
    // 40 in the new object, since a pointer into the old one would outlive its target.
    EXPECT_EQ(Song().TrackInfo[2].Progs[0].PPreset->Sf2, fresh);
    EXPECT_EQ(fresh->UseCount, 2);
    EXPECT_TRUE(Listed(fresh));
    // The new bank takes the old one's place in the pool and does not join it as a second entry.
    EXPECT_EQ(pool.List().size(), 1u);
    EXPECT_EQ(pool.DroppedCount(), 0u); // the old object is gone
    EXPECT_TRUE(asked.empty());
}

TEST_F(SfEditFilesWindow, AFailedReopenKeepsEverythingOnTheOldObject) {
    TSf2Riff* old = pool.GetSF(tim, false, true);
    PlayOnTwoTracks(old);
    TBrelundForm& editor = Editor();
    ASSERT_TRUE(editor.UseSoundFont(old, 0, 0));
    old->FChanged = true;
    // The write itself succeeds. Only the reading back fails, because this returns a bank made for
    // a path that does not exist.
    editor.FileDialogs.ReadBank = [](const std::string&) {
        return TSf2Riff::Create("/nonexistent/x.sf2", false, false);
    };
    ui.Answer({mrNo});
    editor.Save1Click();
    // The slot, both tracks and the pool must agree on one object. A switch of only some of them
    // would leave the others with a bank the editor no longer shows.
    EXPECT_EQ(editor.Slots()[0].Sf2File, old);
    EXPECT_EQ(TrackBank(1), old);
    EXPECT_EQ(TrackBank(2), old);
    EXPECT_TRUE(Listed(old));
    EXPECT_EQ(ui.Texts().back(), "File could not be opened: " + PoolPath(tim));
    // The old object reads from the written file again.
    EXPECT_TRUE(old->FSS.IsOpen());
}

TEST_F(SfEditFilesWindow, SaveAsShowsTheNewFileAndMovesTheTracksOnlyOnYes) {
    TBrelundForm& editor = Editor();
    // Both answers run in the same window, so each pass uses its own source and target names:
    // No.sf2 to NoCopy.sf2, then Yes.sf2 to YesCopy.sf2. The notes in "asked" add up over calls
    // and are cleared for each pass.
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        asked.clear();
        const std::string source = CopyOfTim(answer == mrYes ? "Yes.sf2" : "No.sf2");
        TSf2Riff* old = pool.GetSF(source, false, true);
        PlayOnTwoTracks(old);
        ASSERT_TRUE(editor.UseSoundFont(old, 0, 0));
        // A slot that must ask for a name turns Save into Save As.
        editor.GetCurrSf2()->SaveAs = true;
        const std::string target = folder + (answer == mrYes ? "YesCopy.sf2" : "NoCopy.sf2");
        saveFile = target;
        ui.Answer({answer});
        editor.Save1Click();
        ASSERT_EQ(asked, std::vector<std::string>{"save " + folder + "|" + PoolPath(source)});
        ASSERT_TRUE(FileExists(target));
        // The slot shows the new file after either answer. The question decides only which bank
        // the tracks play.
        TSf2Riff* fresh = editor.Slots()[0].Sf2File;
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->FileName, PoolPath(target));
        // The bank now has a name, so the next Save no longer needs to ask for one.
        EXPECT_FALSE(editor.Slots()[0].SaveAs);
        EXPECT_TRUE(Listed(fresh));
        EXPECT_TRUE(Listed(old));
        EXPECT_EQ(ui.shown.back().text, "Do you want to replace the original file with then new "
                                        "one in the Arrangemnt, for all tracks?");
        TSf2Riff* played = answer == mrYes ? fresh : old;
        EXPECT_EQ(TrackBank(1), played);
        EXPECT_EQ(TrackBank(2), played);
        // The count follows the tracks, not the slots: after No the new bank is open in the
        // editor, yet its count is 0.
        EXPECT_EQ(fresh->UseCount, answer == mrYes ? 2 : 0);
    }
}

TEST_F(SfEditFilesWindow, SnapshotOfAChangedBankKeepsTheChangedMarkAndNotesItInTheQuestion) {
    TBrelundForm& editor = Editor();
    ASSERT_TRUE(editor.OpenSoundFont(CopyOfTim("Piano.sf2"), false));
    TSoundFontData& slot = *editor.GetCurrSf2();
    slot.Sf2File->FChanged = true;
    editor.btnSaveSnapClick();
    // The stamp shows second 09, the time before any sleep.
    const std::string snap = folder + "Piano[2024-05-01_14;03;09].snap";
    EXPECT_EQ(slot.SnapShotFile, snap);
    EXPECT_TRUE(FileExists(snap));
    EXPECT_TRUE(slot.SnapShotSaved);
    // A snapshot does not replace saving, so the mark stays and closing still asks, with the note
    // about the snapshot added to the question.
    EXPECT_TRUE(slot.Sf2File->FChanged);
    EXPECT_NE(CloseQuestionText(slot).find("\nNOTE: A Snapshot was saved recently!"),
              std::string::npos);
    // Saving one snapshot uses up a full second. The next stamp would read 14;03;10, so two unique
    // snapshots in a row cannot get the same name.
    EXPECT_EQ(ms, 1000);

    // The menu lists it; Manage shows the list; with none left, the box says so.
    editor.mnuManageSnapshotsClick();
    EXPECT_EQ(asked, std::vector<std::string>{"list 1"});
    std::remove(snap.c_str());
    // A snapshot has a wave file beside it, so both are removed to leave nothing behind.
    std::remove(SnapshotWaveFile(snap).c_str());
    editor.mnuManageSnapshotsClick();
    EXPECT_EQ(ui.Texts().back(), "No Snapshots available for this SoundFont");
}

TEST_F(SfEditFilesWindow, SnapshotOfANewBankAsksWhereAndCommentsCannotLeaveTheFolder) {
    TBrelundForm& editor = Editor();
    editor.ActionNamed("SnapshotComments1")->setChecked(true);
    // With unique names off and comments on, the file name carries the typed comment in round
    // brackets and no time stamp.
    editor.ActionNamed("UniqueSnapshots1")->setChecked(false);
    ASSERT_TRUE(editor.OpenSoundFont(CopyOfTim("Piano.sf2"), false));
    ui.Type({"../x/y"});
    editor.btnSaveSnapClick();
    // Each slash in "../x/y" has become an underscore. The dots stay, but without a separator they
    // do not lead out of the folder.
    EXPECT_TRUE(FileExists(folder + "Piano (.._x_y).snap"));
    EXPECT_TRUE(asked.empty());

    newName = "Fresh";
    ui.Answer({mrNo});
    editor.btnNewFileClick();
    ui.Type({""});
    editor.btnSaveSnapClick(); // cancelled in the dialog: nothing written
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].substr(0, 5), "snap ");
    // The last 11 characters are the bar and "Fresh.snap". The empty comment adds no brackets to
    // the suggested name.
    EXPECT_EQ(asked[1].substr(asked[1].size() - 11), "|Fresh.snap");
    EXPECT_TRUE(editor.Slots()[0].SnapShotFile.empty());
}

TEST_F(SfEditFilesWindow, AFailedSaveOffersASnapshotAndABadSnapshotIsRefused) {
    TBrelundForm& editor = Editor();
    ASSERT_TRUE(editor.OpenSoundFont(CopyOfTim("Piano.sf2"), false));
    TSoundFontData& slot = *editor.GetCurrSf2();
    TSf2Riff* bank = slot.Sf2File;
    bank->FChanged = true;
    FailNextFileWrites(100);        // the folder refuses every write
    // The answers are used in the order the boxes appear, so a box added or removed on this path
    // shifts all that follow.
    ui.Answer({mrNo, mrOk, mrYes}); // no backup; the writer's box; take a snapshot
    editor.Save1Click();
    FailNextFileWrites(0);
    const std::vector<std::string> texts = ui.Texts();
    ASSERT_GE(texts.size(), 4u);
    // Text 0 is the backup question, so the writer's own box is at 1 and the offer of a snapshot
    // at 2.
    EXPECT_TRUE(texts[1].starts_with("File was not written. Error code=")) << texts[1];
    EXPECT_TRUE(texts[2].starts_with("File could not be saved (Error code=")) << texts[2];
    EXPECT_TRUE(texts[2].ends_with("). Create a Snapshot instead?")) << texts[2];
    // The snapshot meets the same folder.
    EXPECT_EQ(texts.back(), "Could not save Snapshot file");
    EXPECT_EQ(slot.Sf2File, bank); // nothing reopened
    EXPECT_TRUE(bank->FChanged);
    // A failed snapshot must leave no name and no saved mark, or the slot would claim a snapshot
    // that was never written.
    EXPECT_TRUE(slot.SnapShotFile.empty());
    EXPECT_FALSE(slot.SnapShotSaved);

    const std::string bad = folder + "Piano[damaged].snap";
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the editor opens the file. The name looks like a real snapshot; the content does not.
    std::ofstream(bad) << "not a snapshot";
    const size_t shown = ui.shown.size();
    EXPECT_FALSE(editor.OpenSoundFont(bad, false));
    // Only checks that at least one more box came up, whatever its text. The slot must keep the
    // bank it had.
    EXPECT_GT(ui.shown.size(), shown);
    EXPECT_EQ(editor.GetCurrSf2()->Sf2File, bank);
}

TEST_F(SfEditFilesWindow, HelpFileAndInputReportWhatIsMissing) {
    TBrelundForm& editor = Editor();
    editor.Helpfile1Click();
    // SetUp creates the program folder and puts nothing into it, so there is no help file to find.
    EXPECT_EQ(ui.Texts().back(), "Dalmik_help.pdf could not be located.");
    QAction* input = editor.ActionNamed("btnRecord");
    ASSERT_TRUE(input->isEnabled());
    input->trigger();
    EXPECT_EQ(ui.Texts().back(), "You must define the midi input port for your midi keyboard");
    // The action must not stay checked when no input port is set, or it would show input as
    // running.
    EXPECT_FALSE(input->isChecked());
}

using SfEditFilesDialogs = test::EditorWindow;

TEST_F(SfEditFilesDialogs, NewNameOkOnlyForAValidName) {
    TfNewSF2Name form;
    form.SetName("NewSoundFont");
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_FALSE(form.laInvalid->isEnabled());
    EXPECT_TRUE(form.btnOK->isEnabled());
    // The colon is not allowed in a name. One invalid character is enough to turn off OK and turn
    // on both labels.
    QTest::keyClicks(form.Edit, ":x");
    EXPECT_FALSE(form.btnOK->isEnabled());
    EXPECT_TRUE(form.laInvalid->isEnabled());
    EXPECT_TRUE(form.laInvalidChars->isEnabled());
    EXPECT_TRUE(form.btnOK->isVisible());
    Picture(form, "new_sf2_name_invalid");
    QTest::keyClick(form.Edit, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible()); // Enter does not take an invalid name
    // Selecting everything makes the typed text replace the invalid name. Otherwise the colon
    // would stay in it.
    form.Edit->selectAll();
    QTest::keyClicks(form.Edit, "Organ");
    EXPECT_FALSE(form.laInvalid->isEnabled());
    QTest::keyClick(form.Edit, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Name(), "Organ");
}

TEST_F(SfEditFilesDialogs, DeletingTheLastSnapshotDisablesReadAndDelete) {
    std::vector<std::string> files;
    // The stamps rise by a second each, so the last file is the newest. The third also has a
    // comment behind its stamp.
    for (const char* stamp :
         {"[2024-05-01_14;03;09]", "[2024-05-01_14;03;10]", "[2024-05-01_14;03;11] (soft)"}) {
        files.push_back(folder + "TimGM6mb" + stamp + ".snap");
        std::ofstream(files.back()) << "x";
        std::ofstream(SnapshotWaveFile(files.back())) << "x";
    }
    TfSnapshotFiles form;
    form.Init(tim, false, files);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Snapshot files for SoundFont: TimGM6mb.sf2");
    EXPECT_EQ(form.laText->text(), "All Snapshot files this file:");
    EXPECT_EQ(form.Chosen(), files[2]); // the last one is selected
    Picture(form, "snapshot_files");
    for (int left = 2; left >= 0; --left) {
        // Each delete acts on the selected entry, so the selection must move to the new last one
        // by itself: files[2] goes first, then files[1], then files[0]. The wave file beside each
        // must go with it.
        QTest::mouseClick(form.btnDelete, Qt::LeftButton);
        EXPECT_EQ(form.lbFiles->count(), left);
        EXPECT_FALSE(FileExists(files[size_t(left)]));
        EXPECT_FALSE(FileExists(SnapshotWaveFile(files[size_t(left)])));
    }
    // An empty list has no entry to act on, so both buttons are off.
    EXPECT_FALSE(form.btnRead->isEnabled());
    EXPECT_FALSE(form.btnDelete->isEnabled());

    // The second argument switches to the wording used when snapshots are offered on opening. The
    // file was deleted in the loop above, but the form still lists the name it is given.
    form.Init(tim, true, {files[0]});
    EXPECT_EQ(form.laText->text(), "Newer Snapshot files exist for this SoundFont! Read one now?");
    const QPoint item = form.lbFiles->visualItemRect(form.lbFiles->item(0)).center();
    QTest::mouseClick(form.lbFiles->viewport(), Qt::LeftButton, {}, item);
    // A double click on the entry accepts the form without the Read button.
    QTest::mouseDClick(form.lbFiles->viewport(), Qt::LeftButton, {}, item);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(SfEditFilesDialogs, SaveDialogListsSoundFontsAndSwitchesToSnapshotsForOneShowing) {
    TSaveDialog dialog(false);
    EXPECT_EQ(dialog.windowTitle(), "Save SoundFont");
    EXPECT_EQ(dialog.cbFileType->currentText(), "SoundFont files only (*.sf2)");
    EXPECT_EQ(dialog.ListFilter(), "*.sf2");
    // The type shown and the filter of the list change together. The call with false below
    // restores both before the dialog is used for a SoundFont.
    dialog.ShowSnapshotTypes(true);
    EXPECT_EQ(dialog.cbFileType->currentText(), "Dalmik Snapshot files (*.snap)");
    EXPECT_EQ(dialog.ListFilter(), "*.snap");
    dialog.ShowSnapshotTypes(false);
    // Folder and Filename carry values both ways. The full path goes in, the combo shows only
    // "Piano.sf2", and after Save the full path and the folder can be read back.
    dialog.Folder = folder;
    dialog.Filename = folder + "Piano.sf2";
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.btnOpenSave->text(), "Save");
    EXPECT_EQ(dialog.cbFileName->currentText(), "Piano.sf2");
    EXPECT_EQ(dialog.CurrentFolder(), folder);
    Picture(dialog, "sf2_save_dialog");
    dialog.btnOpenSave->click();
    // 1 is the value of QDialog::Accepted.
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.Filename, folder + "Piano.sf2");
    EXPECT_EQ(dialog.Folder, folder);
}

} // namespace
} // namespace tv
