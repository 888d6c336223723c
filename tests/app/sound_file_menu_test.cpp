// The "Sound File" header button's menu on the three-track song, and the override editor
// reached with Ctrl+D: items, tags and use counts, the history kept tidy, choosing the default
// SoundFont without the table, and the editor shown modally and closed.
#include "app/tracks/sf2_files_menu.h"
#include "app_fixture.h"
#include "banks/sf2_history.h"
#include "banks/sf2_pool.h"
#include "banks/ui/sf2_override_form.h"
#include "core/common.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "player/ui/track_list.h"
#include "tests/support/riff_builder.h"
#include "tests/support/temp_files.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

namespace tv::test {
namespace {

constexpr const char* kFluidPath = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// Every test calls Open() itself, so settings can be written before or after the program starts.
// PressButton() goes through the real header button, while some tests call the menu's own methods
// directly.
class Sf2FilesMenuTest : public ThreeTrackSongTest {
protected:
    // The wait matters because the tests read tracks and use counts right after the call. A failed
    // ASSERT here leaves only Open(), not the calling test.
    void Open() {
        StartProgram({song});
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    }
    // Each action gives exactly one text, a separator giving "-", so a position in this list is
    // also the index in menu.actions(). The tag checks at 12 and 13 rely on that.
    QStringList Captions(QMenu& menu) {
        QStringList texts;
        for (QAction* a : menu.actions())
            texts << (a->isSeparator() ? "-" : a->text());
        return texts;
    }
    // Checks with EXPECT because an ASSERT needs a function that returns void. The reference is to
    // the menu owned by the Sf2FilesMenuOf object, so callers hide it but do not delete it.
    QMenu& PressButton() {
        QToolButton* button = main->TrackInfoGrid->HeaderButton("btnSelSF2File");
        EXPECT_TRUE(button && button->isVisible());
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        Pump();
        return *Sf2FilesMenuOf(*main).pmSf2Files;
    }
};

TEST_F(Sf2FilesMenuTest, MenuListsCommandsDefaultTwiceAndTheHistoryAtTheButton) {
    Open();
    // The ampersand is deliberate: Qt reads a single one in a menu text as a shortcut mark, so the
    // caption must come out as "Kept && Co.sf2" while the stored path keeps one.
    const std::string kept = TempPath("Kept & Co.sf2");
    // One byte is no SoundFont, yet the entry is expected to stay, so the history is tidied by
    // whether the file exists and not by its contents.
    WriteFile(kept, {1});
    {
        // Written after the program has started, so the entries can only show if the menu reads
        // the settings when it opens. Entry 0 names a file that was never created, entry 1 one
        // that exists.
        MemIniFile ini(Common().IniFileName);
        ini.WriteString("Last Sf2 files", "0", TempPath("gone.sf2"));
        ini.WriteString("Last Sf2 files", "1", kept);
        ini.UpdateFile();
    }
    QMenu& menu = PressButton();
    ASSERT_TRUE(menu.isVisible());
    QToolButton* button = main->TrackInfoGrid->HeaderButton("btnSelSF2File");
    // Below the button's bottom-left corner (moved left only to stay on the screen).
    const QPoint corner = button->mapToGlobal(QPoint(0, button->height()));
    // The vertical position must match exactly, but x may be smaller, since a menu too wide for
    // the space at the right is shifted left.
    EXPECT_EQ(menu.pos().y(), corner.y());
    EXPECT_LE(menu.pos().x(), corner.x());
    const QStringList texts = Captions(menu);
    // The count is taken from the pool, as it depends on how the song uses the bank. A count of 1
    // gives "(1 reference)", a count of 3 gives "(3 references)".
    const QString def = "TimGM6mb.sf2 (" + QString::number(Sf2Pool().DefSf2()->UseCount) + " " +
                        (Sf2Pool().DefSf2()->UseCount == 1 ? "reference)" : "references)");
    // These are the 14 fixed entries, at indices 0 to 13. The two default entries come last, at 12
    // and 13, and adding or removing a line above them moves the indices used for the tags below.
    const QStringList expected = {"Get some more SoundFonts...",
                                  "-",
                                  "Open...",
                                  "Change Default SoundFont",
                                  "Define Default SoundFont Overrides and Banks",
                                  "Use Sound File Manager to search for a file and preset",
                                  "-",
                                  "Clear the history list",
                                  "Clean up the history list",
                                  "-",
                                  "===== Select SoundFont from list: =====",
                                  "-",
                                  "Default SoundFont (&& Overrides + User Banks): " + def,
                                  "Default SoundFont (no Overrides, no User Banks): " + def};
    // Only the head and the last three entries are compared, so whatever the menu lists between
    // them does not matter here.
    ASSERT_GE(texts.size(), expected.size());
    EXPECT_EQ(texts.mid(0, expected.size()), expected);
    EXPECT_EQ(texts.mid(texts.size() - 3),
              (QStringList{"-", "----- SoundFont history list: -----", "Kept && Co.sf2"}));
    QAction* history = menu.actions().last();
    EXPECT_EQ(history->property("Tag").toInt(), tagHistory);
    EXPECT_EQ(history->data().toString().toStdString(), kept);
    EXPECT_EQ(menu.actions()[12]->property("Tag").toInt(), tagDefault);
    EXPECT_EQ(menu.actions()[13]->property("Tag").toInt(), tagPlainDefault);
    // Opening the menu has also rewritten the settings file: the missing file is gone from the
    // stored history, not just left out of the display.
    EXPECT_EQ(ReadSf2History(Common().IniFileName), std::vector<std::string>{kept});
    menu.hide();
}

TEST_F(Sf2FilesMenuTest, HistoryEntryGoesToTheFocusedChannelAndClearingAsksFirst) {
    Open();
    {
        MemIniFile ini(Common().IniFileName);
        ini.WriteString("Last Sf2 files", "0", kFluidPath);
        ini.UpdateFile();
    }
    if (!FileExists(kFluidPath)) GTEST_SKIP() << "FluidR3_GM is not installed";
    // Finds the first track from 1 on whose MidiChnl is 0. If none turns up earlier, the loop
    // stops at NumTracks, which is still a valid index because TrackInfo is counted from 1.
    int piano = 1;
    while (piano < Song().NumTracks && Song().TrackInfo[size_t(piano)].MidiChnl != 0)
        ++piano;
    // The focus is set by grid row, so the track number has to be converted first.
    main->TrackInfoGrid->SetCurrentGridRow(main->GetRowForTrack(piano));
    Pump();
    // Fills the menu without showing it at the button. History entries stand at the end, so the
    // last action is the one written above.
    Sf2FilesMenuOf(*main).pmSf2FilesPopup();
    const QList<QAction*> items = Sf2FilesMenuOf(*main).pmSf2Files->actions();
    ASSERT_FALSE(items.isEmpty());
    QAction* history = items.last();
    ASSERT_EQ(history->text(), "FluidR3_GM.sf2");
    Sf2FilesMenuOf(*main).pmSf2FilesMenuItemClick(history);
    const TrackInfoRec& ti = Song().TrackInfo[size_t(piano)];
    const TProgsRec& prog = ti.Progs[ti.currProg];
    ASSERT_NE(prog.Sf2, nullptr);
    EXPECT_EQ(ExtractFileName(prog.Sf2->FileName), "FluidR3_GM.sf2");

    // The answers are used in order: No leaves the single entry in place, Yes at the second call
    // empties the history.
    ui.Answer({mrNo, mrYes});
    Sf2FilesMenuOf(*main).ClearHistoryClick();
    EXPECT_EQ(ReadSf2History(Common().IniFileName).size(), 1u);
    Sf2FilesMenuOf(*main).ClearHistoryClick();
    EXPECT_TRUE(ReadSf2History(Common().IniFileName).empty());
    EXPECT_EQ(ui.Texts().back(), "Are you sure you want to clear the SoundFont history?");
}

TEST_F(Sf2FilesMenuTest, CtrlDShowsTheOverrideEditorModallyUntilClose) {
    Open();
    QString caption;
    bool modal = false;
    // Set before the key press because the editor runs its modal loop inside keyClick(), which
    // does not return until the editor closes. The timer fires within that loop, and its click on
    // btnClose lets the test go on.
    QTimer::singleShot(200, [&] {
        auto* form = qobject_cast<TSf2OverrideForm*>(QApplication::activeModalWidget());
        if (!form) return;
        caption = form->windowTitle();
        modal = form->isModal() && form->isVisible() && form->Programs->rowCount() == 128;
        QTest::mouseClick(form->btnClose, Qt::LeftButton);
    });
    // Qt matches a window shortcut only when its window is active, so the main window is activated
    // before Ctrl+D is sent.
    main->activateWindow();
    QTest::keyClick(main.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(caption.startsWith("User Banks and Default SoundFont Override ("));
}

// A picture of the menu open below its header button, written only when asked for (run under
// xvfb-run with QT_QPA_PLATFORM=xcb).
TEST_F(Sf2FilesMenuTest, ScreenshotOfTheMenuAtItsButton) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the picture";
    Open();
    {
        MemIniFile ini(Common().IniFileName);
        ini.WriteString("Last Sf2 files", "0", kFluidPath);
        ini.UpdateFile();
    }
    main->resize(1100, 700);
    main->show();
    Pump();
    QMenu& menu = PressButton();
    ASSERT_TRUE(WaitFor([&] { return menu.isVisible(); }));
    // Extra rounds of event handling give the window system time to paint the menu before the
    // picture is taken.
    for (int i = 0; i < 20; ++i)
        Pump();
    // Grabs the whole screen because the menu is a top-level window of its own and would be absent
    // from a grab of the main window.
    const QPixmap screen = main->screen()->grabWindow(0);
    EXPECT_TRUE(screen.save(QString(folder) + "/sound-file-menu.png"));
    menu.hide();
}

} // namespace
} // namespace tv::test
