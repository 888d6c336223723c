// The roll's markers in the program: both marker lists follow an added marker, the main
// window's keys focus the list and "Play from mark", and "Play from mark" plays from the marker
// on the null output device with TimGM6mb.
#include "null_speaker_fixture.h"

#include "app/main_pages.h"
#include "app/synth_rack/play_range_panel.h"
#include "app/synth_rack/synth_form.h"
#include "core/markers.h"
#include "core/song.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_markers.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace tv::test {
namespace {

// Follows one marker from AddMarker through the roll and the Synth Rack to the render. Both
// windows list the markers in the same order, so a single row number identifies the marker in
// either. Playing from it switches the rack to marker mode, selects the same entry there, sets the
// song's range start and starts the render at that tick. The roll's page has to be in front first,
// because focus and mouse clicks need visible widgets.
class PianoRollMarkersApp : public NullSpeakerAppTest {
protected:
    void SetUp() override {
        NullSpeakerAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        roll = main->Windows.Get<TPianoRollForm>();
        ASSERT_NE(roll, nullptr);
        main->PageControl1->setCurrentIndex(kPianoRollPage);
        ASSERT_TRUE(WaitFor([this] { return roll->isVisible(); }));
    }
    TPianoRollForm* roll = nullptr;
};

TEST_F(PianoRollMarkersApp, PlayFromMarkPlaysFromTheMarkerAndBothListsFollow) {
    AddMarker("Bar 9", 3072, mrtUser, 0);
    auto* panel = main->Windows.Get<TSynthForm>()->findChild<TPlayRangePanel*>();
    ASSERT_NE(panel, nullptr);
    // The new marker is expected last in the list and already selected.
    const int row = roll->lbMarkers->count() - 1;
    ASSERT_GE(row, 0);
    EXPECT_EQ(panel->cbStartFromMarker->count(), roll->lbMarkers->count());
    EXPECT_EQ(roll->lbMarkers->currentRow(), row);

    QTest::mouseClick(roll->lbMarkers->viewport(), Qt::LeftButton, {},
                      roll->lbMarkers->visualItemRect(roll->lbMarkers->item(row)).center());
    ASSERT_TRUE(roll->Markers->btnPlayFromMark->isEnabled());
    MainPagesHooks().FocusPlayFromMark();
    EXPECT_TRUE(WaitFor([this] { return roll->Markers->btnPlayFromMark->hasFocus(); }));
    MainPagesHooks().FocusMarkerList();
    EXPECT_TRUE(WaitFor([this] { return roll->lbMarkers->hasFocus(); }));
    QTest::mouseClick(roll->Markers->btnPlayFromMark, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return ws->Play.Playing; }));
    EXPECT_TRUE(panel->rbMarkers->isChecked());
    EXPECT_EQ(panel->cbStartFromMarker->currentIndex(), row);
    EXPECT_EQ(Song().PlayRangeStart, 3072);
    // Waits until the position has left 0, so the comparison with 3072 below reads a real playing
    // position; a render started at the song's beginning would fail it.
    EXPECT_TRUE(WaitFor([this] { return ws->Render && ws->Render->PositionTick() > 0; }, 10));
    EXPECT_GE(ws->Render->PositionTick(), 3072);
}

} // namespace
} // namespace tv::test
