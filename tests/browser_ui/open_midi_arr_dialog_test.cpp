/*
 * Runs the open dialog for songs and arrangements through key presses, clicks and signals against
 * a small folder tree. Modal cases hand over a script that acts inside the running dialog; the
 * result, the chosen Filename and the messages collected in ui are checked once it has closed. The
 * scripts wait for the folder list to fill before they use it. Recent files and favourites go
 * through the ini file that Common() names.
 */
#include "browser/file_name_rules.h"
#include "browser/ui/fav_menu.h"
#include "browser/ui/file_name_combo.h"
#include "browser/ui/midi_arr_runs.h"
#include "browser/ui/open_midi_arr_dialog.h"
#include "platform/ini_file.h"
#include "tests/browser_ui/dialog_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace tv::browser {
namespace {

using test::FileDialogTest;

class MidiArrDialogTest : public FileDialogTest {
protected:
    std::string Songs() const { return tree.Root() + "songs/"; }
    // Replaces the combo's text: keyClicks only adds characters, so without the clear a second
    // name would be joined to the first.
    void Type(TfOpenMidiArrDlg& dialog, const char* text) {
        dialog.cbFileName->lineEdit()->clear();
        QTest::keyClicks(FileNameKeys(dialog), text);
    }
    void Enter(TfOpenMidiArrDlg& dialog) { QTest::keyClick(FileNameKeys(dialog), Qt::Key_Return); }
};

TEST_F(MidiArrDialogTest, StripFollowsTheSelectedFile) {
    TfOpenMidiArrDlg dialog(false, Songs());
    dialog.show();
    struct Row {
        std::string file;
        std::string text;
        bool enabled;
    };
    // song has an arrangement, so the strip shows that file's path; lone has none, and arr is
    // itself an arrangement. Only the first leaves the check box usable.
    for (const Row& row : {Row{song, arr, true}, Row{lone, "No arrangement", false},
                           Row{arr, "Arrangement file", false}}) {
        dialog.SelectFile(row.file);
        WaitForList(dialog);
        EXPECT_EQ(dialog.stArrFile->text().toStdString(), row.text);
        EXPECT_EQ(dialog.cbReadArr->isEnabled(), row.enabled);
        EXPECT_EQ(dialog.cbFileName->currentText().toStdString(), NamePart(row.file));
    }
    EXPECT_EQ(dialog.cbReadArr->text(), "Open Arrangement file");
    EXPECT_EQ(dialog.cbFileType->count(), 5);
}

TEST_F(MidiArrDialogTest, TypingSelectsTheFileAndEnterOpensIt) {
    TfOpenMidiArrDlg dialog(false, Songs());
    // The * stands where a file name would, so the dialog starts in the folder with no file named.
    dialog.SelectFile(Songs() + "*");
    const int result = RunModal(dialog, [&] {
        WaitForList(dialog);
        // The typed name alone moves the selection and the strip; Enter is needed only to accept.
        Type(dialog, "song.mid");
        EXPECT_EQ(dialog.SelectedPath(), song);
        EXPECT_EQ(dialog.cbFileName->currentText(), "song.mid");
        EXPECT_EQ(dialog.stArrFile->text().toStdString(), arr);
        EXPECT_TRUE(dialog.btnOpenSave->isEnabled());
        Enter(dialog);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.Filename, song);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(MidiArrDialogTest, AutoCompleteListsMatchingSongsOnly) {
    TfOpenMidiArrDlg dialog(false, Songs());
    dialog.SelectFile(Songs() + "*");
    dialog.show();
    WaitForList(dialog);
    // Upper case LO finds lone.mid, so matching ignores case.
    Type(dialog, "LO");
    ASSERT_TRUE(dialog.lbFiles->isVisible());
    ASSERT_EQ(dialog.lbFiles->count(), 1);
    EXPECT_EQ(dialog.lbFiles->item(0)->text(), "lone.mid");
    Type(dialog, "no");
    EXPECT_FALSE(dialog.lbFiles->isVisible()); // notes.txt has no good extension
    Type(dialog, "s");
    ASSERT_TRUE(dialog.lbFiles->isVisible());
    EXPECT_EQ(dialog.lbFiles->count(), 2); // song.mid, song.t2arr
    // Down moves from the edit line into the list, and Return there puts the row's name in the
    // combo and closes the list.
    QTest::keyClick(FileNameKeys(dialog), Qt::Key_Down);
    QTest::keyClick(dialog.lbFiles, Qt::Key_Return);
    EXPECT_FALSE(dialog.lbFiles->isVisible());
    EXPECT_EQ(dialog.cbFileName->currentText(), "song.mid");
    EXPECT_EQ(dialog.SelectedPath(), song);
}

TEST_F(MidiArrDialogTest, RefusedNamesKeepTheDialogOpen) {
    TfOpenMidiArrDlg dialog(false, Songs());
    dialog.SelectFile(Songs() + "*");
    const int result = RunModal(dialog, [&] {
        WaitForList(dialog);
        // A pattern is refused as invalid, while a plain name with no file behind it, with or
        // without an extension, is reported as not existing.
        Type(dialog, "*.mid");
        Enter(dialog);
        Type(dialog, "missing.mid");
        Enter(dialog);
        Type(dialog, "missing");
        Enter(dialog);
        EXPECT_TRUE(dialog.isVisible());
        // A relative path counts from the listed folder, so the accepted file lies in sub and the
        // dialog's folder moves there.
        Type(dialog, "sub/inner.kar");
        Enter(dialog);
    });
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Invalid file name", "File does not exist",
                                                    "File does not exist"}));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.Filename, sub + "inner.kar");
    EXPECT_EQ(dialog.CurrentFolder(), sub);
}

TEST_F(MidiArrDialogTest, EnterOnTheListOpensAndEscapeCancels) {
    TfOpenMidiArrDlg dialog(false, Songs());
    dialog.SelectFile(lone);
    int result = RunModal(dialog, [&] {
        WaitForList(dialog);
        QWidget* list = dialog.findChild<QWidget*>("JamShellList1");
        QTest::keyClick(list, Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.Filename, lone);
    // Escape ends the run with 2, not with Qt's own Rejected, which is 0.
    result = RunModal(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(result, 2);
}

TEST_F(MidiArrDialogTest, RecentFilesOfferOnlyExistingFiles) {
    // Entry 1 names a missing file and is dropped, so entry 2 ends up at combo index 1.
    MemIniFile ini(Common().IniFileName);
    ini.WriteInteger("Most recent files", "Count", 3);
    ini.WriteString("Most recent files", "0", lone);
    ini.WriteString("Most recent files", "1", Songs() + "gone.mid");
    ini.WriteString("Most recent files", "2", sub + "inner.kar");
    ASSERT_TRUE(ini.UpdateFile());
    TfOpenMidiArrDlg dialog(false, Songs());
    dialog.SelectFile(song);
    const int result = RunModal(dialog, [&] {
        ASSERT_EQ(dialog.cbFileName->count(), 2);
        EXPECT_EQ(dialog.cbFileName->itemText(0).toStdString(), lone);
        EXPECT_EQ(dialog.cbFileName->itemText(1).toStdString(), sub + "inner.kar");
        // Choosing one from another folder takes the list there and selects it.
        dialog.cbFileName->setCurrentIndex(1);
        // setCurrentIndex does not send activated, which Qt keeps for a user's choice, so the
        // signal is sent by hand.
        emit dialog.cbFileName->activated(1);
        WaitForList(dialog);
        QTest::qWait(150);
        EXPECT_EQ(dialog.CurrentFolder(), sub);
        EXPECT_EQ(dialog.SelectedPath(), sub + "inner.kar");
        EXPECT_EQ(dialog.cbFileName->currentText(), "inner.kar");
        Enter(dialog);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.Filename, sub + "inner.kar");
}

TEST_F(MidiArrDialogTest, SaveArrangementRunPutsTheFileTypesBack) {
    TfOpenMidiArrDlg dialog(false, Songs());
    // A type other than the first, so that restoring it can be told from falling back to index 0.
    dialog.cbFileType->setCurrentIndex(2);
    ui.Answer({mrNo});
    std::optional<MidiArrChoice> choice;
    // RunSaveArrangement blocks until the dialog closes, so the script is queued first and starts
    // once an event loop runs. By then the dialog is in save mode.
    QTimer::singleShot(0, &dialog, [&] {
        WaitForList(dialog);
        EXPECT_EQ(dialog.cbFileType->count(), 1);
        EXPECT_EQ(dialog.btnOpenSave->text(), "Save");
        EXPECT_EQ(dialog.cbReadArr->text(), "Save Midi data in arrangement");
        EXPECT_FALSE(dialog.stArrFile->isVisible());
        Type(dialog, "song"); // song.t2arr exists: No keeps the dialog open
        Enter(dialog);
        EXPECT_TRUE(dialog.isVisible());
        // There is no fresh.t2arr yet, so this name is accepted without a question, and the
        // extension is added to it.
        Type(dialog, "fresh");
        Enter(dialog);
    });
    choice = RunSaveArrangement(dialog, Songs() + "proposed.t2arr", true);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->FileName, Songs() + "fresh.t2arr");
    EXPECT_TRUE(choice->ReadArr);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Overwrite existing file?"});
    EXPECT_EQ(dialog.cbFileType->count(), 5);
    EXPECT_EQ(dialog.cbFileType->currentIndex(), 2);
    EXPECT_EQ(dialog.ListFilter(), "*.mid;*.midi;*.rmi;*.kar;*.tvarr;*.t2arr");
    EXPECT_FALSE(dialog.SaveDlg);
    EXPECT_EQ(dialog.DefExt, ".mid");
    EXPECT_EQ(dialog.btnOpenSave->text(), "Open");
    EXPECT_TRUE(dialog.cbReadArr->isChecked());
}

TEST_F(MidiArrDialogTest, FavouritesMenuAddsChecksAndDisablesAdd) {
    TfOpenMidiArrDlg dialog(false, Songs());
    dialog.SelectFile(song);
    dialog.show();
    TFavMenu& favs = *dialog.FavMenu();
    // The menu is not popped up here; sending aboutToShow by hand makes it refresh its items.
    emit dialog.FavsPopupMenu->aboutToShow();
    EXPECT_TRUE(favs.AddCurrentItem()->isEnabled());
    EXPECT_EQ(favs.RemoveItem(), nullptr);
    favs.AddCurrentItem()->trigger();
    ASSERT_EQ(favs.FolderItems().size(), 1u);
    EXPECT_TRUE(favs.FolderItems()[0]->isChecked());
    ASSERT_NE(favs.RemoveItem(), nullptr);
    emit dialog.FavsPopupMenu->aboutToShow();
    EXPECT_FALSE(favs.AddCurrentItem()->isEnabled());
    // A fresh read of the ini file shows that the folder is saved while the dialog is still open.
    // It is stored without its closing slash, so one is added before comparing.
    EXPECT_EQ(MemIniFile(Common().IniFileName).ReadString("FolderHistory MIDI", "0") + "/",
              Songs());

    dialog.GoToFolder(sub);
    emit dialog.FavsPopupMenu->aboutToShow();
    EXPECT_TRUE(favs.AddCurrentItem()->isEnabled());
    EXPECT_FALSE(favs.FolderItems()[0]->isChecked());
    dialog.CycleFavourites(); // one favourite: each click goes back to it
    EXPECT_EQ(dialog.CurrentFolder(), Songs());
    EXPECT_TRUE(favs.FolderItems()[0]->isChecked());
}

TEST_F(MidiArrDialogTest, FoldersHistoryAndViewStyles) {
    TfOpenMidiArrDlg dialog(false, Songs());
    dialog.SelectFile(song);
    dialog.show();
    EXPECT_FALSE(dialog.btnPrevFolder->isEnabled());
    dialog.GoToFolder(sub);
    EXPECT_TRUE(dialog.btnPrevFolder->isEnabled());
    dialog.btnPrevFolder->click();
    EXPECT_EQ(dialog.CurrentFolder(), Songs());
    EXPECT_TRUE(dialog.btnForwFolder->isEnabled());
    // Going up is a new step, so it drops the forward entry to sub that going back had left.
    dialog.btnUpFolder->click();
    EXPECT_EQ(dialog.CurrentFolder(), tree.Root());
    EXPECT_FALSE(dialog.btnForwFolder->isEnabled());

    std::vector<ViewStyle> styles;
    for (int i = 0; i < 4; ++i) {
        dialog.btnViewStyle->click();
        styles.push_back(dialog.Style());
        // The enum value serves as an index into the menu's actions, so both must keep the same
        // order.
        EXPECT_TRUE(dialog.ListViewTypes->actions()[static_cast<int>(dialog.Style())]->isChecked());
    }
    EXPECT_EQ(styles, (std::vector<ViewStyle>{ViewStyle::LargeIcons, ViewStyle::SmallIcons,
                                              ViewStyle::List, ViewStyle::Report}));
}

TEST_F(MidiArrDialogTest, XpVariantTakesBareNamesAsFoldersAndShowsThePath) {
    TfOpenMidiArrDlg dialog(true, Songs());
    // This variant has no back button and no search field: the members stay null and must not be
    // used.
    EXPECT_EQ(dialog.btnPrevFolder, nullptr);
    EXPECT_EQ(dialog.btnSearchEdit, nullptr);
    dialog.SelectFile(Songs() + "*");
    const int result = RunModal(dialog, [&] {
        WaitForList(dialog);
        QTest::qWait(150); // the path bar follows the folder after 100 ms
        int shown = 0;
        // The last visible button is taken at shown - 1, which holds only while the buttons are
        // filled from index 0 without gaps; with 2 shown it is index 1.
        for (QToolButton* button : dialog.tbBut)
            shown += button->isVisible() ? 1 : 0;
        EXPECT_GE(shown, 2);
        EXPECT_EQ(dialog.tbBut[static_cast<size_t>(shown - 1)]->text(), "songs");
        // A name without an extension is taken as a folder here. No folder song exists, so it is
        // refused although song.mid is there.
        Type(dialog, "song");
        Enter(dialog);
        Type(dialog, "sub");
        Enter(dialog);
        EXPECT_EQ(dialog.CurrentFolder(), sub);
        Type(dialog, "inner.kar");
        Enter(dialog);
    });
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Invalid file name"});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.Filename, sub + "inner.kar");
}

} // namespace
} // namespace tv::browser
