// The piano roll inside the program: letting go of its overview while a song plays jumps to
// the beat the main window's mini view would jump to and names it in the status bar (never
// while the render writes a file), and the follow modes are one choice shared with the options
// dialog.
#include "app_fixture.h"
#include "seek_fixture.h"

#include "app/hosts/app_engine_host.h"
#include "app/hosts/song_transport.h"
#include "app/windows/piano_roll_windows.h"
#include "core/song.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_overview.h"
#include "engine/output/render_output_host.h"
#include "options/ui/radio_group.h"
#include "options/ui/setup_form.h"
#include "platform/audio_null.h"
#include "player/play_range.h"
#include "tests/support/temp_files.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace tv::test {
namespace {

class PianoRollNavApp : public SeekAppTest {
protected:
    void SetUp() override {
        SeekAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        roll = PianoRollOf(*main);
        ASSERT_NE(roll, nullptr);
        Pump();
    }
    void ReleaseOverviewAtHalf() {
        QWidget* overview = roll->pbAllNotes;
        QTest::mouseClick(overview, Qt::LeftButton, {}, QPoint(overview->width() / 2, 5));
    }

    TPianoRollForm* roll = nullptr;
};

TEST_F(PianoRollNavApp, OverviewReleaseJumpsToTheBeatAtOrAfterIt) {
    roll->resize(1000, 700);
    roll->show();
    Pump();
    ReleaseOverviewAtHalf(); // nothing plays: nothing happens
    JumpRender* render = Playing();
    render->writing = true;
    ReleaseOverviewAtHalf();
    EXPECT_TRUE(render->jumps.empty());
    render->writing = false;
    ReleaseOverviewAtHalf();
    ASSERT_EQ(render->jumps.size(), 1u);
    const int32_t full = Song().MidiIO->FullStopWhen;
    const float f = float(roll->pbAllNotes->width() / 2) / float(roll->pbAllNotes->width());
    const TimeEventArray& beats = ws->BeatTable.Entries();
    const TimeEventRec& beat = beats[size_t(SeekBeat(beats, f, full))];
    EXPECT_EQ(render->jumps[0], beat.Start);
    EXPECT_GE(render->jumps[0], full * f);
    char text[64];
    std::snprintf(text, sizeof text, "Position %.3d:%.2d, %.1f sec", beat.Bar, beat.Beat,
                  double(beat.AbsTime));
    ASSERT_FALSE(ui.status.empty());
    EXPECT_EQ(ui.status.back(), text);
}

// The same release with the song render playing on the null device: the render reports the
// jump to the beat at or after the released point.
TEST_F(PianoRollNavApp, OverviewReleaseSeeksTheRealRender) {
    ws->RenderFactory = EngineRenderFactory();
    engine::OutputOptions().SpeakerDevice = [] {
        return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
    };
    std::vector<int> seeks;
    QObject::connect(&ws->Transport, &SongTransport::seekDone, roll,
                     [&seeks](int tick) { seeks.push_back(tick); });
    roll->resize(1000, 700);
    roll->show();
    Pump();
    ws->Play.PlayDestination = 1; // the speakers
    main->PlayStart();
    ASSERT_TRUE(WaitFor([this] { return ws->Play.Playing && ws->Render; }, 20));
    ASSERT_TRUE(WaitFor([this] { return ws->Render && ws->Render->PositionTick() > 0; }, 20));
    ReleaseOverviewAtHalf();
    const int32_t full = Song().MidiIO->FullStopWhen;
    const float f = float(roll->pbAllNotes->width() / 2) / float(roll->pbAllNotes->width());
    const TimeEventArray& beats = ws->BeatTable.Entries();
    const TimeEventRec& beat = beats[size_t(SeekBeat(beats, f, full))];
    EXPECT_TRUE(WaitFor([&seeks] { return !seeks.empty(); }, 10));
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_EQ(seeks[0], beat.Start);
    EXPECT_TRUE(WaitFor([&] { return ws->Render && ws->Render->PositionTick() >= beat.Start; }));
    main->PlayStop();
    EXPECT_TRUE(WaitForEnd());
    engine::OutputOptions().SpeakerDevice = {};
}

TEST_F(PianoRollNavApp, FollowModesAreOneChoiceWithTheOptionsDialog) {
    auto* setup = main->Windows.Get<TSetupForm1>();
    ASSERT_NE(setup, nullptr);
    roll->SetScrollModes(0, 0);
    roll->PRPageControl->setCurrentIndex(6);
    roll->show();
    Pump();
    // The roll's choice: the options and the dialog's groups take it.
    roll->cbScrollTo->setFocus();
    QTest::keyClick(roll->cbScrollTo, Qt::Key_Down);
    EXPECT_EQ(ws->Options.ScrollTo, 1);
    EXPECT_EQ(setup->rgScrollTo->ItemIndex(), 1);
    EXPECT_FALSE(setup->rgScrollMode->isEnabled());
    // The dialog's choice: the roll's combos follow.
    setup->show();
    Pump();
    QAbstractButton* tick = setup->rgScrollTo->Buttons().button(2);
    ASSERT_NE(tick, nullptr);
    tick->click();
    EXPECT_EQ(ws->Options.ScrollTo, 2);
    EXPECT_EQ(roll->cbScrollTo->currentIndex(), 2);
    EXPECT_TRUE(roll->cbScrollMode->isEnabled());
    setup->rgScrollMode->Buttons().button(3)->click();
    EXPECT_EQ(roll->cbScrollMode->currentIndex(), 3);
    EXPECT_EQ(roll->ScrollSmoothMode, 3);
    setup->hide();
}

} // namespace
} // namespace tv::test
