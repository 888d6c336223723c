// The event list in the program: docked on "&3 Midi events" at start-up, showing the grid's
// track, floating from the page's button and docking back when closed, locked while a song
// plays and back on its row at the end, and its width written at the close.
#include "app_fixture.h"

#include "app/main_pages.h"
#include "app/windows/event_list_windows.h"
#include "core/song.h"
#include "editors/midi/ui/event_list_form.h"
#include "platform/ini_file.h"
#include "player/ui/track_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace tv::test {
namespace {

// Each test begins with Open(), which starts the program on the fixture's song and brings the
// list's page to the front. ClickRow relies on that, because it clicks at the place where a row is
// laid out in the view.
class EventListWindow : public ThreeTrackSongTest {
protected:
    TEventsForm& Open() {
        StartProgram({song});
        EXPECT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
        TEventsForm* list = EventListOf(*main);
        // EXPECT_ rather than ASSERT_, because the ASSERT_ macros return without a value and so
        // cannot stand in a function that returns a reference.
        EXPECT_NE(list, nullptr);
        main->PageControl1->setCurrentIndex(kEventsPage);
        Pump();
        return *list;
    }
    void ClickRow(TEventsForm& list, int row) {
        QTableView* view = list.lvTrackEvents;
        const QRect rect = view->visualRect(view->model()->index(row, 2));
        // A row without a valid rectangle stops the click here; otherwise the mouse would land on
        // some other spot and the test would go on with the wrong row.
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

TEST_F(EventListWindow, DockedOnItsPageFloatsAndDocksBack) {
    TEventsForm& list = Open();
    QWidget* tab = main->PageControl1->widget(kEventsPage);
    EXPECT_EQ(list.parentWidget(), tab);
    EXPECT_TRUE(list.isVisible() && list.lvTrackEvents->isVisible());
    EXPECT_TRUE(list.cbSelectTrack->isVisible());
    EXPECT_EQ(list.cbSelectTrack->count(), Song().NumMidiTracks);
    EXPECT_GT(list.Rows().Count(), 0);
    // Ticked before the list floats, so the two later checks show that the box keeps its state
    // through both moves.
    list.cbScrollToEvent->setChecked(true);

    auto* floatButton = main->findChild<QPushButton*>("btnShowFloating");
    ASSERT_NE(floatButton, nullptr);
    floatButton->click();
    Pump();
    EXPECT_TRUE(list.isWindow() && list.isVisible());
    EXPECT_FALSE(main->PageControl1->isTabVisible(kEventsPage));
    EXPECT_TRUE(list.cbScrollToEvent->isChecked());
    list.close();
    Pump();
    EXPECT_FALSE(list.isWindow());
    EXPECT_EQ(list.parentWidget(), tab);
    EXPECT_TRUE(main->PageControl1->isTabVisible(kEventsPage));
    EXPECT_TRUE(list.cbScrollToEvent->isChecked());
    if (const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR")) {
        main->PageControl1->setCurrentIndex(kEventsPage);
        main->resize(1200, 760);
        Pump();
        EXPECT_TRUE(main->grab().save(QString(folder) + "/event-list-page.png"));
    }
}

TEST_F(EventListWindow, GridSelectionShowsTheTrackAndPlayKeepsTheRow) {
    TEventsForm& list = Open();
    // Two different tracks, so a list stuck on one of them fails. The loop ends on track 2, whose
    // rows the steps below use.
    for (int track : {3, 2}) {
        main->SetTracksInfoGridRow(track);
        Pump();
        EXPECT_EQ(list.SelectorTrack(), track);
    }
    ClickRow(list, 2);
    ASSERT_EQ(list.currItem(), 2);
    main->btnPlayToLine->click();
    ASSERT_NE(FakeRender::current.load(), nullptr);
    ClickRow(list, 1); // a selection while playing edits nothing
    EXPECT_EQ(list.currItem(), 2);
    FakeRender::current.load()->End();
    ASSERT_TRUE(WaitForEnd());
    Pump();
    // The list's own row and the view's current index are both compared, since the refused click
    // on row 1 must move neither.
    EXPECT_EQ(list.currItem(), 2);
    EXPECT_EQ(list.lvTrackEvents->currentIndex().row(), 2);
}

TEST_F(EventListWindow, CloseWritesTheListWidth) {
    Open();
    Close();
    // The default of 0 makes a missing key fail the comparison.
    EXPECT_EQ(DirectIniFile(SettingsFile()).ReadInteger("Events list", "List width", 0), 760);
}

} // namespace
} // namespace tv::test
