// The piano roll in the program: created at start-up in the "2 Pianoroll" page, floating and
// docking back, following the grid's selection and the opened song, playing a track solo, and
// a real song painted in the docked roll.
#include "app_fixture.h"

#include "app/main_pages.h"
#include "app/synth_rack/synth_form.h"
#include "core/song.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_track_combo.h"
#include "editors/midi/ui/piano_roll_view.h"
#include "player/track_texts.h"
#include "player/ui/track_list.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

#include <filesystem>

namespace tv::test {
namespace {

// Opens a song in the program and checks the roll against the main window around it: the tab page
// that holds it, the track grid that selects its track, the render that plays it solo and the rack
// that mirrors its cursor. Each test goes through Open, which returns once the song's MIDI tracks
// are there. Only then do the tests bring the roll's page to the front, as clicks and painted
// pixels need a visible roll.
class PianoRollWindow : public ThreeTrackSongTest {
protected:
    // Uses EXPECT because ASSERT leaves with a plain return, which does not compile in a function
    // returning a reference.
    TPianoRollForm& Open(const std::string& path) {
        StartProgram({path});
        EXPECT_TRUE(WaitFor([] { return Song().NumMidiTracks > 0; }));
        TPianoRollForm* roll = main->Windows.Get<TPianoRollForm>();
        EXPECT_NE(roll, nullptr);
        return *roll;
    }
    QWidget* RollPage() { return main->PageControl1->widget(kPianoRollPage); }
    // Grid rows count from 1 and model rows from 0, so grid row 3 is model row 2. The events go
    // straight to the viewport, where the list handles its mouse input, and are processed before
    // sendEvent returns.
    void ClickGridRow(int gridRow) {
        TrackList& grid = *main->TrackInfoGrid;
        const QPoint at = grid.visualRect(grid.Model().index(gridRow - 1, colName)).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, grid.viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &press);
        // The release names the left button as its cause but no button as still held, the state
        // after letting go.
        QMouseEvent release(QEvent::MouseButtonRelease, at, grid.viewport()->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &release);
    }
};

TEST_F(PianoRollWindow, DockedInItsPageFloatsAndDocksBack) {
    TPianoRollForm& roll = Open(song);
    EXPECT_EQ(roll.parentWidget(), RollPage());
    EXPECT_EQ(main->PageControl1->tabText(kPianoRollPage), "&2 Pianoroll");
    main->PageControl1->setCurrentIndex(kPianoRollPage);
    Pump();
    EXPECT_TRUE(roll.isVisible());
    EXPECT_EQ(roll.cbEditTrack->count(), Song().NumMidiTracks);
    EXPECT_GE(roll.EditTrack(), 1);

    auto* floating = main->findChild<QPushButton*>("btnShowFloating");
    ASSERT_TRUE(floating && floating->isVisible() && floating->isEnabled());
    floating->click();
    Pump();
    EXPECT_TRUE(roll.isWindow());
    EXPECT_TRUE(roll.isVisible());
    // The empty page's tab is hidden while the roll floats and must return with it.
    EXPECT_FALSE(main->PageControl1->isTabVisible(kPianoRollPage));
    // Closing the floating window docks the roll and does not destroy it, so the reference stays
    // usable below.
    roll.close();
    Pump();
    EXPECT_FALSE(roll.isWindow());
    EXPECT_EQ(roll.parentWidget(), RollPage());
    EXPECT_TRUE(main->PageControl1->isTabVisible(kPianoRollPage));
}

TEST_F(PianoRollWindow, FollowsTheGridAndPlaysTheTrackSolo) {
    TPianoRollForm& roll = Open(song);
    main->PageControl1->setCurrentIndex(kPianoRollPage);
    Pump();
    const int bass = 2;
    ClickGridRow(Song().TrackInfo[bass].GridRow);
    EXPECT_EQ(roll.EditTrack(), bass);

    ASSERT_TRUE(roll.btnPlaySolo->isVisible() && roll.btnPlaySolo->isEnabled());
    roll.btnPlaySolo->click();
    ASSERT_TRUE(WaitFor([] { return FakeRender::current.load() != nullptr; }));
    // Only the edited track plays; the others are saved and still drawn.
    for (int t = 1; t <= Song().NumMidiTracks; ++t)
        EXPECT_EQ(bool(Song().TrackInfo[size_t(t)].Play), t == bass) << t;
    EXPECT_TRUE(ws->Play.HaveTrackInfoPlay);
    // The drums, muted only by the solo, stay in the roll.
    EXPECT_FALSE(Song().TrackInfo[3].Play);
    EXPECT_TRUE(roll.viewHooks.SoloSavedPlay(3));
    // The fake render plays until it is told to end; the test waits for the program to notice
    // before it moves the cursor.
    FakeRender::current.load()->End();
    ASSERT_TRUE(WaitFor([&] { return !main->RenderRunning(); }));

    // The edit cursor halfway through the song puts the Synth Rack's position cursor halfway.
    TSynthForm* rack = main->Windows.Get<TSynthForm>();
    ASSERT_NE(rack, nullptr);
    roll.SetCursorPos(Song().MidiIO->FullStopWhen / 2);
    // One pixel of tolerance absorbs the rounding of both halves: a width of 301 gives 150 here.
    EXPECT_NEAR(rack->btnPlayPos->x(), rack->pbRange->width() / 2, 1);
}

TEST_F(PianoRollWindow, RealSongPaintedInTheDockedRoll) {
    const std::string blupi = "/usr/share/planetblupi/music/music003.mid";
    if (!std::filesystem::exists(blupi)) GTEST_SKIP() << "planetblupi-music-midi is not installed";
    TPianoRollForm& roll = Open(blupi);
    main->resize(1280, 860);
    main->PageControl1->setCurrentIndex(kPianoRollPage);
    Pump();
    // Somewhere in view a note shows in its track's colour.
    const QImage image = roll.pPianoRoll->viewport()->grab().toImage();
    int coloured = 0;
    for (int t = 1; t <= Song().NumMidiTracks; ++t) {
        const uint32_t c = main->TrackInfoGrid->Colors.Color(t);
        // The colour is packed with red in the lowest byte: 0x336699 gives red 0x99, green 0x66
        // and blue 0x33.
        const QColor colour(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
        // Samples every second pixel both ways, a quarter of the picture. Only exact matches
        // count, so blended edge pixels add nothing.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                coloured += image.pixelColor(x, y) == colour ? 1 : 0;
    }
    // Twenty samples stand for about 80 pixels of solid colour, so a few stray matches are not
    // enough.
    EXPECT_GT(coloured, 20);
    // The picture is written only when the variable names a folder.
    if (const QByteArray folder = qgetenv("TONVALE_SCREENSHOTS"); !folder.isEmpty())
        main->grab().save(QString::fromLocal8Bit(folder) + "/piano_roll.png");
}

} // namespace
} // namespace tv::test
