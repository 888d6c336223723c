// The song-file windows: the lost-MIDI search, the removal of alternative arrangements, the
// real arrangement save dialog behind "Save Arrangement as...", the missing-file search and
// the MIDI path in the caption.
#include "app_fixture.h"

#include "app/caption_path.h"
#include "app/song_files/rem_arr_alt_form.h"
#include "app/song_files/search_for_midi_form.h"
#include "browser/ui/file_name_combo.h"
#include "browser/ui/open_midi_arr_dialog.h"
#include "browser/ui/save_midi_dialog.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace tv::test {
namespace {

// Writes a file, replacing an existing one, and creates the folders above it first, so a name may
// include subfolders that do not exist yet. The stream is a temporary that closes at the end of
// its statement, so the text is on disk when the path is returned.
std::string PutText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
    return path;
}

// Reads the first two columns as text and sorts the pairs, so expectations do not depend on the
// order in which the search adds its rows. Each row must have an item in both cells, as they are
// dereferenced unchecked.
std::vector<std::pair<std::string, std::string>> Rows(const QTableWidget& grid) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (int r = 0; r < grid.rowCount(); ++r)
        rows.emplace_back(grid.item(r, 0)->text().toStdString(),
                          grid.item(r, 1)->text().toStdString());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Points the shared arrangement folder and settings file at a tree of its own under the temporary
// folder. Both live in Common(), outside the fixture, so TearDown has to undo the change or later
// tests would go on using this tree.
class LostMidiWindow : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        savedIni = Common().IniFileName;
        root = TempPath("lost/");
        // The path is the same for each test of this fixture, so arrangements left by an earlier
        // one would turn up as extra rows.
        std::filesystem::remove_all(root);
        // The trailing slash matters here and in the music folder: file names are appended
        // directly.
        Common().ArrFolder = root + "arr/";
        Common().IniFileName = root + "settings.ini";
        music = root + "music/";
    }
    void TearDown() override {
        Common().ArrFolder.clear();
        Common().IniFileName = savedIni;
        AppTest::TearDown();
    }
    // Writes a minimal arrangement and returns its path. With data set it claims to carry its own
    // MIDI data: Arr("inside.t2arr", "", true) gives "Has midi data=1" and an empty "Midi file".
    // The name may hold a subfolder, as "sub/locked.tvarr" does.
    std::string Arr(const std::string& name, const std::string& midi, bool data = false) {
        return PutText(Common().ArrFolder + name, std::string("[File]\nHas midi data=") +
                                                      (data ? "1" : "0") +
                                                      "\n[Arrangement]\nMidi file=" + midi + "\n");
    }
    std::string root, music, savedIni;
};

TEST_F(LostMidiWindow, SearchShowsStatusesAndHidesLostArrangements) {
    // The file differs from the arrangement's entry in folder and in case: "Moved.mid" in a
    // subfolder against "moved.mid" at the old place. It must still be found.
    const std::string moved = PutText(music + "pop/Moved.mid", "x");
    Arr("moved.t2arr", "/old/place/moved.mid");
    Arr("inside.t2arr", "", true);
    // The equals sign in the name is deliberate: the grid is expected to show it as another
    // character.
    const std::string lost = Arr("a=b.t2arr", "/old/place/gone.mid");
    const std::string locked = Arr("sub/locked.tvarr", "/old/place/gone2.mid");
    std::filesystem::create_directories(music);

    // The window is given a file path and starts in that file's folder; x.mid itself need not
    // exist.
    TSearchForMidiForm window(music + "x.mid");
    window.show();
    EXPECT_EQ(window.SelectedFolder(), music);
    EXPECT_FALSE(window.btnHideArrs->isEnabled());
    EXPECT_FALSE(window.cbShowLost->isEnabled());
    window.btnSearch->click();
    // Exactly one switch to busy and one back.
    EXPECT_EQ(ui.busyChanges, (std::vector<bool>{true, false}));
    using RowList = std::vector<std::pair<std::string, std::string>>;
    // The name is split into two literals because a hex escape takes in as many hex digits as
    // follow: written together, the "b" of "b.t2arr" would become part of the \xBB escape. The
    // arrangement in the subfolder is listed by its file name alone.
    EXPECT_EQ(Rows(*window.ValueListEditor1), (RowList{{"a\xC2\xBB"
                                                        "b.t2arr",
                                                        "LOST"},
                                                       {"inside.t2arr", "@ARR"},
                                                       {"locked.tvarr", "LOST"},
                                                       {"moved.t2arr", "FOUND"}}));
    // FOUND is more than a status: the search has also written the new path, in the case used on
    // disk, into the arrangement file.
    EXPECT_EQ(MemIniFile(Common().ArrFolder + "moved.t2arr").ReadString("Arrangement", "Midi file"),
              moved);
    EXPECT_TRUE(window.Label2->isVisibleTo(&window));
    EXPECT_FALSE(window.stAllOK->isVisibleTo(&window));
    ASSERT_TRUE(window.btnHideArrs->isEnabled());

    // Ticked, the box leaves just the two LOST rows; unticked, it brings back all four.
    window.cbShowLost->click();
    EXPECT_EQ(window.ValueListEditor1->rowCount(), 2);
    window.cbShowLost->click();
    EXPECT_EQ(window.ValueListEditor1->rowCount(), 4);

    // One arrangement cannot be renamed (a folder holds its new name): it is reported and the
    // other one goes on.
    PutText(locked + ".bad/keep", "x");
    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    ui.Answer({mrOk});
    window.btnHideArrs->click();
    EXPECT_TRUE(FileExists(lost + ".bad"));
    EXPECT_FALSE(FileExists(lost));
    EXPECT_TRUE(FileExists(locked));
    EXPECT_EQ(ui.Texts().back(), "Could not rename " + locked + " to " + locked + ".bad");
    // The list is emptied although locked.tvarr kept its name, and the button goes off with it.
    EXPECT_EQ(window.ValueListEditor1->rowCount(), 0);
    EXPECT_FALSE(window.btnHideArrs->isEnabled());
    // The confirmation is the first box shown and the failed rename the last, so the two are read
    // from opposite ends of the list.
    EXPECT_EQ(ui.Texts().front(),
              "This function will rename lost Arrangement files to <filename>.t?arr.bad");
}

TEST_F(LostMidiWindow, AllFoundAndVanishedFolder) {
    PutText(music + "song.mid", "x");
    Arr("fine.t2arr", music + "song.mid");
    TSearchForMidiForm window("");
    window.show();
    ASSERT_TRUE(window.SelectFolder(music));
    window.btnSearch->click();
    EXPECT_TRUE(window.stAllOK->isVisibleTo(&window));
    EXPECT_FALSE(window.Label2->isVisibleTo(&window));
    // The folder searched is remembered in the settings file.
    EXPECT_EQ(DirectIniFile(Common().IniFileName).ReadString("Files", "MidiPath"), music);

    // The folder goes before the search: the error box, the window stays.
    const std::string gone = root + "gone/";
    std::filesystem::create_directories(gone);
    // The folder has to exist while it is selected and be gone by the time of the search, so that
    // it is the search that meets the missing folder.
    ASSERT_TRUE(window.SelectFolder(gone));
    std::filesystem::remove_all(gone);
    window.btnSearch->click();
    // The whole list is compared, so this also shows that the first, successful search put up no
    // box.
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Invalid search path - select a new in the folder list"});
    EXPECT_TRUE(window.isVisible());
    // The row of the earlier search must not remain after the failed one.
    EXPECT_EQ(window.ValueListEditor1->rowCount(), 0);
}

TEST_F(AppTest, RemoveDropsOnlyTheSelectedLine) {
    TRemArrAltForm form;
    EXPECT_EQ(form.windowTitle(), "Remove Arrangement Alternative");
    form.SetLines({"/a/one.t2arr", "/a/two.t2arr", "/a/three.t2arr"});
    // The handler is called directly here, so it has to cope by itself with having no selected
    // line.
    form.btnRemoveClick(); // nothing selected
    EXPECT_EQ(form.Lines().size(), 3u);
    form.ListBox1->setCurrentRow(1);
    form.btnRemove->click();
    EXPECT_EQ(form.Lines(), (std::vector<std::string>{"/a/one.t2arr", "/a/three.t2arr"}));
}

TEST_F(AppTest, RemoveAlternativeCommandWritesTheLinesLeft) {
    TMainForm& form = StartProgram();
    const std::string arrName = TempPath("alts.t2arr");
    {
        MemIniFile arr(arrName);
        arr.WriteString("Alternatives", "0", "/a/one.t2arr");
        arr.WriteString("Alternatives", "1", "/a/two.t2arr");
        ASSERT_TRUE(arr.UpdateFile());
    }
    form.Doc.ArrFileName = arrName;
    // The alternatives are held twice, in the arrangement file and in the loaded settings. The
    // test fills both alike, so that it can check that the command changes both.
    form.Settings.Alternatives = {"/a/one.t2arr", "/a/two.t2arr"};
    auto* command = form.findChild<QAction*>("RemoveAlternative1");
    ASSERT_NE(command, nullptr);
    ASSERT_NE(form.findChild<QAction*>("FindlostMIDIfiles1"), nullptr);
    QTimer::singleShot(0, [] {
        auto* window = qobject_cast<TRemArrAltForm*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        // The window opens with its first line selected, so Remove pressed at once drops
        // "/a/one.t2arr".
        EXPECT_EQ(window->ListBox1->currentRow(), 0);
        window->btnRemove->click();
        window->btnClose->click();
    });
    // QAction::trigger() does nothing on a disabled action, and the fields above were filled by
    // hand rather than by loading, so the command is enabled here.
    command->setEnabled(true);
    command->trigger();
    EXPECT_EQ(form.Settings.Alternatives, std::vector<std::string>{"/a/two.t2arr"});
    const MemIniFile arr(arrName);
    // The lines left are numbered again from 0: "/a/two.t2arr" moves from key "1" to key "0", and
    // no old key stays behind.
    EXPECT_EQ(arr.ReadSection("Alternatives"), std::vector<std::string>{"0"});
    EXPECT_EQ(arr.ReadString("Alternatives", "0"), "/a/two.t2arr");
    EXPECT_TRUE(command->isEnabled());
}

TEST_F(AppTest, MiddleOfALongCaptionPathIsElided) {
    const QFontMetrics metrics(QApplication::font());
    // 19 + 300 + 15 = 334 characters, which is longer than the limit of 260 checked below.
    const std::string path = "/home/player/music/" + std::string(300, 'x') + "/final song.mid";
    for (const std::string& arrPart : {std::string(), std::string(" - New Arrangement")}) {
        const QString shown =
            QString::fromStdString(CompactCaptionPath(metrics, 900, path, arrPart));
        EXPECT_TRUE(shown.startsWith("/home/")) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith("final song.mid")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026)));
    }
    // Wide enough: shown whole; never beyond 260 characters.
    EXPECT_EQ(CompactCaptionPath(metrics, 2000, "/a/b.mid", ""), "/a/b.mid");
    // At this width only the character limit can apply: 334 characters are cut to 260, with the
    // file name at the end kept whole.
    const QString wide = QString::fromStdString(CompactCaptionPath(metrics, 100000, path, ""));
    EXPECT_EQ(wide.size(), 260);
    EXPECT_TRUE(wide.endsWith("final song.mid"));
    // The arrangement part takes its width from the path.
    const std::string arr(60, 'W');
    EXPECT_LT(QString::fromStdString(CompactCaptionPath(metrics, 1400, path, arr)).size(),
              QString::fromStdString(CompactCaptionPath(metrics, 1400, path, "")).size());
}

class SongFileDialogs : public ThreeTrackSongTest {};

TEST_F(SongFileDialogs, SaveArrangementAsThroughTheRealDialog) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    Common().ArrFolder = TempPath("");
    // The real dialogs stand in for the recording ones during this test. The service is a local
    // object, so the fixture's own has to be set again before it goes out of scope.
    QtDialogService real;
    real.MidiPath = TempPath("");
    SetAppDialogs(&real);
    struct Case {
        const char* name;
        bool midiData;
    };
    for (const Case& c : {Case{"without", false}, Case{"with", true}}) {
        SCOPED_TRACE(c.name);
        // Each pass needs its own timer, set before the trigger: saving blocks in the modal dialog
        // until the lambda has typed a name.
        QTimer::singleShot(0, [&] {
            auto* dialog =
                qobject_cast<browser::TfOpenMidiArrDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Waits at most about 5 seconds (500 times 10 ms). qWait keeps processing events, so
            // the list can go on loading meanwhile.
            for (int i = 0; i < 500 && !dialog->ListLoaded(); ++i)
                QTest::qWait(10);
            EXPECT_EQ(dialog->windowTitle(), "Save arrangement");
            EXPECT_EQ(dialog->cbFileType->itemText(0), "Arrangements (V2) (*.t2arr)");
            dialog->cbReadArr->setChecked(c.midiData);
            dialog->cbFileName->lineEdit()->clear();
            // The keys go where the user's go: to the focused widget.
            dialog->cbFileName->lineEdit()->setFocus();
            QTest::keyClicks(dialog->focusWidget(), c.name);
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
            // If Return did not close the dialog, this does. The trigger then returns and the file
            // check fails, where otherwise the test would hang.
            if (dialog->isVisible()) dialog->done(2);
        });
        main->SaveArrangementAs1->trigger();
        // The name is typed without an extension; the dialog is expected to add it, so "with"
        // becomes "with.t2arr".
        const std::string written = TempPath(std::string(c.name) + ".t2arr");
        ASSERT_TRUE(FileExists(written));
        const MemIniFile arr(written);
        // The default is the opposite of the expected value, so a missing key fails the check
        // instead of passing by chance.
        EXPECT_EQ(arr.ReadBool("File", "Has midi data", !c.midiData), c.midiData);
        EXPECT_EQ(arr.SectionExists("Midi data"), c.midiData);
        EXPECT_EQ(main->Doc.ArrFileName, written);
    }
    SetAppDialogs(&dialogs);
}

TEST_F(SongFileDialogs, MissingFileSearchAndMidiSaveDialogHooks) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    // The choice is queued first; the recording dialog service hands it out when the search asks.
    dialogs.opens.push_back(OpenSongChoice{TempPath("found.mid"), true});
    EXPECT_EQ(main->DocHost.DialogsHost().SearchMissingFile(TempPath("lost.mid")),
              TempPath("found.mid"));
    EXPECT_EQ(dialogs.openRequests,
              std::vector<std::string>{"Search for missing file|" + TempPath("lost.mid")});

    // The MIDI writer's save dialog is the program's own, kept between runs.
    for (int format : {0, 1}) {
        // The captured locals are still alive when this runs, because the timer fires inside the
        // SaveMidiDialog call of the same pass.
        QTimer::singleShot(0, [&] {
            auto* dialog =
                qobject_cast<browser::TfSaveMidiDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_FALSE(dialog->btnCancel->isEnabled());
            dialog->cbFileName->lineEdit()->clear();
            // The keys go where the user's go: to the focused widget.
            dialog->cbFileName->lineEdit()->setFocus();
            QTest::keyClicks(dialog->focusWidget(), "copy");
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
            if (dialog->isVisible()) dialog->done(1);
        });
        ui.Answer({mrYes}); // the second run overwrites the first copy
        const auto choice =
            Hooks().Document.SaveMidiDialog(TempPath("copy.mid"), true, format, false);
        ASSERT_TRUE(choice);
        // Only "copy" was typed: the folder and the extension have to come from the dialog.
        EXPECT_EQ(choice->FileName, TempPath("copy.mid"));
        EXPECT_EQ(choice->Format, format);
    }
    // Two runs leave a single child dialog, so the second one reused the first's.
    EXPECT_EQ(main->findChildren<browser::TfSaveMidiDialog*>().size(), 1);
}

} // namespace
} // namespace tv::test
