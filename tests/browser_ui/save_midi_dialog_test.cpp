/*
 * Checks the Save Midi dialog: refusing to close when saving is a must, completing typed names,
 * read-only files and the file type filter. Tests of a whole run queue their input on a zero timer
 * and then call RunSaveMidi, which blocks until the dialog closes and returns the chosen name and
 * format, or nothing after Cancel. The other tests just show the dialog and look at its state. In
 * both cases WaitForList comes before anything that depends on the listed files.
 */
#include "browser/ui/save_midi_dialog.h"

#include "browser/file_name_rules.h"
#include "browser/ui/file_name_combo.h"
#include "tests/browser_ui/dialog_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace tv::browser {
namespace {

using test::FileDialogTest;

class SaveMidiDialogTest : public FileDialogTest {
protected:
    std::string Songs() const { return tree.Root() + "songs/"; }
    void Type(TfSaveMidiDialog& dialog, const char* text) {
        dialog.cbFileName->lineEdit()->clear();
        QTest::keyClicks(FileNameKeys(dialog), text);
    }
    void Enter(TfSaveMidiDialog& dialog) { QTest::keyClick(FileNameKeys(dialog), Qt::Key_Return); }
};

TEST_F(SaveMidiDialogTest, MustSaveRefusesCancelAndTheCloseBox) {
    TfSaveMidiDialog dialog(false, Songs());
    EXPECT_EQ(dialog.windowTitle(), "Save Midi");
    EXPECT_EQ(dialog.rgFormat->title(), "Save as MIDI Format");
    std::optional<SaveMidiRun> run;
    // Has to be queued before RunSaveMidi, since that call does not return while the dialog is
    // open.
    QTimer::singleShot(0, &dialog, [&] {
        WaitForList(dialog);
        EXPECT_FALSE(dialog.btnCancel->isEnabled());
        EXPECT_EQ(dialog.btnOpenSave->text(), "Save");
        // The close box and Escape are refused separately, with one message each, which makes the
        // two texts expected below. Saving under a name is what ends the run.
        dialog.close();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        Type(dialog, "fresh");
        Enter(dialog);
    });
    run = RunSaveMidi(dialog, Songs() + "*", true, 0);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"You MUST save the file now",
                                                    "You MUST save the file now"}));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->FileName, Songs() + "fresh.mid");
    EXPECT_EQ(run->Format, 0);

    // Without MustSave, Cancel is offered and ends the run.
    ui.shown.clear();
    // The same dialog is used again, so this also shows that the refusal of the first run does not
    // carry over.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.btnCancel->isEnabled());
        dialog.btnCancel->click();
    });
    EXPECT_FALSE(RunSaveMidi(dialog, song, false, 1));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SaveMidiDialogTest, TypedNamesGetTheMidiExtension) {
    struct Case {
        const char* typed;
        std::vector<int> answers;
        std::string chosen;
    };
    // "song" and "take" have no extension and get ".mid"; "take.kar" already has one of the MIDI
    // extensions and keeps it. Only "song.mid" is there beforehand, so only that case needs an
    // answer.
    const std::vector<Case> cases = {
        {"song", {mrYes}, "song.mid"}, // exists: overwrite asked
        {"take", {}, "take.mid"},
        {"take.kar", {}, "take.kar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TfSaveMidiDialog dialog(false, Songs());
        for (int answer : c.answers)
            ui.Answer({answer});
        std::optional<SaveMidiRun> run;
        QTimer::singleShot(0, &dialog, [&] {
            WaitForList(dialog);
            Type(dialog, c.typed);
            Enter(dialog);
        });
        run = RunSaveMidi(dialog, Songs() + "*", false, 1);
        ASSERT_TRUE(run);
        EXPECT_EQ(run->FileName, Songs() + c.chosen);
        EXPECT_EQ(run->Format, 1);
    }

    // A file without extension chosen among all files is saved with ".mid".
    const std::string plain = tree.File("songs/plain");
    TfSaveMidiDialog dialog(false, Songs());
    std::optional<SaveMidiRun> run;
    QTimer::singleShot(0, &dialog, [&] {
        // The filter has to change first, because "plain" has no extension and is not listed among
        // the MIDI files. setCurrentIndex does not emit activated, so the signal is sent by hand.
        dialog.cbFileType->setCurrentIndex(1);
        emit dialog.cbFileType->activated(1);
        WaitForList(dialog);
        dialog.SelectFile(plain);
        WaitForList(dialog);
        auto* list = dialog.findChild<QAbstractItemView*>("JamShellList1");
        // SelectFile made "plain" the current row, and the double click is sent for that row.
        emit list->doubleClicked(list->currentIndex());
        // Ends the run if the double click did not close the dialog; otherwise RunSaveMidi would
        // never return and the test would hang.
        if (dialog.isVisible()) dialog.done(99);
    });
    run = RunSaveMidi(dialog, Songs() + "*", false, 1);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->FileName, plain + ".mid");
}

TEST_F(SaveMidiDialogTest, ReadOnlyMidiFileDisablesSave) {
    const std::string locked = tree.File("songs/locked.mid");
    // Only the owner's write permission is taken away; the file can still be listed and selected.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    TfSaveMidiDialog dialog(false, Songs());
    dialog.SelectFile(Songs() + "*");
    dialog.show();
    WaitForList(dialog);
    struct Row {
        std::string file;
        bool enabled;
    };
    // Goes from locked to writable and back, so the button has to follow every selection in both
    // directions.
    for (const Row& row : {Row{locked, false}, Row{lone, true}, Row{locked, false}}) {
        dialog.SelectFile(row.file);
        WaitForList(dialog);
        EXPECT_EQ(dialog.cbFileName->currentText().toStdString(), NamePart(row.file));
        EXPECT_EQ(dialog.btnOpenSave->isEnabled(), row.enabled) << row.file;
    }
    // A double click on it is refused alike; a typed name leaves it.
    auto* list = dialog.findChild<QAbstractItemView*>("JamShellList1");
    ASSERT_NE(list, nullptr);
    // The locked file is still the current row after the loop, so this is a double click on it.
    emit list->doubleClicked(list->currentIndex());
    EXPECT_TRUE(dialog.isVisible());
    // The button follows the name in the box, not the row in the list: "other" is not the locked
    // file, so saving is possible again.
    Type(dialog, "other");
    EXPECT_TRUE(dialog.btnOpenSave->isEnabled());
    std::filesystem::permissions(locked, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

TEST_F(SaveMidiDialogTest, FileTypeSwitchesTheListFilter) {
    TfSaveMidiDialog dialog(false, Songs());
    ASSERT_EQ(dialog.cbFileType->count(), 2);
    EXPECT_EQ(dialog.cbFileType->itemText(0), "Midi-type files (*.mid)");
    EXPECT_EQ(dialog.cbFileType->itemText(1), "All files (*.*)");
    // The label names only "*.mid", but the filter takes four extensions, so ".kar" and ".rmi"
    // files are listed as well.
    EXPECT_EQ(dialog.ListFilter(), "*.mid;*.midi;*.rmi;*.kar");
    dialog.SelectFile(Songs() + "*");
    dialog.show();
    WaitForList(dialog);
    EXPECT_EQ(
        std::count(dialog.ListedFileNames().begin(), dialog.ListedFileNames().end(), "notes.txt"),
        0);
    // Tries both directions and ends on "All files", which the search for "notes.txt" below needs.
    for (int index : {1, 0, 1}) {
        dialog.cbFileType->setCurrentIndex(index);
        emit dialog.cbFileType->activated(index);
        EXPECT_EQ(dialog.ListFilter(), index == 1 ? "*.*" : "*.mid;*.midi;*.rmi;*.kar");
    }
    // The filter text changes at once, as the loop checks, but the list is filled later, so the
    // names are read only after waiting.
    QTest::qWait(100);
    WaitForList(dialog);
    const auto& names = dialog.ListedFileNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "notes.txt"), names.end());
}

// Run under xvfb-run with TONVALE_SCREENSHOT=<file.png> (and QT_QPA_PLATFORM=xcb) to look.
TEST_F(SaveMidiDialogTest, Screenshot) {
    const char* file = std::getenv("TONVALE_SCREENSHOT");
    if (!file) GTEST_SKIP() << "TONVALE_SCREENSHOT not set";
    TfSaveMidiDialog dialog(false, Songs());
    // Set directly because this test shows the dialog itself and does not go through RunSaveMidi.
    dialog.MustSave = true;
    dialog.SetFormat(1);
    dialog.SelectFile(song);
    dialog.show();
    WaitForList(dialog);
    QTest::qWait(200);
    EXPECT_TRUE(dialog.grab().save(file));
}

} // namespace
} // namespace tv::browser
