// The multi-track copy window's play mark and "Play from Marker" with the song render on the
// null output device and TimGM6mb.
#include "null_speaker_fixture.h"

#include "app/main_pages.h"
#include "app/synth_rack/play_range_panel.h"
#include "app/synth_rack/synth_form.h"
#include "app/windows/copy_window_windows.h"
#include "core/markers.h"
#include "core/song.h"
#include "editors/midi/ui/copy_window_form.h"
#include "editors/midi/ui/piano_roll_form.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tv::test {
namespace {

// Drives the copy window with simulated mouse clicks and checks how it reacts to a play. SetUp
// brings the window's page to the front and waits until the form shows, so both tests start on
// visible controls. Each test then waits for Playing, checks the form, stops the play and waits
// for its end before checking that the form is at rest again.
class CopyLanesApp : public NullSpeakerAppTest {
protected:
    void SetUp() override {
        NullSpeakerAppTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // tested here before main is used.
        if (IsSkipped() || HasFatalFailure()) return;
        form = CopyWindowOf(*main);
        ASSERT_NE(form, nullptr);
        main->PageControl1->setCurrentIndex(kCopyPage);
        ASSERT_TRUE(WaitFor([this] { return form->isVisible(); }));
    }
    TAllCopyPasteForm* form = nullptr;
};

TEST_F(CopyLanesApp, ThePlayMarkFollowsThePlayAndTheViewScrolls) {
    auto* roll = main->Windows.Get<TPianoRollForm>();
    ASSERT_NE(roll, nullptr);
    // These settings sit on the piano roll form, yet the copy window's bars are expected to obey
    // them.
    roll->ScrollTo = 2;
    roll->ScrollSmoothMode = 3; // smooth left: the mark stays 5 pixels from the left
    QTest::mouseClick(form->transportButtons[2], Qt::LeftButton); // "Press to play/stop"
    ASSERT_TRUE(WaitFor([this] { return ws->Play.Playing; }));
    QScrollBar* bar = form->sbOverview->horizontalScrollBar();
    EXPECT_TRUE(
        WaitFor([&] { return form->stPlayPos->isVisible() && form->stPlayPos->x() > 40; }, 10));
    const int x = form->stPlayPos->x();
    // With the mark at 41 the bar stands at 36; near the song's end it stops at its maximum
    // instead.
    EXPECT_EQ(bar->value(), std::min(x - 5, bar->maximum()));
    EXPECT_EQ(form->sbRuler->horizontalScrollBar()->value(), bar->value());
    EXPECT_GT(bar->value(), 0);
    main->PlayStop();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(WaitFor([this] { return form->stPlayPos->x() == 0; }));
}

TEST_F(CopyLanesApp, PlayFromMarkerStartsAtTheMarker) {
    AddMarker("Bar 9", 3072, mrtUser, 0);
    ASSERT_GE(form->lbMarkers->count(), 1);
    const int row = form->lbMarkers->count() - 1;
    // Item views take mouse events on their viewport, and visualItemRect gives viewport
    // coordinates.
    QTest::mouseClick(form->lbMarkers->viewport(), Qt::LeftButton, {},
                      form->lbMarkers->visualItemRect(form->lbMarkers->item(row)).center());
    ASSERT_EQ(form->lbMarkers->currentRow(), row);
    QTest::mouseClick(form->btnPlayFromMarker, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return ws->Play.Playing; }));
    EXPECT_EQ(form->btnPlayFromMarker->text(), "Stop");
    EXPECT_TRUE(form->btnPause->isEnabled());
    auto* panel = main->Windows.Get<TSynthForm>()->findChild<TPlayRangePanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->rbMarkers->isChecked());
    EXPECT_EQ(Song().PlayRangeStart, 3072);
    EXPECT_TRUE(WaitFor([this] { return ws->Render && ws->Render->PositionTick() > 0; }, 10));
    // A play from the song's start would report a first position far below 3072 and fail here.
    EXPECT_GE(ws->Render->PositionTick(), 3072);
    QTest::mouseClick(form->btnPlayFromMarker, Qt::LeftButton); // "Stop"
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(form->btnPlayFromMarker->text(), "Play from Marker");
}

} // namespace
} // namespace tv::test
