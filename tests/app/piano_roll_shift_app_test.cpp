// The roll's "Edit track" page inside the program: a song's open loads the saved shift settings
// quietly, and a move shows the moved play range in the Synth Rack's start fields.
#include "app_fixture.h"
#include "seek_fixture.h"

#include "app/synth_rack/play_range_panel.h"
#include "app/synth_rack/synth_form.h"
#include "app/windows/piano_roll_windows.h"
#include "core/song.h"
#include "editors/midi/ui/edit_track_page.h"
#include "editors/midi/ui/key_scale_panel.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "platform/ini_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace tv::test {
namespace {

// Checks the roll's "Edit track" page and scale panel against the state they share with the rest
// of the program: the settings file, the song's play range and the scale tuning. The fixture
// writes the shift settings before the program starts, because opening the song is what loads them
// into the page. The tests then set the controls, call the page's or panel's handlers directly and
// read the result from the song, the rack or the tuning.
class PianoRollShiftApp : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        QuietStart();
        // The third value, 3, comes back as the number of bars to shift; the other values set the
        // choices the first test reads.
        DirectIniFile(SettingsFile())
            .WriteString("Pianoroll", "Saved Change Position", "1,1,3,0,0,2,2,1,0,1,1");
        StartProgram({SixtyBarSong(TempPath("sixty.mid"))});
        ASSERT_TRUE(WaitFor([] { return Song().SongLengthSec > 0; }));
        roll = PianoRollOf(*main);
        ASSERT_NE(roll, nullptr);
        page = roll->EditTrackPage;
    }
    TPianoRollForm* roll = nullptr;
    TEditTrackPage* page = nullptr;
};

TEST_F(PianoRollShiftApp, OpenLoadsTheSavedSettingsQuietly) {
    EXPECT_TRUE(page->rbToStart->isChecked());
    EXPECT_TRUE(page->cbAllTracks->isChecked());
    EXPECT_EQ(page->spedShiftBars->value(), 3);
    EXPECT_TRUE(page->rbMoveAboveLimit->isChecked());
    EXPECT_EQ(page->spedLimitBar->value(), 2);
    EXPECT_TRUE(page->rbReplaceOld->isChecked());
    EXPECT_TRUE(page->rbMoveEvents->isChecked());
    // Looks through every message shown so far, since a quiet load must not have reported missing
    // settings at any moment of the start.
    for (const std::string& text : ui.Texts())
        EXPECT_NE(text, "Nothing saved!");
}

TEST_F(PianoRollShiftApp, MoveShowsTheMovedRangeInTheRack) {
    auto* rack = main->Windows.Get<TSynthForm>();
    ASSERT_NE(rack, nullptr);
    auto* range = rack->findChild<TPlayRangePanel*>();
    ASSERT_NE(range, nullptr);
    Song().PlayRangeStart = 384; // bar 2
    // A stop of 0 is no position to move: it must still be 0 after the shift, not one bar later.
    Song().PlayRangeStop = 0;
    page->rbToEnd->setChecked(true);
    page->rbMoveAll->setChecked(true);
    page->spedShiftBars->setValue(1);
    page->btnApplyShiftClick();
    // One bar of 4/4 is 384 ticks, so 384 + 384 = 768, the first tick of bar 3, which the rack
    // shows as bar 3, beat 1, tick 0.
    EXPECT_EQ(Song().PlayRangeStart, 768);
    EXPECT_EQ(Song().PlayRangeStop, 0);
    EXPECT_EQ(range->spedBarStart->value(), 3);
    EXPECT_EQ(range->spedBeatStart->value(), 1);
    EXPECT_EQ(range->spedTicksStart->value(), 0);
}

// The scale panel's root re-keys the program's scale tuning only while "Apply Key to Scale
// Tuning also" is ticked.
TEST_F(PianoRollShiftApp, ScaleRootKeysTheTuningOnlyWhileTicked) {
    TKeyScalePanel* scales = roll->KeyScale;
    ASSERT_TRUE(scales->cbScale_Tuning->isEnabled());
    ASSERT_TRUE(scales->btnSeeScaleTuning->isEnabled());
    const int before = ws->Tuning.RootKey();
    // Chooses a root that differs from the current key, 6 if that is 5 and otherwise 5; with an
    // equal one the unchanged tuning would prove nothing.
    scales->clScaleRoot->setCurrentIndex(before == 5 ? 6 : 5);
    scales->clScaleRootChange();
    EXPECT_EQ(ws->Tuning.RootKey(), before);
    scales->cbScale_Tuning->setChecked(true);
    scales->clScaleRoot->setCurrentIndex(2);
    scales->clScaleRootChange();
    EXPECT_EQ(ws->Tuning.RootKey(), 2);
}

} // namespace
} // namespace tv::test
