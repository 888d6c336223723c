// The piano roll's chords and keyboard strip inside the program: the chord file chosen at the
// start fills the "Draw note" page's groups, and a key of the strip starts the live engine and
// sounds the edited track's program.
#include "app_fixture.h"
#include "seek_fixture.h"

#include "app/windows/piano_roll_windows.h"
#include "editors/midi/ui/chord_extra_form.h"
#include "editors/midi/ui/piano_key_strip.h"
#include "editors/midi/ui/piano_roll_chords.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "engine/live/render_live.h"
#include "engine/output/render_output_host.h"
#include "platform/audio_null.h"

#include <QListWidget>
#include <QTabWidget>
#include <QTest>

namespace tv::test {
namespace {

using PianoRollKeysApp = SeekAppTest;

TEST_F(PianoRollKeysApp, ShippedChordsAreListedAndAStripKeySoundsTheTrack) {
    TPianoRollForm* roll = PianoRollOf(*main);
    ASSERT_NE(roll, nullptr);
    EXPECT_NE(main->Windows.Get<TfChordExtra>(), nullptr);
    // The test runs beside its own binary; the program folder's copy is the source tree's.
    ws->Program.ChordFileName = std::string(TONVALE_SOURCE_DIR) + "/app/shipped/Chords.txt";
    roll->resize(1000, 700);
    roll->show();
    roll->PRPageControl->setCurrentIndex(0);
    roll->PRPageControl->setCurrentIndex(2);
    Pump();
    QListWidget* groups = roll->Chords->lbChordGroups;
    ASSERT_GE(groups->count(), 4);
    EXPECT_EQ(groups->item(0)->text(), "Triads");

    engine::OutputOptions().SpeakerDevice = [] {
        return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::Instant);
    };
    roll->SelectTrack(2);
    const int kh = roll->Look().KeyHeight;
    const QPoint key60(10, (119 - 60) * kh + kh / 2 - roll->VertPosition());
    QTest::mousePress(roll->imKeyboard, Qt::LeftButton, {}, key60);
    ASSERT_NE(ws->Live, nullptr);
    EXPECT_TRUE(WaitFor([&] { return ws->Live->IsNotePlaying(60); }));
    QTest::mouseRelease(roll->imKeyboard, Qt::LeftButton, {}, key60);
    EXPECT_TRUE(WaitFor([&] { return !ws->Live->IsNotePlaying(60); }));
    EXPECT_TRUE(ws->Live->Playing()); // the engine keeps running
    ws->Live->Stop();
    ws->Live.reset();
    engine::OutputOptions().SpeakerDevice = {};
}

} // namespace
} // namespace tv::test
